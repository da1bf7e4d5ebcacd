#include "input/joypad.h"

#include "core/console.h"
#include "core/frontend.h"

constexpr uint32_t kSerialLength = 24;

uint8_t ReadJoypadPort(int port) {
  uint32_t& index = Console.pad_index[port];
  uint8_t result = ((Console.pad_bits[port] >> index) & 1) | 0x40;
  index = index == kSerialLength - 1 ? 0 : index + 1;
  return result;
}

void WriteJoypadStrobe(uint8_t value) {
  uint8_t previous = Console.ApuRegisterImage[0x16];
  if (!(previous & 1) && (value & 1)) Console.pad_index[0] = Console.pad_index[1] = 0;
}

void ReadJoypads() {
  Console.pad_bits[0] = FrontEnd.read_pad(0);
  Console.pad_bits[1] = FrontEnd.read_pad(1);
}
