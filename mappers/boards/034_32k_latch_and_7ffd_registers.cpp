// Board 34: a latch anywhere in $8000-$FFFF picks the 32 KiB bank; on
// cartridges without battery, $7FFD picks it too and $7FFE/$7FFF the 4 KiB
// character banks at $0000/$1000.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper34Rom(uint16_t, uint8_t value) { SetPrg32(value & 0x3F); }

// $7FFD-$7FFF take six bits of bank number, as the first piece of a bank is
// kept to 8 bits.
void WriteMapper34Sram(uint16_t address, uint8_t value) {
  switch (address) {
    case 0x7FFD: WriteMapper34Rom(address, value); break;
    case 0x7FFE:
    case 0x7FFF:
      if (!CHRROM) return;
      SetChr4(address & 1 ? 4 : 0, value & 0x3F);
      UpdatePatternCache();
      break;
  }
}

void InitMapper34() {
  MapperSlots.WriteRomSlot = WriteMapper34Rom;
  MapperSlots.WriteSramSlot = WriteMapper34Sram;
  DefaultLayout();
  FirstAndLastPrg16();
}

}  // namespace

extern const Board Board034 = {InitMapper34, nullptr, 0, __FILE__};
