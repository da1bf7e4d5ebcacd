// What the X server's window manager, if any, does for the main window.
#pragma once

class Fl_Window;

// True when a running window manager takes fullscreen requests.
bool WindowManagerFullscreen();
// Moves a shown top-level window so that its frame, title bar included,
// starts at the screen's top-left corner; without a window manager the
// window itself goes there.
void MoveFrameToCorner(Fl_Window* window);
// The refresh rate, in frames a second, of the monitor under the window's
// middle; 0 when the server does not tell.
double DisplayRefreshRate(Fl_Window* window);
