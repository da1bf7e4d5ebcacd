// The serial joypad ports at $4016 and $4017.
#pragma once
#include <cstdint>

// port 0 reads $4016, port 1 reads $4017.
uint8_t ReadJoypadPort(int port);
// A $4016 write; the previous value is still in ApuRegisterImage.
void WriteJoypadStrobe(uint8_t value);
// Once per frame at line 241: pad 1 from the front end's keys, pad 2 empty.
void ReadJoypads();
