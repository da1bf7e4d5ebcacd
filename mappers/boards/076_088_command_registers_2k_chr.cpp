// Boards 76 and 88: $8000 picks and $8001 loads a bank register: 6 and 7 the
// program at $8000 and $A000; 76: 2-5 four 2 KiB character banks; 88: 0-1
// two 2 KiB banks at $0000, 2-5 four 1 KiB banks at $1000 from the second
// 64 KiB, and $C000 the one-screen page.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

struct CommandRegister {
  uint8_t command;
};
static_assert(sizeof(CommandRegister) == 1, "saved byte for byte");

CommandRegister regs;

// True for a program register, which this loads.
bool LoadProgramCommand(uint8_t value) {
  int reg = regs.command & 7;
  if (reg < 6) return false;
  SetPrg8(reg - 6, value);
  return true;
}

void WriteMapper76(uint16_t address, uint8_t value) {
  if (address == 0x8000) regs.command = value;
  if (address != 0x8001 || LoadProgramCommand(value)) return;
  int reg = regs.command & 7;
  if (reg < 2) return;
  SetChr2((reg - 2) * 2, value & 0x7F);
  UpdatePatternCache();
}

void WriteMapper88(uint16_t address, uint8_t value) {
  if (address == 0x8000) regs.command = value;
  if (address == 0xC000) SetMirroring(value ? 2 : 3);
  if (address != 0x8001 || LoadProgramCommand(value)) return;
  int reg = regs.command & 7;
  if (reg < 2)
    SetChr2(reg * 2, value >> 1);
  else
    SetChr1(reg + 2, value + 64);
  UpdatePatternCache();
}

void StartCommandBoard() {
  DefaultLayout();
  FirstAndLastPrg16();
}

void InitMapper76() {
  MapperSlots.WriteRomSlot = WriteMapper76;
  StartCommandBoard();
}

void InitMapper88() {
  MapperSlots.WriteRomSlot = WriteMapper88;
  StartCommandBoard();
}

}  // namespace

extern const Board Board076 = {InitMapper76, &regs, sizeof regs, __FILE__};
extern const Board Board088 = {InitMapper88, &regs, sizeof regs, __FILE__};
