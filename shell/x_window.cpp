#include "shell/x_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

namespace {

// A window property's 32-bit items (longs, as Xlib hands them), at most max.
int ReadProperty(Window window, const char* name, Atom type, long* items, int max) {
  Atom actual;
  int format;
  unsigned long count, left;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(fl_display, window, XInternAtom(fl_display, name, False), 0, max, False,
                         type, &actual, &format, &count, &left, &data) != Success ||
      !data)
    return 0;
  int n = format == 32 ? static_cast<int>(count) : 0;
  for (int i = 0; i < n; i++) items[i] = reinterpret_cast<long*>(data)[i];
  XFree(data);
  return n;
}

// A window manager that follows the desktop conventions names a check window.
bool WindowManagerRuns() {
  long check;
  return ReadProperty(RootWindow(fl_display, fl_screen), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW,
                      &check, 1) == 1;
}

double ModeRate(const XRRModeInfo& mode) {
  double lines = mode.vTotal;
  if (mode.modeFlags & RR_DoubleScan) lines *= 2;
  if (mode.modeFlags & RR_Interlace) lines /= 2;
  return mode.hTotal && lines > 0 ? mode.dotClock / (mode.hTotal * lines) : 0.0;
}

bool CrtcHolds(const XRRCrtcInfo& crtc, int x, int y) {
  return crtc.mode != None && x >= crtc.x && x < crtc.x + static_cast<int>(crtc.width) &&
         y >= crtc.y && y < crtc.y + static_cast<int>(crtc.height);
}

}  // namespace

bool WindowManagerFullscreen() {
  if (!WindowManagerRuns()) return false;
  long supported[512];
  const int n =
      ReadProperty(RootWindow(fl_display, fl_screen), "_NET_SUPPORTED", XA_ATOM, supported, 512);
  const Atom fullscreen = XInternAtom(fl_display, "_NET_WM_STATE_FULLSCREEN", False);
  for (int i = 0; i < n; i++)
    if (static_cast<Atom>(supported[i]) == fullscreen) return true;
  return false;
}

void MoveFrameToCorner(Fl_Window* window) {
  const Window xid = fl_xid(window);
  // left, right, top, bottom: set once the manager has framed the window.
  long frame[4] = {0, 0, 0, 0};
  if (WindowManagerRuns()) {
    for (int tries = 0; tries < 100; tries++) {
      if (ReadProperty(xid, "_NET_FRAME_EXTENTS", XA_CARDINAL, frame, 4) == 4) break;
      Fl::wait(0.01);
    }
  }
  // FLTK asks for static gravity: the position is the window's own, inside the frame.
  XMoveWindow(fl_display, xid, static_cast<int>(frame[0]), static_cast<int>(frame[2]));
}

double DisplayRefreshRate(Fl_Window* window) {
  int event_base, error_base, major = 0, minor = 0;
  if (!XRRQueryExtension(fl_display, &event_base, &error_base) ||
      !XRRQueryVersion(fl_display, &major, &minor) || major * 100 + minor < 103)
    return 0;
  XRRScreenResources* screen =
      XRRGetScreenResourcesCurrent(fl_display, RootWindow(fl_display, fl_screen));
  if (!screen) return 0;
  const int x = window->x() + window->w() / 2, y = window->y() + window->h() / 2;
  double rate = 0;
  for (int c = 0; c < screen->ncrtc && rate == 0; c++) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(fl_display, screen, screen->crtcs[c]);
    if (!crtc) continue;
    if (CrtcHolds(*crtc, x, y)) {
      for (int m = 0; m < screen->nmode; m++)
        if (screen->modes[m].id == crtc->mode) rate = ModeRate(screen->modes[m]);
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(screen);
  return rate;
}
