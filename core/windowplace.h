#pragma once
// Where a window goes on the desktop: the saved place pulled back onto the screens, and the size of a
// first start. Places are of the window's client area, so that saving and restoring give the same
// numbers whatever frame the window manager adds.

struct WindowPlace {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};
struct DesktopArea {
    int Left = 0;
    int Width = 0;
    int Height = 0;
    int Top = 0;
};
// A saved position pulled onto the desktop; a negative saved size gives the default size, and a size
// larger than the desktop is cut to it.
WindowPlace PlaceOnDesktop(const WindowPlace &saved, const WindowPlace &defaults, const DesktopArea &desktop);
// A window's designed size cut so that the window, at its default place, fits on the desktop with the
// same margin on the far side: what a first start shows, before any size was saved.
WindowPlace FitOnDesktop(const WindowPlace &defaults, const DesktopArea &desktop);
