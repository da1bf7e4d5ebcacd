// Board 93: $6000 picks the 16 KiB program bank at $8000 (all 8 bits, doubled
// as an 8-bit piece number); $C000 shows the last.
#include "mappers/mapper.h"

namespace {

void WriteMapper93(uint16_t address, uint8_t value) {
  if (address != 0x6000) return;
  SetPrg16(0, value & 0x7F);
}

void InitMapper93() {
  MapperSlots.WriteSramSlot = WriteMapper93;
  DefaultLayout();
  FirstAndLastPrg16();
}

}  // namespace

extern const Board Board093 = {InitMapper93, nullptr, 0, __FILE__};
