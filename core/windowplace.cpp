/*
 * Clamps window rectangles to a desktop area by plain arithmetic. The size is settled before the
 * position, since the pull back from the right edge needs the final width.
 */
#include "core/windowplace.h"

#include <algorithm>

WindowPlace PlaceOnDesktop(const WindowPlace &saved, const WindowPlace &defaults, const DesktopArea &desktop)
{
    WindowPlace p;
    p.Height = std::min(saved.Height < 0 ? defaults.Height : saved.Height, desktop.Height);
    p.Width = std::min(saved.Width < 0 ? defaults.Width : saved.Width, desktop.Width);
    p.Left = saved.Left;
    if (desktop.Left + desktop.Width - p.Width < p.Left)
        p.Left = desktop.Left + desktop.Width - p.Width;
    if (p.Left < desktop.Left - defaults.Left)
        p.Left = desktop.Left;
    p.Top = saved.Top;
    if (p.Top > desktop.Height)
        p.Top = desktop.Height - p.Height;
    if (p.Top < -30)
        p.Top = 0;
    return p;
}

WindowPlace FitOnDesktop(const WindowPlace &defaults, const DesktopArea &desktop)
{
    WindowPlace p = defaults;
    // With Left 100, Width 1000 and a desktop 1024 wide the width becomes 1024 - 200 = 824; a
    // negative margin counts as 0.
    p.Width = std::max(1, std::min(defaults.Width, desktop.Width - 2 * std::max(0, defaults.Left)));
    p.Height = std::max(1, std::min(defaults.Height, desktop.Height - 2 * std::max(0, defaults.Top)));
    return p;
}
