#include "framework/platform/X11Transient.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace Plix {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A window may go between the manager's list and the look at it: that
// error is no reason to end the program, as Xlib's handler would.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The 32-bit items of a window's property of the type (Xlib hands them as
// longs); none where it has no such property.
std::vector<unsigned long> Items(Display* display, Window window, Atom property, Atom type) {
  Atom got = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &got, &format, &count, &left, &data) ==
          Success &&
      data != nullptr && got == type && format == 32) {
    const auto* first = reinterpret_cast<const unsigned long*>(data);
    items.assign(first, first + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

std::string ClientMachine(Display* display, Window window) {
  XTextProperty text{};
  std::string name;
  if (XGetWMClientMachine(display, window, &text) && text.value != nullptr && text.format == 8)
    name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
  if (text.value != nullptr) XFree(text.value);
  return name;
}

}  // namespace

bool MakeTransientForProcess(SDL_Window* window, long pid) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) return false;
  Display* display = info.info.x11.display;
  const Atom clients = XInternAtom(display, "_NET_CLIENT_LIST", False);
  const Atom owner = XInternAtom(display, "_NET_WM_PID", False);
  auto* before = XSetErrorHandler(IgnoreError);
  bool found = false;
  // A process id is told apart only on its own machine.
  for (const unsigned long client : Items(display, DefaultRootWindow(display), clients, XA_WINDOW)) {
    const std::vector<unsigned long> named = Items(display, client, owner, XA_CARDINAL);
    if (named.size() != 1 || static_cast<long>(named[0]) != pid || ClientMachine(display, client) != host) continue;
    XSetTransientForHint(display, info.info.x11.window, client);
    found = true;
    break;
  }
  XSync(display, False);
  XSetErrorHandler(before);
  return found;
}

#else

bool MakeTransientForProcess(SDL_Window*, long) { return false; }

#endif

}  // namespace Plix
