// A down-counter of CPU cycles stepped a line's worth at a time, as boards 16
// and 18 keep it: while enabled, a count above one line's cycles loses them;
// otherwise the count stops at 0, disables itself and raises the interrupt
// the board's registers acknowledge.
#pragma once
#include <cstdint>

void CountDownLineOfCycles(int32_t& counter, uint8_t& enabled, int cycles_per_line);
