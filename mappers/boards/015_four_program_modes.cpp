// Board 15: $8000-$8003 pick one of four program modes (32 KiB from a 16 KiB
// pair, $C000 alone, one 8 KiB piece everywhere, $C000 alone) and their bank;
// $8000 and $8003 also set the mirroring from bit 5.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper15(uint16_t address, uint8_t value) {
  int bank = value & 0x1F;
  switch (address) {
    case 0x8000:
      SetPrg16(0, bank);
      SetPrg16(2, bank + 1);
      break;
    case 0x8001: SetPrg16(2, value & 0x3F); break;
    case 0x8002:
      for (int window = 0; window < 4; window++) SetPrg8(window, 2 * (value & 0x3F) + (value >> 7));
      break;
    case 0x8003: SetPrg16(2, bank); break;
  }
  if (address == 0x8000 || address == 0x8003) SetMirroring(value & 0x20 ? 0 : 1);
}

// The board's games use character RAM; an image with character ROM shows its
// first 8 KiB, which nothing here switches.
void InitMapper15() {
  MapperSlots.WriteRomSlot = WriteMapper15;
  DefaultLayout();
}

}  // namespace

extern const Board Board015 = {InitMapper15, nullptr, 0, __FILE__};
