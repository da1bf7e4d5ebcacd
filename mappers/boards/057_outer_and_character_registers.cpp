// Board 57: $8800 picks the program banks (bit 7: 32 KiB bank 2 or 3 by bit
// 6, else 16 KiB bank by bits 5-6 at both $8000 and $C000), the 8 KiB
// character bank (bits 0-2, bit 4 as bit 3) and the mirroring (bit 3:
// horizontal); $8000-$8003 with bit 6 set add bits 0-1 to the character bank
// of the last $8800 value.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

struct Mapper57Registers {
  uint8_t outer;  // the last $8800 value
};
static_assert(sizeof(Mapper57Registers) == 1, "saved byte for byte");

Mapper57Registers regs;

int CharacterBank(uint8_t value) { return (value & 7) | (value & 0x10) >> 1; }

void WriteOuter(uint8_t value) {
  regs.outer = value;
  if (value & 0x80)
    SetPrg32(value & 0x40 ? 3 : 2);
  else
    SetPrg16Both((value >> 5) & 3);
  ShowChr8(CharacterBank(value));
  SetMirroring(value & 8 ? 0 : 1);
}

void WriteMapper57(uint16_t address, uint8_t value) {
  if (address == 0x8800)
    WriteOuter(value);
  else if (address <= 0x8003 && (value & 0x40))
    ShowChr8(CharacterBank(regs.outer) + (value & 3));
}

void InitMapper57() {
  MapperSlots.WriteRomSlot = WriteMapper57;
  SetPrg16Both(0);
  FirstChr8();
}

}  // namespace

extern const Board Board057 = {InitMapper57, &regs, sizeof regs, __FILE__};
