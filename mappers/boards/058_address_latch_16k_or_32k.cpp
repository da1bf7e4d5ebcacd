// Board 58: the address of a write in $8000-$FFFF picks the program banks
// (bit 6: 16 KiB bank by bits 0-2 at both $8000 and $C000, else 32 KiB bank
// by bits 1-2) and the 8 KiB character bank (bits 3-5); the value's bit 1
// picks the mirroring (vertical).
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper58(uint16_t address, uint8_t value) {
  if (address & 0x40)
    SetPrg16Both(address & 7);
  else
    SetPrg32((address >> 1) & 3);
  ShowChr8((address >> 3) & 7);
  SetMirroring(value & 2 ? 1 : 0);
}

void InitMapper58() {
  MapperSlots.WriteRomSlot = WriteMapper58;
  SetPrg16Both(0);
  FirstChr8();
}

}  // namespace

extern const Board Board058 = {InitMapper58, nullptr, 0, __FILE__};
