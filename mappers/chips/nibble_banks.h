// Bank registers loaded as two 4-bit halves at neighbouring addresses: a low
// write replaces bits 0-3 with the value's low four bits, a high write bits
// 4-7. Nothing here knows a board number or an address: a board decodes its
// own address lines into a register and a half.
#pragma once
#include <cstdint>

void StoreNibble(uint8_t& reg, bool high, uint8_t value);
// Stores a half of character register `page` (of eight) and shows that
// register, shifted right by `shift`, as the 1 KiB piece on the pattern page.
void WriteChrNibble(uint8_t chr[8], int page, bool high, uint8_t value, int shift = 0);
