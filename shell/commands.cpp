// The menu commands and the About dialog.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Pixmap.H>
#include <GL/gl.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/cartridge.h"
#include "core/savestate.h"
#include "input/keyboard.h"
#include "resources/about_banner.xpm"
#include "shell/battery.h"
#include "shell/dialogs.h"
#include "shell/emulation.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "video/present.h"
#include "video/screenshot.h"
#include "video/title_scene.h"

int running = 0;

namespace {

const char kPlayKeys[] =
    "Game controllers: the first plays joypad 1, the second joypad 2.\n"
    "\n"
    "P: pause\n"
    "Ctrl+R: reset\n"
    "Hold Tab: fast forward\n"
    "Shift+F1 to Shift+F9: save quick slot 1-9\n"
    "F1 to F9: load quick slot 1-9\n";

// In the words of the first pad's default text: "A: C \nB: X\nStart = Return
// key\nSelect = Spacebar\nArrow keys for movement\n".
std::string PadKeyText(int pad) {
  const KeySym* keys = PadKeys[pad];
  std::string text = "A: " + KeyLabel(keys[kButtonA]) + " \nB: " + KeyLabel(keys[kButtonB]) +
                     "\nStart = " + KeyLabel(keys[kButtonStart]) +
                     "\nSelect = " + KeyLabel(keys[kButtonSelect]) + "\n";
  if (keys[kButtonUp] == XK_Up && keys[kButtonDown] == XK_Down && keys[kButtonLeft] == XK_Left &&
      keys[kButtonRight] == XK_Right)
    return text + "Arrow keys for movement\n";
  return text + "Up = " + KeyLabel(keys[kButtonUp]) + ", Down = " + KeyLabel(keys[kButtonDown]) +
         ", Left = " + KeyLabel(keys[kButtonLeft]) + ", Right = " + KeyLabel(keys[kButtonRight]) +
         "\n";
}

std::string KeyInformation() {
  return PadKeyText(0) + "\nJoypad 2:\n" + PadKeyText(1) + "\n" + kPlayKeys;
}

const char kCredits[] =
    "Tavik: an NES console on your desktop.\n"
    "CPU, picture, sound and boards: our own.\n"
    "Window, menus and dialogs: FLTK.\n"
    "Sound: SDL. Pictures: OpenGL and GLU.\n"
    "Thanks to all who documented the console.";

const char kStateFilter[] = "NES Savestate (*.sav)";

void ShowStateError(int result, const std::string& path) {
  std::string text = path + ": " + SaveStateErrorText(result);
  ShowError(text.c_str());
}

void LoadStateCommand() {
  std::string path, folder = SettingFolder(SavePath);
  if (!ChooseFile({false, "Load Savestate", kStateFilter, "*.sav", "sav", folder.c_str(), ""},
                  &path))
    return;
  if (running != 1) return;
  int result = LoadState(path.c_str());
  if (result == kStateOk)
    KeepBatteryRam();
  else
    ShowStateError(result, path);
}

void SaveStateCommand() {
  std::string path, folder = SaveFolder(SavePath);
  if (folder.empty() ||
      !ChooseFile({true, "Save Savestate", kStateFilter, "*.sav", "sav", folder.c_str(), ""},
                  &path))
    return;
  if (running != 1) return;
  int result = SaveState(path.c_str());
  if (result != kStateOk) ShowStateError(result, path);
}

// Only the close box ends it; Escape does nothing here.
void OnAboutClose(Fl_Widget* window, void*) {
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  window->hide();
}

void AboutCommand() {
  static Fl_Pixmap banner(about_banner_xpm);
  Fl_Double_Window dialog(292, 180, "About Tavik...");
  auto* picture = new Fl_Box(0, 0, 292, 95);
  picture->image(banner);
  picture->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
  auto* group = new Fl_Box(FL_ENGRAVED_FRAME, 0, 93, 292, 86, "Credits");
  group->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
  group->labelsize(12);
  auto* text = new Fl_Box(8, 108, 276, 67, kCredits);
  text->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
  text->labelsize(11);
  dialog.end();
  dialog.set_modal();
  dialog.callback(OnAboutClose);
  dialog.position((Fl::w() - dialog.w()) / 2, (Fl::h() - dialog.h()) / 2);
  dialog.show();
  while (dialog.shown()) Fl::wait();
}

}  // namespace

void RunMenuCommand(int id) {
  switch (id) {
    case kCommandLoadRom: OpenRomCommand(); break;
    case kCommandLoadState: LoadStateCommand(); break;
    case kCommandSaveState: SaveStateCommand(); break;
    case kCommandScreenshot: ScreenshotCommand(); break;
    case kCommandExit:
      // At once: no settings are saved and nothing is torn down, but the
      // game's own save is kept.
      SaveBatteryRam();
      fflush(nullptr);
      _Exit(0);
    case kCommandKeyInformation: ShowMessage("Tavik Keys", KeyInformation().c_str()); break;
    case kCommandAbout: AboutCommand(); break;
    case kCommandPause: TogglePause(); break;
    case kCommandReset: ResetCommand(); break;
    case kCommandFastForward: ToggleFastForward(); break;
  }
  if (id > kCommandSaveSlot && id <= kCommandSaveSlot + kQuickSlots)
    SaveSlotCommand(id - kCommandSaveSlot);
  if (id > kCommandLoadSlot && id <= kCommandLoadSlot + kQuickSlots)
    LoadSlotCommand(id - kCommandLoadSlot);
}

void OpenRomCommand() {
  std::string path, folder = SettingFolder(RomPath);
  if (ChooseFile({false, "Load ROM", "NES ROMs (*.nes)", "*.nes", "nes", folder.c_str(), ""},
                 &path))
    LoadRom(path.c_str());
}

void LoadRom(const char* path) {
  if (running == 1) SaveBatteryRam();
  int result = LoadCartridge(path);
  if (result == kLoadOk) result = PowerOn();
  if (result != kLoadOk) {
    std::string text = std::string("Cannot load ") + path + ": " + LoadErrorText(result);
    ShowError(text.c_str());
    return;
  }
  running = 1;
  StartGame(path);
  EndTitleScene();
  SetProjection(1.3333f);
  LoadFrameModelView();
  glEnable(GL_DEPTH_TEST);
}
