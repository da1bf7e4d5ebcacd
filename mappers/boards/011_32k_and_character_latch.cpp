// Board 11: a latch anywhere in $8000-$FFFF picks the 32 KiB bank (bit 0) and
// the 8 KiB character bank (bits 4-6); the nametables are mirrored vertically.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper11(uint16_t, uint8_t value) {
  SetPrg32(value & 1);
  ShowChr8((value >> 4) & 7);
}

void InitMapper11() {
  MapperSlots.WriteRomSlot = WriteMapper11;
  DefaultLayout();
  SetMirroring(1);
}

}  // namespace

extern const Board Board011 = {InitMapper11, nullptr, 0, __FILE__};
