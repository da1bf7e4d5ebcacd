// Boards 33 and 48: $8000/$8001 two 8 KiB program banks (the last 16 KiB
// fixed), $8002/$8003 two 2 KiB and $A000-$A003 four 1 KiB character banks,
// $E000 bit 6 mirroring; 48 also takes mirroring from $8000 until the first
// $E000 write, and has an up-counter of lines at $C000/$C001.
#include "mappers/chips/line_counter.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

struct Mapper48Registers {
  uint8_t mirror_locked;  // set by the first $E000 write
  uint8_t irq_enabled;
  uint8_t irq_counter;
  uint8_t pad3;
};
static_assert(sizeof(Mapper48Registers) == 4, "saved byte for byte");

Mapper48Registers regs;

void WriteMirroring(uint8_t value) { SetMirroring(value & 0x40 ? 0 : 1); }

void ShowChr2(int page, int bank) {
  SetChr2(page, bank);
  UpdatePatternCache();
}

// The registers the boards share; false for any other address. Board 33
// keeps a 2 KiB bank's first page number to 8 bits.
bool WriteBankRegister(uint16_t address, uint8_t value, bool eight_bit_pages) {
  int bank = eight_bit_pages ? value & 0x7F : value;
  switch (address) {
    case 0x8000: SetPrg8(0, value); break;
    case 0x8001: SetPrg8(1, value); break;
    case 0x8002: ShowChr2(0, bank); break;
    case 0x8003: ShowChr2(2, bank); break;
    case 0xA000:
    case 0xA001:
    case 0xA002:
    case 0xA003: ShowChr1(4 + (address & 3), value); break;
    default: return false;
  }
  return true;
}

// Its interrupt registers have no counter behind them.
void WriteMapper33(uint16_t address, uint8_t value) {
  if (!WriteBankRegister(address, value, true) && address == 0xE000) WriteMirroring(value);
}

void WriteMapper48(uint16_t address, uint8_t value) {
  if (address == 0x8000 && !regs.mirror_locked) WriteMirroring(value);
  if (WriteBankRegister(address, value, false)) return;
  switch (address) {
    case 0xC000: regs.irq_counter = value; break;
    case 0xC001:
      regs.irq_enabled = value & 1;
      AcknowledgeBoardIrq();
      break;
    case 0xE000:
      WriteMirroring(value);
      regs.mirror_locked = 1;
      break;
  }
}

// Counted lines only; one interrupt, then silent until $C001 enables again.
void CountMapper48Line() {
  if (!regs.irq_enabled || !CountedLine()) return;
  if (regs.irq_counter != 0xFF) {
    regs.irq_counter++;
    return;
  }
  regs.irq_enabled = 0;
  RaiseBoardIrq();
}

void StartBoard(void (*write)(uint16_t, uint8_t)) {
  MapperSlots.WriteRomSlot = write;
  FirstAndLastPrg16();
  FirstChr8();
}

void InitMapper33() { StartBoard(WriteMapper33); }

void InitMapper48() {
  StartBoard(WriteMapper48);
  MapperSlots.ScanlineSlot = CountMapper48Line;
}

}  // namespace

extern const Board Board033 = {InitMapper33, nullptr, 0, __FILE__};
extern const Board Board048 = {InitMapper48, &regs, sizeof regs, __FILE__};
