// The menu commands and the About dialog.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Pixmap.H>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/cartridge.h"
#include "core/savestate.h"
#include "resources/about_banner.xpm"
#include "shell/dialogs.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "video/present.h"
#include "video/screenshot.h"
#include "video/title_scene.h"

int running = 0;

namespace {

const char kKeyInformation[] =
    "A: C \nB: X\nStart = Return key\nSelect = Spacebar\nArrow keys for movement\n";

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
  if (result != kStateOk) ShowStateError(result, path);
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
      // At once: no settings are saved and nothing is torn down.
      fflush(nullptr);
      _Exit(0);
    case kCommandKeyInformation: ShowMessage("Tavik Keys", kKeyInformation); break;
    case kCommandAbout: AboutCommand(); break;
  }
}

void OpenRomCommand() {
  std::string path, folder = SettingFolder(RomPath);
  if (ChooseFile({false, "Load ROM", "NES ROMs (*.nes)", "*.nes", "nes", folder.c_str(), ""},
                 &path))
    LoadRom(path.c_str());
}

void LoadRom(const char* path) {
  int result = LoadCartridge(path);
  if (result == kLoadOk) result = PowerOn();
  if (result != kLoadOk) {
    std::string text = std::string("Cannot load ") + path + ": " + LoadErrorText(result);
    ShowError(text.c_str());
    return;
  }
  running = 1;
  EndTitleScene();
  SetProjection(1.3333f);
  LoadFrameModelView();
  glEnable(GL_DEPTH_TEST);
}
