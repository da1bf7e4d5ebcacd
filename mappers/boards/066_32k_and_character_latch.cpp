// Board 66: a latch anywhere in $8000-$FFFF (and $6000-$7FFF on cartridges
// without battery) picks the 32 KiB bank (bits 4-7) and the 8 KiB character
// bank (bits 0-3).
#include "mappers/mapper.h"

namespace {

void WriteMapper66(uint16_t, uint8_t value) {
  SetPrg32(value >> 4);
  ShowChr8(value & 0xF);
}

void InitMapper66() {
  MapperSlots.WriteRomSlot = WriteMapper66;
  MapperSlots.WriteSramSlot = WriteMapper66;
  DefaultLayout();
}

}  // namespace

extern const Board Board066 = {InitMapper66, nullptr, 0, __FILE__};
