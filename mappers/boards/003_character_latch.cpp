// Board 3: a latch anywhere in $8000-$FFFF picks the 8 KiB character bank.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper3(uint16_t, uint8_t value) {
  if (!CHRROM) return;
  SetChr8(value);
  UpdatePatternCache();
}

void InitMapper3() {
  MapperSlots.WriteRomSlot = WriteMapper3;
  DefaultLayout();
}

}  // namespace

extern const Board Board003 = {InitMapper3, nullptr, 0, __FILE__};
