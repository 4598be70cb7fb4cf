/*
 * Connects briefly to the default Wayland display, listens to the registry for a wl_seat global
 * and disconnects again, reporting what it saw. A separate function describes the display's name
 * in words.
 */
#include "framework/platform/WaylandProbe.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

namespace Plix {

namespace {

void Global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}

// libwayland needs a handler for each event, so this one is present though it does nothing.
void GlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {Global, GlobalRemoved};

}  // namespace

WaylandSeat ProbeWaylandSeat() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return WaylandSeat::NoDisplay;
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  // The listener has to be in place before the round trip, which dispatches the announcements to
  // it.
  wl_registry_add_listener(registry, &kListener, &seat);
  // One round trip brings every global the compositor announces.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  // A broken round trip counts as no display, even if a seat was seen before it failed.
  if (!answered) return WaylandSeat::NoDisplay;
  return seat ? WaylandSeat::Offered : WaylandSeat::Missing;
}

std::string WaylandDisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? std::string("WAYLAND_DISPLAY=") + name
                       : std::string("wayland-0 (WAYLAND_DISPLAY is not set)");
}

}  // namespace Plix
