#include "mappers/chips/cycle_countdown.h"

#include "mappers/mapper.h"

void CountDownLineOfCycles(int32_t& counter, uint8_t& enabled, int cycles_per_line) {
  if (!enabled) return;
  if (counter > cycles_per_line) {
    counter -= cycles_per_line;
    return;
  }
  counter = 0;
  enabled = 0;
  RaiseBoardIrq();
}
