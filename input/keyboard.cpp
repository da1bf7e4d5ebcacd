#include "input/keyboard.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/keysym.h>

namespace {

// In button order: A, B, Select, Start, Up, Down, Left, Right.
const KeySym kButtonKeys[8] = {XK_c, XK_x, XK_space, XK_Return, XK_Up, XK_Down, XK_Left, XK_Right};
KeyCode button_codes[8];

}  // namespace

void InitKeyboard() {
  fl_open_display();
  for (int i = 0; i < 8; i++) button_codes[i] = XKeysymToKeycode(fl_display, kButtonKeys[i]);
}

// The server's key map is seen whatever window has the focus.
uint8_t ReadKeyboard() {
  char keys[32];
  XQueryKeymap(fl_display, keys);
  uint8_t bits = 0;
  for (int i = 0; i < 8; i++) {
    KeyCode code = button_codes[i];
    if (code && (keys[code >> 3] & (1 << (code & 7)))) bits |= 1 << i;
  }
  return bits;
}
