#include "input/gamepad.h"

#include <SDL.h>

#include "input/joypad.h"

namespace {

constexpr int16_t kStickThreshold = 16384;  // half way

SDL_GameController* players[kPads];

const SDL_GameControllerButton kButtons[kPadButtons] = {
    SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

bool Playing(SDL_JoystickID id) {
  for (SDL_GameController* player : players)
    if (player && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(player)) == id) return true;
  return false;
}

// Lets go of removed controllers, then gives free pads to the others in the
// order SDL lists them.
void AssignControllers() {
  for (SDL_GameController*& player : players) {
    if (player && !SDL_GameControllerGetAttached(player)) {
      SDL_GameControllerClose(player);
      player = nullptr;
    }
  }
  for (int index = 0; index < SDL_NumJoysticks(); index++) {
    if (!SDL_IsGameController(index) || Playing(SDL_JoystickGetDeviceInstanceID(index))) continue;
    for (SDL_GameController*& player : players) {
      if (player) continue;
      player = SDL_GameControllerOpen(index);
      break;
    }
  }
}

}  // namespace

const char* InitGamepads() {
  // Positions, not labels: east is A on every controller, as on the console's pad.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return SDL_GetError();
  AssignControllers();
  return nullptr;
}

void PollGamepads() {
  SDL_PumpEvents();
  bool changed = SDL_HasEvents(SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED);
  // Nothing else reads SDL's queue.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (changed) AssignControllers();
}

uint8_t GamepadButtons(int pad) {
  SDL_GameController* player = players[pad];
  if (!player) return 0;
  uint8_t bits = 0;
  for (int i = 0; i < kPadButtons; i++)
    if (SDL_GameControllerGetButton(player, kButtons[i])) bits |= 1 << i;
  int x = SDL_GameControllerGetAxis(player, SDL_CONTROLLER_AXIS_LEFTX);
  int y = SDL_GameControllerGetAxis(player, SDL_CONTROLLER_AXIS_LEFTY);
  if (y <= -kStickThreshold) bits |= 1 << kButtonUp;
  if (y >= kStickThreshold) bits |= 1 << kButtonDown;
  if (x <= -kStickThreshold) bits |= 1 << kButtonLeft;
  if (x >= kStickThreshold) bits |= 1 << kButtonRight;
  return bits;
}

void CloseGamepads() {
  for (SDL_GameController*& player : players) {
    if (player) SDL_GameControllerClose(player);
    player = nullptr;
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
