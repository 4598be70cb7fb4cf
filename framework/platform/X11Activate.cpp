#include "framework/platform/X11Activate.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <chrono>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace Plix {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A manager's window may be gone while its properties stay on the root:
// that error is no reason to end the program, as Xlib's handler would.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

bool X11Of(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

// The 32-bit items of a window's property of the type; none where it has
// no such property (or the window is gone).
std::vector<unsigned long> Items(Display* display, Window window, Atom property, Atom type) {
  Atom got = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &got, &format, &count, &left, &data) ==
          Success &&
      data != nullptr && got == type && format == 32) {
    const auto* first = reinterpret_cast<const unsigned long*>(data);
    items.assign(first, first + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// What a manager that is there (its check window names itself) lists as
// supported; nothing without one.
std::vector<unsigned long> Supported(Display* display, Window root) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const std::vector<unsigned long> manager = Items(display, root, check, XA_WINDOW);
  if (manager.size() != 1 || Items(display, manager[0], check, XA_WINDOW) != manager) return {};
  return Items(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM);
}

bool Lists(const std::vector<unsigned long>& atoms, Atom atom) {
  for (const unsigned long a : atoms)
    if (a == atom) return true;
  return false;
}

void SendToRoot(Display* display, Window root, Window window, Atom type, long first, long second) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = first;
  e.xclient.data.l[1] = second;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Managed: the manager gave it a state other than withdrawn.
bool Managed(Display* display, Window window) {
  const Atom state = XInternAtom(display, "WM_STATE", False);
  const std::vector<unsigned long> items = Items(display, window, state, state);
  return !items.empty() && items[0] != WithdrawnState;
}

struct Stamp {
  Window window;
  Atom atom;
};

Bool IsStamp(Display*, XEvent* event, XPointer arg) {
  const auto* stamp = reinterpret_cast<const Stamp*>(arg);
  return event->type == PropertyNotify && event->xproperty.window == stamp->window &&
         event->xproperty.atom == stamp->atom;
}

// The server's time now, which a request from a pager carries: read from
// the notice of an empty change to a property of the window (SDL asks for
// those notices). CurrentTime when it does not come within a bound.
Time ServerTime(Display* display, Window window) {
  Stamp stamp{window, XInternAtom(display, "_PLIX_TIMESTAMP", False)};
  XChangeProperty(display, window, stamp.atom, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
  XFlush(display);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    XEvent event;
    if (XCheckIfEvent(display, &event, IsStamp, reinterpret_cast<XPointer>(&stamp))) return event.xproperty.time;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return CurrentTime;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left) + 1);
  }
}

}  // namespace

bool X11HeldUnmapped(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Of(window, &display, &xwindow)) return false;
  XWindowAttributes a{};
  return XGetWindowAttributes(display, xwindow, &a) && a.map_state == IsUnmapped && Managed(display, xwindow);
}

bool X11Activate(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Of(window, &display, &xwindow)) return false;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, xwindow, &a)) return false;
  auto* before = XSetErrorHandler(IgnoreError);
  bool asked = false;
  const std::vector<unsigned long> supported = Supported(display, a.root);
  const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  if (Lists(supported, active)) {
    const long time = static_cast<long>(ServerTime(display, xwindow));
    // To the window's desktop first, as a pager goes: a manager (openbox)
    // brings no window from another desktop on an activation alone.
    const Atom current = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    const std::vector<unsigned long> shown = Items(display, a.root, current, XA_CARDINAL);
    const std::vector<unsigned long> its =
        Items(display, xwindow, XInternAtom(display, "_NET_WM_DESKTOP", False), XA_CARDINAL);
    if (Lists(supported, current) && shown.size() == 1 && its.size() == 1 && its[0] != shown[0] &&
        its[0] != 0xFFFFFFFFul)
      SendToRoot(display, a.root, a.root, current, static_cast<long>(its[0]), time);
    // As the player's request (source 2): a manager lets a program's own
    // take no focus from the player.
    SendToRoot(display, a.root, xwindow, active, 2, time);
    asked = true;
  } else if (a.map_state == IsUnmapped && Managed(display, xwindow)) {
    // A manager without it restores a minimised window it is asked to map.
    XMapRaised(display, xwindow);
    asked = true;
  }
  XSync(display, False);
  XSetErrorHandler(before);
  return asked;
}

#else

bool X11HeldUnmapped(SDL_Window*) { return false; }
bool X11Activate(SDL_Window*) { return false; }

#endif

}  // namespace Plix
