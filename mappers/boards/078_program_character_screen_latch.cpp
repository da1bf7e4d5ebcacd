// Board 78: a latch anywhere in $8000-$FFFF picks the 16 KiB bank at $8000
// (bits 0-3), the 8 KiB character bank (bits 4-7) and, written below $FE00,
// the single-screen nametable (bit 3); $C000 shows the last bank.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper78(uint16_t address, uint8_t value) {
  SetPrg16(0, value & 0xF);
  ShowChr8(value >> 4);
  if ((address & 0xFE00) != 0xFE00) SetMirroring(value & 8 ? 2 : 3);
}

void InitMapper78() {
  MapperSlots.WriteRomSlot = WriteMapper78;
  FirstAndLastPrg16();
  FirstChr8();
}

}  // namespace

extern const Board Board078 = {InitMapper78, nullptr, 0, __FILE__};
