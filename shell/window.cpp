// The main window: a menu bar over the GL picture area.
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

#include "resources/tavik_icon16.xpm"
#include "resources/tavik_icon32.xpm"
#include "shell/shell.h"
#include "video/present.h"

namespace {

constexpr int kMenuBarHeight = 25;

Fl_Window* main_window;
bool quit_requested;

struct PictureArea : Fl_Gl_Window {
  using Fl_Gl_Window::Fl_Gl_Window;
  void draw() override { RedrawPicture(running == 1); }
  void resize(int x, int y, int w, int h) override {
    Fl_Gl_Window::resize(x, y, w, h);
    if (!context()) return;
    make_current();
    ResizePicture(pixel_w(), pixel_h());
  }
  int handle(int event) override {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape) {
      RequestQuit();
      return 1;
    }
    // Tab is held for fast forward: it neither moves the focus nor picks the
    // menu item that shows it. Other keys go on to the menu's shortcuts; the
    // game reads the keyboard's state, not these events.
    if (event == FL_KEYBOARD) return Fl::event_key() == FL_Tab;
    // The picture area takes the focus so that game keys reach no other widget.
    if (event == FL_FOCUS || event == FL_UNFOCUS || event == FL_KEYUP) return 1;
    return Fl_Gl_Window::handle(event);
  }
};

void OnMenu(Fl_Widget*, void* id) { RunMenuCommand(static_cast<int>(reinterpret_cast<long>(id))); }

void OnClose(Fl_Widget*, void*) { RequestQuit(); }

Fl_Menu_Item Item(const char* text, int command, int flags = 0, int shortcut = 0) {
  return {text,
          shortcut,
          command ? OnMenu : nullptr,
          reinterpret_cast<void*>(static_cast<long>(command)),
          flags,
          0,
          0,
          0,
          0};
}

Fl_Menu_Item Submenu(const char* text) { return Item(text, 0, FL_SUBMENU); }

Fl_Menu_Item End() { return Item(nullptr, 0); }

const char* const kSlotNames[kQuickSlots] = {"Slot 1", "Slot 2", "Slot 3", "Slot 4", "Slot 5",
                                             "Slot 6", "Slot 7", "Slot 8", "Slot 9"};

// Slot n is picked with F n, plus the modifier.
Fl_Menu_Item SlotItem(int base, int modifier, int slot) {
  return Item(kSlotNames[slot - 1], base + slot, 0, modifier + FL_F + slot);
}

Fl_Menu_Item kMenu[] = {
    Submenu("File"),
    Item("Load ROM", kCommandLoadRom, FL_MENU_DIVIDER),
    Item("Load Savestate", kCommandLoadState),
    Item("Save Savestate", kCommandSaveState),
    Item("Take Screenshot", kCommandScreenshot, FL_MENU_DIVIDER),
    Item("Exit Tavik", kCommandExit),
    End(),
    Submenu("Emulation"),
    Item("Pause", kCommandPause, FL_MENU_TOGGLE, 'p'),
    Item("Reset", kCommandReset, 0, FL_CTRL + 'r'),
    Item("Fast Forward", kCommandFastForward, FL_MENU_TOGGLE | FL_MENU_DIVIDER, FL_Tab),
    Submenu("Save Slot"),
    SlotItem(kCommandSaveSlot, FL_SHIFT, 1),
    SlotItem(kCommandSaveSlot, FL_SHIFT, 2),
    SlotItem(kCommandSaveSlot, FL_SHIFT, 3),
    SlotItem(kCommandSaveSlot, FL_SHIFT, 4),
    SlotItem(kCommandSaveSlot, FL_SHIFT, 5),
    SlotItem(kCommandSaveSlot, FL_SHIFT, 6),
    SlotItem(kCommandSaveSlot, FL_SHIFT, 7),
    SlotItem(kCommandSaveSlot, FL_SHIFT, 8),
    SlotItem(kCommandSaveSlot, FL_SHIFT, 9),
    End(),
    Submenu("Load Slot"),
    SlotItem(kCommandLoadSlot, 0, 1),
    SlotItem(kCommandLoadSlot, 0, 2),
    SlotItem(kCommandLoadSlot, 0, 3),
    SlotItem(kCommandLoadSlot, 0, 4),
    SlotItem(kCommandLoadSlot, 0, 5),
    SlotItem(kCommandLoadSlot, 0, 6),
    SlotItem(kCommandLoadSlot, 0, 7),
    SlotItem(kCommandLoadSlot, 0, 8),
    SlotItem(kCommandLoadSlot, 0, 9),
    End(),
    End(),
    Submenu("Help"),
    Item("Key Information", kCommandKeyInformation),
    Item("About Tavik", kCommandAbout),
    End(),
    End()};

void SetIcons(Fl_Window* window) {
  static Fl_Pixmap large(tavik_icon32_xpm), small(tavik_icon16_xpm);
  static Fl_RGB_Image large_rgb(&large, FL_BLACK), small_rgb(&small, FL_BLACK);
  const Fl_RGB_Image* icons[] = {&large_rgb, &small_rgb};
  window->icons(icons, 2);
}

}  // namespace

Fl_Gl_Window* CreateMainWindow(int width, int height) {
  main_window = new Fl_Window(0, 0, width, height, "Tavik");
  auto* menu_bar = new Fl_Menu_Bar(0, 0, width, kMenuBarHeight);
  menu_bar->menu(kMenu);
  auto* picture = new PictureArea(0, kMenuBarHeight, width, height - kMenuBarHeight);
  picture->callback(OnClose);
  main_window->end();
  main_window->resizable(picture);
  main_window->callback(OnClose);
  SetIcons(main_window);
  return picture;
}

void DestroyMainWindow() {
  main_window->hide();
  delete main_window;
  main_window = nullptr;
}

void SetWindowTitle(const char* title) {
  const char* shown = main_window->label();
  if (shown && strcmp(shown, title) == 0) return;
  main_window->copy_label(title);
  // Sent now, even while nothing is drawn (a pause).
  Fl::flush();
}

bool KeyboardFocused() {
  Fl_Widget* focus = Fl::focus();
  if (!focus || focus->top_window() != main_window) return false;
  // The server's word too: it knows of a switch to another window before the
  // event that tells us has been read.
  Window window;
  int revert;
  XGetInputFocus(fl_display, &window, &revert);
  if (window == PointerRoot) return true;
  Fl_Window* ours = fl_find(window);
  return ours && ours->top_window() == main_window;
}

void SetMenuChecked(int command, bool on) {
  for (Fl_Menu_Item& item : kMenu) {
    if (item.callback() != OnMenu || item.argument() != command) continue;
    if (on)
      item.set();
    else
      item.clear();
  }
}

void RequestQuit() { quit_requested = true; }

bool QuitRequested() { return quit_requested; }

void ResizePicture(int width, int height) {
  glViewport(0, 0, width, height);
  SetProjection(4.0f / 3.0f);
}

void SetProjection(float aspect) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, aspect, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
}
