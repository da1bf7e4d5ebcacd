// Board 60: the address of a write in $8000-$FFFF picks a 16 KiB bank (bits
// 4-6), shown at both $8000 and $C000 when bit 7 is set and else followed by
// the next one at $C000, and the 8 KiB character bank (bits 0-2); the value's
// bit 3 picks the mirroring (horizontal).
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper60(uint16_t address, uint8_t value) {
  const int bank = (address >> 4) & 7;
  SetPrg16(0, bank);
  SetPrg16(2, address & 0x80 ? bank : bank + 1);
  ShowChr8(address & 7);
  SetMirroring(value & 8 ? 0 : 1);
}

void InitMapper60() {
  MapperSlots.WriteRomSlot = WriteMapper60;
  DefaultLayout();
}

}  // namespace

extern const Board Board060 = {InitMapper60, nullptr, 0, __FILE__};
