#pragma once
// A frame shown in an X11 window by the X server itself: the frame goes to
// the server at its own size (only its changed parts) and the server's
// Render extension scales it, nearest neighbour, sampling the same frame
// pixel for each window pixel as FrameScaler (unscaled, it is copied). The
// process then never touches the window's many more pixels, which on a
// large screen cost it more than drawing the frame.
//
// The scaled picture is composed in a picture of the window's size kept by
// the server and copied from there into the window: what the window was
// given can be read back exactly (tests), whatever covers the window.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/FrameScaler.h"
#include "framework/platform/Region.h"
#include "framework/platform/WinTypes.h"

struct SDL_Window;
struct SDL_Rect;

namespace Plix {

struct FrameTransform;

class X11ServerScaler {
public:
  // Null where the window is not on X11 or the server lacks what is needed
  // (Render 0.6, a window of 24-bit colour); `why` then says so.
  static std::unique_ptr<X11ServerScaler> Create(SDL_Window* window, std::string* why = nullptr);
  ~X11ServerScaler();
  X11ServerScaler(const X11ServerScaler&) = delete;
  X11ServerScaler& operator=(const X11ServerScaler&) = delete;

  // Shows the frame (32 bits a pixel 0x00RRGGBB, or 16 with `colours16`
  // its 0x00RRGGBB colours) in `t`'s rectangle of a window of
  // windowWidth x windowHeight, black around. `parts` (in the frame) name
  // what changed since the last present; null, or anything else changed
  // since (size, place, format), shows the whole window. `shown` receives
  // the window rectangles shown anew. False when the server refused.
  bool Present(const void* frame, size_t pitchBytes, int frameWidth, int frameHeight, const FrameColours* colours16,
               const FrameTransform& t, int windowWidth, int windowHeight, const Region* parts,
               std::vector<SDL_Rect>& shown);
  // The window's picture as last given, 0xAARRGGBB (alpha opaque). Read
  // by another client of the server with `asAnotherClient`: that sees what
  // this connection has sent, as far as the server has taken it in, and
  // sends nothing on this connection.
  bool Read(std::vector<uint32_t>& argb, int& width, int& height, bool asAnotherClient = false);

private:
  struct State;
  explicit X11ServerScaler(std::unique_ptr<State> state);
  std::unique_ptr<State> mState;
};

}  // namespace Plix
