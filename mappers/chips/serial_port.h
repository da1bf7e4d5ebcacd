// Board 1's serial port: each write to $8000-$FFFF shifts its bit 0 into a
// five-bit register, first bit lowest, and the fifth write hands the value on;
// a write with bit 7 set empties the register instead. The control register
// it loads keeps the mirroring in bits 0-1.
#pragma once
#include <cstdint>

enum SerialWrite { kSerialReset, kSerialPending, kSerialComplete };

// Feeds one write; on kSerialComplete *collected holds the five bits and the
// register is empty again.
SerialWrite ShiftSerialBit(uint8_t value, uint8_t& shift_value, int32_t& shift_count,
                           uint8_t* collected);

// Control bits 0-1: one screen on the lower page, on the upper, vertical,
// horizontal.
void SetSerialMirroring(uint8_t control);
