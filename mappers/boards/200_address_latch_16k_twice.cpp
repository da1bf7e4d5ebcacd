// Board 200: the address of a write in $8000-$FFFF picks the 16 KiB bank at
// both $8000 and $C000 and the 8 KiB character bank (both bits 0-2) and the
// mirroring (bit 0: vertical).
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper200(uint16_t address, uint8_t) {
  SetPrg16Both(address & 7);
  ShowChr8(address & 7);
  SetMirroring(address & 1);
}

void InitMapper200() {
  MapperSlots.WriteRomSlot = WriteMapper200;
  SetPrg16Both(0);
  FirstChr8();
}

}  // namespace

extern const Board Board200 = {InitMapper200, nullptr, 0, __FILE__};
