// The program's window, its menu commands and the main loop's state.
#pragma once

class Fl_Gl_Window;

// 1 once a cartridge has been loaded and powered on; never back to 0.
extern int running;

// The menu's command ids.
enum MenuCommand {
  kCommandLoadState = 40002,
  kCommandLoadRom = 40003,
  kCommandSaveState = 40004,
  kCommandExit = 40005,
  kCommandKeyInformation = 40006,
  kCommandAbout = 40007,
  kCommandScreenshot = 40009,
  kCommandPause = 40100,
  kCommandReset = 40101,
  kCommandFastForward = 40102,
  kCommandSaveSlot = 40110,  // + slot 1-9
  kCommandLoadSlot = 40120,  // + slot 1-9
};
constexpr int kQuickSlots = 9;

// The main window with its menu bar; the GL area it returns is not shown yet.
Fl_Gl_Window* CreateMainWindow(int width, int height);
void DestroyMainWindow();
void SetWindowTitle(const char* title);
// True while the window has the keyboard focus: only then do keys play.
bool KeyboardFocused();
// Ticks or clears a toggle item of the menu.
void SetMenuChecked(int command, bool on);
// Close box and Escape: leave the main loop for the normal shut-down.
void RequestQuit();
bool QuitRequested();
// The picture area's new size: viewport and projection.
void ResizePicture(int width, int height);
// Perspective of 45 degrees, near 0.1 and far 100, then the model-view matrix selected.
void SetProjection(float aspect);

void RunMenuCommand(int id);
// The chooser, then LoadRom.
void OpenRomCommand();
// Loads and powers on the cartridge at path; a failure shows the reason and
// changes nothing.
void LoadRom(const char* path);
