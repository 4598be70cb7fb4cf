#pragma once
// A window made transient for another program's window under X11: window
// managers stack a transient above its parent, also where they put a
// focused full-screen window above every window kept "above" (openbox's
// full-screen layer).
#include <SDL.h>

namespace Plix {

// Makes `window` transient for the top-level window of process `pid` on
// this machine (named so by its _NET_WM_PID and WM_CLIENT_MACHINE, the
// first the manager lists). Call before the window is shown. False,
// changing nothing, where there is no such window or the driver is not X11.
bool MakeTransientForProcess(SDL_Window* window, long pid);

}  // namespace Plix
