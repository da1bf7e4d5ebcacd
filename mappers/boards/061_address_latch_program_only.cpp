// Board 61: the address of a write in $8000-$FFFF picks the program banks
// (bits 4-5 equal: 32 KiB bank by bits 0-3; else a 16 KiB bank from bits
// 0-3 and 5 at both $8000 and $C000) and the mirroring (bit 7: horizontal).
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper61(uint16_t address, uint8_t) {
  const uint8_t a = address & 0xFF;
  switch (a & 0x30) {
    case 0x00:
    case 0x30: SetPrg32(a & 0xF); break;
    default: SetPrg16Both((((a >> 4) & 2) | (a << 1)) & 0x1E); break;
  }
  SetMirroring(a & 0x80 ? 0 : 1);
}

void InitMapper61() {
  MapperSlots.WriteRomSlot = WriteMapper61;
  FirstAndLastPrg16();
  FirstChr8();
}

}  // namespace

extern const Board Board061 = {InitMapper61, nullptr, 0, __FILE__};
