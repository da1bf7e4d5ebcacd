// Board 71: a latch in $C000-$FFFF picks the 16 KiB bank at $8000, $C000
// shows the last; $9000-$9FFF bit 4 picks the single-screen nametable.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper71(uint16_t address, uint8_t value) {
  if (address >= 0xC000)
    SetPrg16(0, value);
  else if ((address & 0xF000) == 0x9000)
    SetMirroring(value & 0x10 ? 2 : 3);
}

void InitMapper71() {
  MapperSlots.WriteRomSlot = WriteMapper71;
  FirstAndLastPrg16();
  FirstChr8();
}

}  // namespace

extern const Board Board071 = {InitMapper71, nullptr, 0, __FILE__};
