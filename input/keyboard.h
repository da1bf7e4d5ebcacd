// The keyboard as joypad 1: the X server's key state, read once per frame.
#pragma once
#include <cstdint>

// After the display is open: looks up the keys of the fixed map.
void InitKeyboard();
// The button word of the keys held now (bit 0 A ... bit 7 Right).
uint8_t ReadKeyboard();
