// Board 32: $8000-$8FFF the 8 KiB program bank at $8000 (at $C000 once $9000
// bit 1 is set), $9000-$9FFF that mode and mirroring, $A000-$AFFF the bank at
// $A000, $B000-$BFFF eight 1 KiB character banks by address & 7.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

struct Mapper32Registers {
  uint8_t prg_mode;  // the last $9000 value
};
static_assert(sizeof(Mapper32Registers) == 1, "saved byte for byte");

Mapper32Registers regs;

// A mode change moves no bank: the next $8000 write goes to the new window.
void WriteMapper32(uint16_t address, uint8_t value) {
  switch (address & 0xF000) {
    case 0x8000: SetPrg8(regs.prg_mode & 2 ? 2 : 0, value); break;
    case 0x9000:
      regs.prg_mode = value;
      SetMirroring(value & 1);
      break;
    case 0xA000: SetPrg8(1, value); break;
    case 0xB000: ShowChr1(address & 7, value); break;
  }
}

void InitMapper32() {
  MapperSlots.WriteRomSlot = WriteMapper32;
  FirstAndLastPrg16();
  FirstChr8();
}

}  // namespace

extern const Board Board032 = {InitMapper32, &regs, sizeof regs, __FILE__};
