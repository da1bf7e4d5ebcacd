// Game controllers through SDL's game-controller interface, with the mappings
// SDL ships and those in SDL_GAMECONTROLLERCONFIG: the first controller
// attached plays joypad 1, the next one joypad 2, and one plugged in later
// takes the first joypad left free. Buttons go by position, as on the
// console's pad: east A, south B, Back Select, Start, the d-pad and the left
// stick.
#pragma once
#include <cstdint>

// Null on success, else why no controller can play.
const char* InitGamepads();
// Takes in controllers attached or removed since the last call; a removed one
// releases its buttons. Call once a pass of the main loop.
void PollGamepads();
// The button word of the controller playing pad (0 or 1); 0 without one.
uint8_t GamepadButtons(int pad);
void CloseGamepads();
