#include "mappers/chips/serial_port.h"

#include "ppu/ppu.h"

SerialWrite ShiftSerialBit(uint8_t value, uint8_t& shift_value, int32_t& shift_count,
                           uint8_t* collected) {
  if (value & 0x80) {
    shift_count = 0;
    shift_value = 0;
    return kSerialReset;
  }
  if (value & 1) shift_value |= 1 << shift_count;
  if (++shift_count < 5) return kSerialPending;
  *collected = shift_value;
  shift_count = 0;
  shift_value = 0;
  return kSerialComplete;
}

void SetSerialMirroring(uint8_t control) {
  static const uint8_t kModes[4] = {3, 2, 1, 0};
  SetMirroring(kModes[control & 3]);
}
