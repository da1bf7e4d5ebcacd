// Board 0 and the boards with one latch written anywhere in $8000-$FFFF
// (2, 3, 7, 8, 11) or with a latch plus three registers at $7FFD-$7FFF (34).
// The latch value is decoded when written and not kept.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

void WriteMapper2(uint16_t, uint8_t value) { SetPrg16(0, value); }

void WriteMapper3(uint16_t, uint8_t value) {
  if (!CHRROM) return;
  SetChr8(value);
  UpdatePatternCache();
}

void WriteMapper7(uint16_t, uint8_t value) {
  SetPrg32(value & 7);
  SetMirroring(value & 0x10 ? 2 : 3);
}

void WriteMapper8(uint16_t, uint8_t value) {
  SetPrg16(0, (value >> 3) & 0x1F);
  if (!CHRROM) return;
  SetChr8(value & 7);
  UpdatePatternCache();
}

void WriteMapper11(uint16_t, uint8_t value) {
  SetPrg32(value & 1);
  if (!CHRROM) return;
  SetChr8((value >> 4) & 7);
  UpdatePatternCache();
}

void WriteMapper34Rom(uint16_t, uint8_t value) { SetPrg32(value & 0x3F); }

// $7FFD-$7FFF select in units of four pieces, the unit number kept to 8 bits.
void WriteMapper34Sram(uint16_t address, uint8_t value) {
  uint8_t first = uint8_t(value * 4);
  switch (address) {
    case 0x7FFD:
      for (int n = 0; n < 4; n++) SetPrg8(n, first + n);
      break;
    case 0x7FFE:
    case 0x7FFF:
      if (!CHRROM) return;
      for (int n = 0; n < 4; n++) SetChr1((address & 1 ? 4 : 0) + n, first + n);
      UpdatePatternCache();
      break;
  }
}

// $8000 shows the first 16 KiB, $C000 the last.
void FirstAndLastPrg16() {
  SetPrg16(0, 0);
  SetPrg16(2, Prg16Count() - 1);
}

}  // namespace

void InitMapper0() { DefaultLayout(); }

void InitMapper2() {
  MapperSlots.WriteRomSlot = WriteMapper2;
  SRAMBANK = Console.SRAM;
  FirstAndLastPrg16();
}

void InitMapper3() {
  MapperSlots.WriteRomSlot = WriteMapper3;
  DefaultLayout();
}

void InitMapper7() {
  MapperSlots.WriteRomSlot = WriteMapper7;
  SRAMBANK = Console.SRAM;
  SetPrg32(0);
}

void InitMapper8() {
  MapperSlots.WriteRomSlot = WriteMapper8;
  DefaultLayout();
}

void InitMapper11() {
  MapperSlots.WriteRomSlot = WriteMapper11;
  DefaultLayout();
  SetMirroring(1);
}

void InitMapper34() {
  MapperSlots.WriteRomSlot = WriteMapper34Rom;
  MapperSlots.WriteSramSlot = WriteMapper34Sram;
  DefaultLayout();
  FirstAndLastPrg16();
}
