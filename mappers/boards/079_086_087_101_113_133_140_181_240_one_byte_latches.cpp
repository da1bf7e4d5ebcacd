// Boards 79, 86, 87, 101, 113, 133, 140, 181 and 240: one byte, written to the
// board's register below $8000 (101 and 113 also above), picks the 32 KiB
// program bank and the 8 KiB character bank (87 and 101: the character bank).
#include "mappers/mapper.h"

namespace {

void LatchBanks(int prg32, int chr8) {
  SetPrg32(prg32);
  ShowChr8(chr8);
}

void WriteMapper79(uint16_t, uint8_t value) { LatchBanks((value >> 3) & 1, value & 7); }

void WriteMapper86(uint16_t address, uint8_t value) {
  if (address == 0x6000) LatchBanks((value >> 4) & 3, ((value >> 4) & 4) | (value & 3));
}

void WriteMapper87(uint16_t address, uint8_t value) {
  if (address == 0x6000) ShowChr8((value >> 1) & 1);
}

void WriteMapper101(uint16_t, uint8_t value) { ShowChr8(value & 3); }

// Bit 6 reaches a second 64 KiB of character ROM only on the 128 KiB images
// with at most 64 KiB of program ROM.
void LatchMapper113(uint8_t value) {
  int chr8 = value & 7;
  if (Prg16Count() <= 4 && Chr8Count() == 16 && (value & 0x40)) chr8 += 8;
  LatchBanks(value >> 3, chr8);
}

void WriteMapper113Exp(uint16_t address, uint8_t value) {
  if (address == 0x4100 || address == 0x4111 || address == 0x4120 || address == 0x4900)
    LatchMapper113(value);
}

void WriteMapper113Rom(uint16_t address, uint8_t value) {
  if (address == 0x8008 || address == 0x8009) LatchMapper113(value);
}

void WriteMapper133(uint16_t address, uint8_t value) {
  if (address == 0x4120) LatchBanks((value >> 2) & 1, value & 3);
}

void WriteMapper140(uint16_t, uint8_t value) { LatchBanks(value >> 4, value & 0x0F); }

void WriteMapper181(uint16_t address, uint8_t value) {
  if (address == 0x4120) LatchBanks((value >> 3) & 1, value & 7);
}

void WriteMapper240(uint16_t address, uint8_t value) {
  if (address >= 0x4020) LatchBanks((value >> 4) & 0x0F, value & 0x0F);
}

void InitMapper79() {
  MapperSlots.WriteExpSlot = WriteMapper79;
  DefaultLayout();
}

void InitMapper86() {
  MapperSlots.WriteSramSlot = WriteMapper86;
  DefaultLayout();
}

void InitMapper87() {
  MapperSlots.WriteSramSlot = WriteMapper87;
  DefaultLayout();
}

void InitMapper101() {
  MapperSlots.WriteRomSlot = WriteMapper101;
  MapperSlots.WriteSramSlot = WriteMapper101;
  DefaultLayout();
}

void InitMapper113() {
  MapperSlots.WriteExpSlot = WriteMapper113Exp;
  MapperSlots.WriteRomSlot = WriteMapper113Rom;
  DefaultLayout();
}

void InitMapper133() {
  MapperSlots.WriteExpSlot = WriteMapper133;
  DefaultLayout();
}

void InitMapper140() {
  MapperSlots.WriteSramSlot = WriteMapper140;
  MapperSlots.WriteExpSlot = WriteMapper140;
  DefaultLayout();
}

void InitMapper181() {
  MapperSlots.WriteExpSlot = WriteMapper181;
  DefaultLayout();
}

void InitMapper240() {
  MapperSlots.WriteExpSlot = WriteMapper240;
  DefaultLayout();
  FirstAndLastPrg16();
}

}  // namespace

extern const Board Board079 = {InitMapper79, nullptr, 0, __FILE__};
extern const Board Board086 = {InitMapper86, nullptr, 0, __FILE__};
extern const Board Board087 = {InitMapper87, nullptr, 0, __FILE__};
extern const Board Board101 = {InitMapper101, nullptr, 0, __FILE__};
extern const Board Board113 = {InitMapper113, nullptr, 0, __FILE__};
extern const Board Board133 = {InitMapper133, nullptr, 0, __FILE__};
extern const Board Board140 = {InitMapper140, nullptr, 0, __FILE__};
extern const Board Board181 = {InitMapper181, nullptr, 0, __FILE__};
extern const Board Board240 = {InitMapper240, nullptr, 0, __FILE__};
