// The serial joypad ports at $4016 and $4017.
#pragma once
#include <cstdint>

constexpr int kPads = 2;
constexpr int kPadButtons = 8;
// The bits of a pad's button word, in the order the port sends them.
enum PadButton {
  kButtonA,
  kButtonB,
  kButtonSelect,
  kButtonStart,
  kButtonUp,
  kButtonDown,
  kButtonLeft,
  kButtonRight
};

// port 0 reads $4016, port 1 reads $4017.
uint8_t ReadJoypadPort(int port);
// A $4016 write; the previous value is still in ApuRegisterImage.
void WriteJoypadStrobe(uint8_t value);
// Once per frame at line 241: both pads from the front end.
void ReadJoypads();
