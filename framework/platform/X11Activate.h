#pragma once
// Bringing a window forward under X11 as the desktop's own pager does.
// A window manager keeps a minimised window, and most keep every window of
// a desktop not shown, unmapped; openbox grants no map asked for one on
// another desktop, and SDL waits for the map without a bound. So such a
// window is never shown through SDL: the manager is asked, as a pager asks
// (EWMH), to switch to the window's desktop and to activate the window
// (restore, raise and focus it), and maps it in its own time.
#include <SDL.h>

namespace Plix {

// Whether the window manager keeps `window` unmapped: it manages it
// (WM_STATE) and it is not mapped. False where the driver is not X11.
bool X11HeldUnmapped(SDL_Window* window);

// Asks the window manager to bring `window` to the front, waiting for
// nothing from it: through _NET_CURRENT_DESKTOP and _NET_ACTIVE_WINDOW
// where the manager offers them, else, for a window it keeps unmapped, by
// asking for the map. False,
// asking nothing, where the driver is not X11 or that does not apply (no
// manager): the caller raises the window itself.
bool X11Activate(SDL_Window* window);

}  // namespace Plix
