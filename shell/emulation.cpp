#include "shell/emulation.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "core/cartridge.h"
#include "core/console.h"
#include "core/frontend.h"
#include "core/savestate.h"
#include "core/scheduler.h"
#include "input/gamepad.h"
#include "input/keyboard.h"
#include "shell/battery.h"
#include "shell/dialogs.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "video/present.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kNoticeTime = std::chrono::seconds(2);
constexpr auto kFastPresentInterval = std::chrono::milliseconds(20);

std::string cartridge;  // the file name without its extension
bool paused;
bool fast_forward_on;
std::string notice;
Clock::time_point notice_end;
std::string fps_title = "Tavik";
Clock::time_point last_present;

void Notify(const std::string& text) {
  notice = "Tavik - " + text;
  notice_end = Clock::now() + kNoticeTime;
  SetWindowTitle(notice.c_str());
}

void ShowProblem(const std::string& problem) {
  if (!problem.empty()) ShowError(problem.c_str());
}

std::string BaseName(const char* path) {
  std::string name = path;
  name.erase(0, name.rfind('/') + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string SlotName(int slot) { return cartridge + "." + std::to_string(slot) + ".sav"; }

void RefreshTitle() {
  if (!notice.empty() && Clock::now() >= notice_end) notice.clear();
  if (!notice.empty())
    SetWindowTitle(notice.c_str());
  else if (paused)
    SetWindowTitle("Tavik - paused");
  else
    SetWindowTitle(fps_title.c_str());
}

// Fast frames are shown a few dozen times a second: a swap that waits for the
// display would hold them to its rate.
void PresentNowAndThen() {
  Clock::time_point now = Clock::now();
  if (now - last_present < kFastPresentInterval) return;
  last_present = now;
  PresentFrame();
}

void DropSamples(const int16_t*, int) {}

}  // namespace

void StartGame(const char* path) {
  cartridge = BaseName(path);
  paused = false;
  SetMenuChecked(kCommandPause, false);
  ShowProblem(
      StartBatteryRam(Console.battery ? SettingFolder(SavePath) + "/" + cartridge + ".srm" : ""));
}

const std::string& CartridgeName() { return cartridge; }

void SaveBatteryRam() { ShowProblem(FlushBatteryRam()); }

bool Paused() { return paused; }

void TogglePause() {
  if (running == 1) paused = !paused;
  // Picking the item has ticked or cleared it already; it must show the state.
  SetMenuChecked(kCommandPause, paused);
  RefreshTitle();
}

void ResetCommand() {
  if (running != 1) return;
  ResetConsole();
  Notify("reset");
}

bool FastForward() { return fast_forward_on || (KeyboardFocused() && KeyHeld(XK_Tab)); }

void ToggleFastForward() {
  fast_forward_on = !fast_forward_on;
  SetMenuChecked(kCommandFastForward, fast_forward_on);
}

void RunFastFrame() {
  FrontEndHooks normal = FrontEnd;
  FrontEnd.present_frame = PresentNowAndThen;
  FrontEnd.queue_audio = DropSamples;
  RunFrame();
  FrontEnd = normal;
}

void SaveSlotCommand(int slot) {
  if (running != 1) return;
  std::string folder = SaveFolder(SavePath);
  if (folder.empty()) return;
  std::string path = folder + "/" + SlotName(slot);
  int result = SaveState(path.c_str());
  if (result == kStateOk)
    Notify("saved slot " + std::to_string(slot));
  else
    ShowProblem("Cannot save slot " + std::to_string(slot) + " to " + path + ": " +
                SaveStateErrorText(result));
}

void LoadSlotCommand(int slot) {
  if (running != 1) return;
  std::string path = SettingFolder(SavePath) + "/" + SlotName(slot);
  if (access(path.c_str(), F_OK) != 0) {
    Notify("slot " + std::to_string(slot) + " is empty");
    return;
  }
  int result = LoadState(path.c_str());
  if (result == kStateOk) {
    KeepBatteryRam();
    Notify("loaded slot " + std::to_string(slot));
  } else {
    ShowProblem("Cannot load slot " + std::to_string(slot) + " from " + path + ": " +
                SaveStateErrorText(result));
  }
}

void UpdateGame() {
  PollGamepads();
  if (running == 1) ShowProblem(CheckBatteryRam());
  RefreshTitle();
}

void ShowFpsTitle(const char* title) {
  fps_title = title;
  RefreshTitle();
}

uint8_t ReadPad(int pad) {
  return (KeyboardFocused() ? ReadKeyboard(pad) : 0) | GamepadButtons(pad);
}
