// The keyboard as joypads 1 and 2: the X server's key state, read once per
// frame, with a key of the user's choice for each button.
#pragma once
#include <X11/X.h>

#include <cstdint>
#include <string>

#include "input/joypad.h"

// In button order: "A", "B", "Select", "Start", "Up", "Down", "Left", "Right".
extern const char* const kButtonNames[kPadButtons];
// Pad 1: C, X, Space, Return and the arrows; pad 2: G, F, Q, E and W S A D.
extern const KeySym kDefaultPadKeys[kPads][kPadButtons];
// The key of each button, set from the settings; NoSymbol for none.
extern KeySym PadKeys[kPads][kPadButtons];

// X key names ("c", "Return", "space", "Up", "F5", "KP_8"; as xev shows them),
// also in other case ("RETURN", "up"). An empty name gives NoSymbol; false
// for a name X does not know.
bool KeyFromName(const char* name, KeySym* key);
// The name the settings file holds: "" for NoSymbol.
const char* KeyName(KeySym key);
// The name Help > Key Information shows: "C", "Return key", "Spacebar".
std::string KeyLabel(KeySym key);

// After the display is open: finds the keys of PadKeys on this keyboard.
void InitKeyboard();
// The button word of the pad's keys held now (bit 0 A ... bit 7 Right),
// whatever window has the focus.
uint8_t ReadKeyboard(int pad);
bool KeyHeld(KeySym key);
