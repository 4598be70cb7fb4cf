#include "framework/platform/X11ServerScaler.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

#include "framework/platform/FrameScaler.h"
#include "framework/platform/SdlWindow.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#endif

namespace Plix {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A GC whose copies ask for no exposure events back: each would wake the
// program for nothing.
GC QuietGc(Display* display, Drawable on) {
  XGCValues values{};
  values.graphics_exposures = False;
  return XCreateGC(display, on, GCGraphicsExposures, &values);
}

// Whether the server failed a request while one is tried (set only
// around a synchronous try, on the thread that shows frames).
bool gRequestFailed = false;
int NoteFailure(Display*, XErrorEvent*) {
  gRequestFailed = true;
  return 0;
}

// Sends what `requests` sends on the connection and waits for the server:
// false when `requests` said it failed or the server refused one (its
// error noted, not fatal).
template <typename Requests>
bool ServerTook(Display* display, Requests requests) {
  gRequestFailed = false;
  auto* before = XSetErrorHandler(NoteFailure);
  const bool sent = requests();
  XSync(display, False);
  XSetErrorHandler(before);
  return sent && !gRequestFailed;
}

}  // namespace

struct X11ServerScaler::State {
  SDL_Window* sdlWindow = nullptr;
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  XRenderPictFormat* windowFormat = nullptr;
  GC windowGc = nullptr;

  // The frame at its own size, 32 bits, and its copy in a pixmap that
  // Render scales from. Its changed parts travel in the requests: no
  // memory shared with the server, which the next frame would write while
  // the server may still read it (it is not waited for: its scaling takes
  // a while).
  int frameWidth = 0, frameHeight = 0;
  std::vector<uint32_t> pixels;
  XImage* image = nullptr;
  Pixmap framePixmap = 0;
  GC frameGc = nullptr;
  Picture framePicture = 0;
  FrameScaler converter;  // frame to image, one to one: writes only what changed
  // The window's picture, composed here and copied into the window.
  int windowWidth = 0, windowHeight = 0;
  Pixmap shownPixmap = 0;
  Picture shownPicture = 0;
  // The maps of the frame to the window: which window pixels a frame
  // rectangle reaches.
  FrameScaler maps;
  // What the window shows: parts go only onto the same.
  struct Shown {
    int x = 0, y = 0, width = 0, height = 0;
    const uint32_t* colours16 = nullptr;
    bool operator==(const Shown&) const = default;
  };
  Shown shown;

  void FreeFrame() {
    if (framePicture) XRenderFreePicture(display, framePicture);
    if (frameGc) XFreeGC(display, frameGc);
    if (framePixmap) XFreePixmap(display, framePixmap);
    if (image) {
      image->data = nullptr;  // the vector's
      XDestroyImage(image);
    }
    framePicture = 0;
    frameGc = nullptr;
    framePixmap = 0;
    image = nullptr;
    frameWidth = frameHeight = 0;
  }
  void FreeShown() {
    if (shownPicture) XRenderFreePicture(display, shownPicture);
    if (shownPixmap) XFreePixmap(display, shownPixmap);
    shownPicture = 0;
    shownPixmap = 0;
    windowWidth = windowHeight = 0;
  }

  bool MakeFrame(int width, int height) {
    FreeFrame();
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                         reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 32, width * 4);
    if (!image) return false;
    if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst) {
      FreeFrame();
      return false;
    }
    framePixmap = XCreatePixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                static_cast<unsigned>(depth));
    frameGc = QuietGc(display, framePixmap);
    XRenderPictureAttributes attributes{};
    framePicture = XRenderCreatePicture(display, framePixmap, windowFormat, 0, &attributes);
    XRenderSetPictureFilter(display, framePicture, const_cast<char*>(FilterNearest), nullptr, 0);
    frameWidth = width;
    frameHeight = height;
    converter.SetSizes(width, height, width, height);
    return true;
  }

  // The frame's rectangle from the image into the frame pixmap.
  void Put(int left, int top, int width, int height) {
    XPutImage(display, framePixmap, frameGc, image, left, top, left, top, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
  }

  void MakeShown(int width, int height) {
    FreeShown();
    shownPixmap = XCreatePixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                static_cast<unsigned>(depth));
    XRenderPictureAttributes attributes{};
    shownPicture = XRenderCreatePicture(display, shownPixmap, windowFormat, 0, &attributes);
    windowWidth = width;
    windowHeight = height;
  }

  // Render's nearest sample of a scaled picture is the source pixel under
  // (destination pixel + 1/2) x scale, less the smallest fraction; in 16.16
  // fixed point. FrameScaler's maps step from half a step by the same
  // step: the same scale, moved by the difference of the halves.
  void SetScale(int outWidth, int outHeight) {
    auto step = [](int from, int to) {
      return static_cast<int32_t>((static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to));
    };
    const int32_t sx = step(frameWidth, outWidth), sy = step(frameHeight, outHeight);
    XTransform m{};
    m.matrix[0][0] = sx;
    m.matrix[0][2] = 1 - (sx & 1);
    m.matrix[1][1] = sy;
    m.matrix[1][2] = 1 - (sy & 1);
    m.matrix[2][2] = 1 << 16;
    XRenderSetPictureTransform(display, framePicture, &m);
  }

  // The window rectangle `out` (of the scaled frame, placed at t) composed
  // from the frame pixmap; unscaled, copied.
  void Compose(const RECT& out, const FrameTransform& t) {
    if (t.width == frameWidth && t.height == frameHeight) {
      XCopyArea(display, framePixmap, shownPixmap, frameGc, out.left, out.top,
                static_cast<unsigned>(out.right - out.left), static_cast<unsigned>(out.bottom - out.top),
                out.left + t.x, out.top + t.y);
      return;
    }
    XRenderComposite(display, PictOpSrc, framePicture, 0, shownPicture, out.left, out.top, 0, 0, out.left + t.x,
                     out.top + t.y, static_cast<unsigned>(out.right - out.left),
                     static_cast<unsigned>(out.bottom - out.top));
  }
};

X11ServerScaler::X11ServerScaler(std::unique_ptr<State> state) : mState(std::move(state)) {}

X11ServerScaler::~X11ServerScaler() {
  mState->FreeFrame();
  mState->FreeShown();
  if (mState->windowGc) XFreeGC(mState->display, mState->windowGc);
}

std::unique_ptr<X11ServerScaler> X11ServerScaler::Create(SDL_Window* window, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return std::unique_ptr<X11ServerScaler>();
  };
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return fail("not on X11");
  auto s = std::make_unique<State>();
  s->sdlWindow = window;
  s->display = info.info.x11.display;
  s->window = info.info.x11.window;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XRenderQueryExtension(s->display, &event, &error) || !XRenderQueryVersion(s->display, &major, &minor) ||
      (major == 0 && minor < 6))
    return fail("no Render 0.6 on the server");  // 0.6: transforms and filters
  XWindowAttributes a;
  if (!XGetWindowAttributes(s->display, s->window, &a) || !a.visual) return fail("the window's visual is unknown");
  s->visual = a.visual;
  s->depth = a.depth;
  // The pixels SDL would put there (Xvfb's windows are of a direct-colour
  // visual); without alpha, the frame's spare byte being no transparency.
  if (s->depth != 24 || (s->visual->c_class != TrueColor && s->visual->c_class != DirectColor) ||
      s->visual->red_mask != 0xFF0000 || s->visual->green_mask != 0xFF00 || s->visual->blue_mask != 0xFF)
    return fail("the window is not of 24-bit colour, red first");
  s->windowFormat = XRenderFindVisualFormat(s->display, s->visual);
  if (!s->windowFormat) return fail("Render has no format for the window");
  s->windowGc = QuietGc(s->display, s->window);
  return std::unique_ptr<X11ServerScaler>(new X11ServerScaler(std::move(s)));
}

bool X11ServerScaler::Present(const void* frame, size_t pitchBytes, int frameWidth, int frameHeight,
                              const FrameColours* colours16, const FrameTransform& t, int windowWidth, int windowHeight,
                              const Region* parts, std::vector<SDL_Rect>& shown) {
  State& s = *mState;
  shown.clear();
  if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0 || t.width <= 0 || t.height <= 0)
    return false;
  const State::Shown now{t.x, t.y, t.width, t.height, colours16 ? colours16->all.data() : nullptr};
  bool whole = !parts || now != s.shown;
  // SDL makes a window anew for some changes: the copies go to the new one.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(s.sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display != s.display)
    return false;
  if (info.info.x11.window != s.window) {
    XFreeGC(s.display, s.windowGc);
    s.window = info.info.x11.window;
    s.windowGc = QuietGc(s.display, s.window);
    whole = true;
  }
  if (frameWidth != s.frameWidth || frameHeight != s.frameHeight) {
    if (!s.MakeFrame(frameWidth, frameHeight)) return false;
    whole = true;
  }
  if (windowWidth != s.windowWidth || windowHeight != s.windowHeight) {
    s.MakeShown(windowWidth, windowHeight);
    whole = true;
  }
  if (whole) {
    s.maps.SetSizes(frameWidth, frameHeight, t.width, t.height);
    s.SetScale(t.width, t.height);
  }
  auto* image = reinterpret_cast<uint32_t*>(s.image->data);
  const auto pitch = static_cast<size_t>(s.image->bytes_per_line);
  auto clip = [](RECT r, const RECT& to) {
    return RECT{std::max(r.left, to.left), std::max(r.top, to.top), std::min(r.right, to.right),
                std::min(r.bottom, to.bottom)};
  };
  if (whole) {
    s.converter.Scale(frame, pitchBytes, image, pitch, colours16);
    s.Put(0, 0, frameWidth, frameHeight);
    const XRenderColor black{0, 0, 0, 0xFFFF};
    XRenderFillRectangle(s.display, PictOpSrc, s.shownPicture, &black, 0, 0, static_cast<unsigned>(windowWidth),
                         static_cast<unsigned>(windowHeight));
    const RECT out = clip(RECT{0, 0, t.width, t.height}, RECT{-t.x, -t.y, windowWidth - t.x, windowHeight - t.y});
    if (out.left < out.right && out.top < out.bottom) s.Compose(out, t);
    XCopyArea(s.display, s.shownPixmap, s.window, s.windowGc, 0, 0, static_cast<unsigned>(windowWidth),
              static_cast<unsigned>(windowHeight), 0, 0);
    shown.push_back(SDL_Rect{0, 0, windowWidth, windowHeight});
  } else {
    for (const Rect& part : parts->Rects()) {
      // Only the frame pixels that changed go to the server, and only the
      // window pixels they reach are composed anew.
      const RECT written = s.converter.ScalePart(
          frame, pitchBytes, image, pitch, RECT{part.mX, part.mY, part.mX + part.mWidth, part.mY + part.mHeight},
          colours16);
      if (written.left >= written.right) continue;
      s.Put(written.left, written.top, written.right - written.left, written.bottom - written.top);
      const RECT reach = s.maps.Reach(written);
      const RECT out = clip(reach, RECT{-t.x, -t.y, windowWidth - t.x, windowHeight - t.y});
      if (out.left >= out.right || out.top >= out.bottom) continue;
      s.Compose(out, t);
      XCopyArea(s.display, s.shownPixmap, s.window, s.windowGc, out.left + t.x, out.top + t.y,
                static_cast<unsigned>(out.right - out.left), static_cast<unsigned>(out.bottom - out.top),
                out.left + t.x, out.top + t.y);
      shown.push_back(SDL_Rect{out.left + t.x, out.top + t.y, out.right - out.left, out.bottom - out.top});
    }
  }
  // Sent now, not waited for.
  FlushWindowRequests(s.display);
  s.shown = now;
  return true;
}

bool X11ServerScaler::Read(std::vector<uint32_t>& argb, int& width, int& height, bool asAnotherClient) {
  State& s = *mState;
  if (!s.shownPixmap) return false;
  auto grab = [&](Display* from) {
    return XGetImage(from, s.shownPixmap, 0, 0, static_cast<unsigned>(s.windowWidth),
                     static_cast<unsigned>(s.windowHeight), AllPlanes, ZPixmap);
  };
  XImage* got = nullptr;
  if (!asAnotherClient) {
    got = grab(s.display);
  } else if (Display* other = XOpenDisplay(DisplayString(s.display))) {
    // Another client may ask before the picture has come in: refused then.
    if (!ServerTook(other, [&] { return (got = grab(other)) != nullptr; }) && got) {
      XDestroyImage(got);
      got = nullptr;
    }
    XCloseDisplay(other);
  }
  if (!got) return false;
  width = s.windowWidth;
  height = s.windowHeight;
  argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          0xFF000000u | (static_cast<uint32_t>(XGetPixel(got, x, y)) & 0xFFFFFFu);
  XDestroyImage(got);
  return true;
}

#else

struct X11ServerScaler::State {};
X11ServerScaler::X11ServerScaler(std::unique_ptr<State> state) : mState(std::move(state)) {}
X11ServerScaler::~X11ServerScaler() = default;
std::unique_ptr<X11ServerScaler> X11ServerScaler::Create(SDL_Window*, std::string* why) {
  if (why) *why = "not on X11";
  return nullptr;
}
bool X11ServerScaler::Present(const void*, size_t, int, int, const FrameColours*, const FrameTransform&, int, int,
                              const Region*, std::vector<SDL_Rect>&) {
  return false;
}
bool X11ServerScaler::Read(std::vector<uint32_t>&, int&, int&, bool) { return false; }

#endif

}  // namespace Plix
