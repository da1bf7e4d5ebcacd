// The board contract's shared parts: the slots with their defaults and the
// bank arithmetic every board uses.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {
void IgnoreWrite(uint16_t, uint8_t) {}
uint8_t OpenBus(uint16_t address) { return address >> 8; }
void NoEvent() {}
void IgnoreFetch(uint16_t) {}
void IgnoreRender(int) {}
}  // namespace

MapperSlotTable MapperSlots;
ExtraMapperStateBlock ExtraMapperState;

void ResetMapperSlots() {
  MapperSlots = {IgnoreWrite, IgnoreWrite, IgnoreWrite,  OpenBus, NoEvent,
                 NoEvent,     IgnoreFetch, IgnoreRender, NoEvent};
}

int FindMapper(int number) {
  for (int i = 0; MapperTable[i].number != -1; i++)
    if (MapperTable[i].number == number) return i;
  return -1;
}

int Prg8Count() { return 2 * Prg16Count(); }
int Chr1Count() { return 8 * Chr8Count(); }

void SetPrg8(int window, int bank) {
  if (Prg8Count() == 0) return;
  ROMBANK[window] = PRGROM + (unsigned(bank) % Prg8Count()) * 0x2000;
}

void SetPrg16(int window, int bank) {
  SetPrg8(window, bank * 2);
  SetPrg8(window + 1, bank * 2 + 1);
}

void SetPrg32(int bank) {
  for (int n = 0; n < 4; n++) SetPrg8(n, bank * 4 + n);
}

void SetChr1(int page, int bank) {
  if (!CHRROM) return;
  PPUBANK[page] = CHRROM + (unsigned(bank) % Chr1Count()) * 0x400;
}

void SetChr2(int page, int bank) {
  for (int n = 0; n < 2; n++) SetChr1(page + n, bank * 2 + n);
}

void SetChr4(int page, int bank) {
  for (int n = 0; n < 4; n++) SetChr1(page + n, bank * 4 + n);
}

void SetChr8(int bank) {
  for (int n = 0; n < 8; n++) SetChr1(n, bank * 8 + n);
}

void FirstChr8() {
  if (!CHRROM) return;
  SetChr8(0);
  UpdatePatternCache();
}

void DefaultLayout() {
  SetPrg32(0);
  FirstChr8();
  SRAMBANK = Console.SRAM;
}
