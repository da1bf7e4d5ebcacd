#include "input/keyboard.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/keysym.h>

#include <cctype>

const char* const kButtonNames[kPadButtons] = {"A",  "B",    "Select", "Start",
                                               "Up", "Down", "Left",   "Right"};
const KeySym kDefaultPadKeys[kPads][kPadButtons] = {
    {XK_c, XK_x, XK_space, XK_Return, XK_Up, XK_Down, XK_Left, XK_Right},
    {XK_g, XK_f, XK_q, XK_e, XK_w, XK_s, XK_a, XK_d}};
KeySym PadKeys[kPads][kPadButtons];

namespace {

KeyCode pad_codes[kPads][kPadButtons];

// X names are case-sensitive: "Return", "space", "c".
KeySym LookUp(std::string name) {
  KeySym key = XStringToKeysym(name.c_str());
  if (key != NoSymbol) return key;
  for (char& c : name) c = char(tolower(static_cast<unsigned char>(c)));
  if ((key = XStringToKeysym(name.c_str())) != NoSymbol) return key;
  name[0] = char(toupper(static_cast<unsigned char>(name[0])));
  return XStringToKeysym(name.c_str());
}

bool Held(const char keys[32], KeyCode code) {
  return code && (keys[code >> 3] & (1 << (code & 7)));
}

}  // namespace

bool KeyFromName(const char* name, KeySym* key) {
  if (!*name) {
    *key = NoSymbol;
    return true;
  }
  KeySym found = LookUp(name);
  if (found == NoSymbol) return false;
  // A letter is one key whatever its case; the file names it in lower case.
  KeySym upper;
  XConvertCase(found, key, &upper);
  return true;
}

const char* KeyName(KeySym key) {
  const char* name = key == NoSymbol ? nullptr : XKeysymToString(key);
  return name ? name : "";
}

std::string KeyLabel(KeySym key) {
  switch (key) {
    case NoSymbol: return "(none)";
    case XK_Return: return "Return key";
    case XK_space: return "Spacebar";
  }
  std::string name = KeyName(key);
  if (name.size() == 1) name[0] = char(toupper(static_cast<unsigned char>(name[0])));
  return name;
}

void InitKeyboard() {
  fl_open_display();
  for (int pad = 0; pad < kPads; pad++)
    for (int i = 0; i < kPadButtons; i++)
      pad_codes[pad][i] =
          PadKeys[pad][i] == NoSymbol ? 0 : XKeysymToKeycode(fl_display, PadKeys[pad][i]);
}

// The server's key map is seen whatever window has the focus.
uint8_t ReadKeyboard(int pad) {
  char keys[32];
  XQueryKeymap(fl_display, keys);
  uint8_t bits = 0;
  for (int i = 0; i < kPadButtons; i++)
    if (Held(keys, pad_codes[pad][i])) bits |= 1 << i;
  return bits;
}

bool KeyHeld(KeySym key) {
  char keys[32];
  XQueryKeymap(fl_display, keys);
  return Held(keys, XKeysymToKeycode(fl_display, key));
}
