#pragma once
// A look at the Wayland display SDL would connect to, made before SDL's
// video starts: SDL's Wayland driver dies in its start-up on a compositor
// that offers no input seat (weston's headless backend).
#include <string>

namespace Plix {

enum class WaylandSeat { NoDisplay, Offered, Missing };

WaylandSeat ProbeWaylandSeat();

// "WAYLAND_DISPLAY=name", or the name libwayland falls back to when the
// variable is not set.
std::string WaylandDisplayName();

}  // namespace Plix
