#include "mappers/chips/nibble_banks.h"

#include "mappers/mapper.h"
#include "ppu/ppu.h"

void StoreNibble(uint8_t& reg, bool high, uint8_t value) {
  reg = high ? uint8_t((reg & 0x0F) | (value << 4)) : uint8_t((reg & 0xF0) | (value & 0x0F));
}

void WriteChrNibble(uint8_t chr[8], int page, bool high, uint8_t value, int shift) {
  StoreNibble(chr[page], high, value);
  SetChr1(page, chr[page] >> shift);
  UpdatePatternCache();
}
