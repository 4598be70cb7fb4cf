#include "framework/platform/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/keysym.h>
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <wayland-client.h>
#endif
#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "framework/platform/DDraw.h"
#include "framework/platform/EmulatedDisplay.h"
#include "framework/platform/QuietStderr.h"
#include "framework/platform/QuitSignals.h"
#include "framework/platform/SdlEvents.h"
#include "framework/platform/WaylandProbe.h"
#include "framework/platform/WindowSystem.h"
#include "framework/platform/X11Activate.h"

namespace Plix {

namespace {

std::mutex gWindowsLock;
std::set<SdlWindow*> gWindows;

std::string gVideoError;

std::string NoDisplay(const std::string& detail) {
  const char* display = std::getenv("DISPLAY");
  std::string text = display && *display ? std::string("No display could be opened at DISPLAY=") + display
                                         : std::string("No display could be opened: DISPLAY is not set");
  if (!detail.empty()) text += " (" + detail + ")";
  return text + ".";
}


uint32_t SdlFormat(FrameLayout layout) {
  switch (layout) {
    case FrameLayout::R5G6B5: return SDL_PIXELFORMAT_RGB565;
    case FrameLayout::X1R5G5B5: return SDL_PIXELFORMAT_RGB555;
    default: return SDL_PIXELFORMAT_RGB888;
  }
}

// Whether an OpenGL renderer's driver is a software rasteriser. Its context
// is the current one right after the renderer was made.
bool RendersInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  const std::string text(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (text.find(soft) != std::string::npos) return true;
  return false;
}

// Whether a window system gives windows an image of their own to present
// into. Wayland's has none: SDL backs the window's surface with a renderer's
// texture instead.
bool WindowImageOfItsOwn() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "wayland") != 0;
}

bool Set(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v && std::strcmp(v, "0") != 0;
}

// Whether a graphics card can draw for the window, decided without loading
// an OpenGL driver: where there is none, Mesa's rasterises on the processor
// (llvmpipe), and once loaded its libraries and threads stay though the
// renderer is refused. A card needs a device of the kernel's graphics
// drivers and, on X11, a server that lets clients draw on it directly (DRI3,
// DRI2 or NVIDIA's own; Xvfb and remote servers offer neither).
bool GraphicsCardUsable(SDL_Window* window) {
  if (Set("LIBGL_ALWAYS_SOFTWARE")) return false;
  const char* gallium = std::getenv("GALLIUM_DRIVER");
  if (gallium && (std::strcmp(gallium, "llvmpipe") == 0 || std::strcmp(gallium, "softpipe") == 0)) return false;
  bool device = access("/dev/nvidiactl", F_OK) == 0;
  if (DIR* dri = opendir("/dev/dri")) {
    while (const dirent* e = readdir(dri))
      if (std::strncmp(e->d_name, "card", 4) == 0 || std::strncmp(e->d_name, "renderD", 7) == 0) device = true;
    closedir(dri);
  }
  if (!device) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    int opcode = 0, event = 0, error = 0;
    for (const char* direct : {"DRI3", "DRI2", "NV-GLX"})
      if (XQueryExtension(info.info.x11.display, direct, &opcode, &event, &error)) return true;
    return false;
  }
#else
  (void)window;
#endif
  return true;
}

// The X server's idea of the window's size: without a window manager a
// full-screen request is never granted, yet SDL reports the desktop's size.
bool X11ClientSize(SDL_Window* window, int* width, int* height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0)
    return false;
  *width = a.width;
  *height = a.height;
  return true;
#else
  return false;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The Linux input code of an SDL key: its set-1 scan code, but for Pause
// and the keys the set reaches through an escape; 0 for none.
int LinuxKeyCode(int scancode) {
  if (scancode == SDL_SCANCODE_PAUSE) return 119;
  bool escaped = false;
  const int code = SdlEventTranslator::ScanCode(scancode, &escaped);
  if (!escaped) return code;
  static constexpr struct {
    int set1, evdev;
  } kEscaped[] = {{0x1C, 96},  {0x1D, 97},  {0x35, 98},  {0x37, 99},  {0x38, 100}, {0x45, 69},  {0x47, 102},
                  {0x48, 103}, {0x49, 104}, {0x4B, 105}, {0x4D, 106}, {0x4F, 107}, {0x50, 108}, {0x51, 109},
                  {0x52, 110}, {0x53, 111}, {0x5B, 125}, {0x5C, 126}, {0x5D, 127}};
  for (const auto& e : kEscaped)
    if (e.set1 == code) return e.evdev;
  return 0;
}

// The X11 connection behind SDL's windows, when that is the driver, asked
// of a live window (SDL keeps one connection for all of them).
Display* X11Display() {
  std::lock_guard<std::mutex> lock(gWindowsLock);
  if (gWindows.empty() || !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo((*gWindows.begin())->Native(), &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}
#endif

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
// The Wayland connection behind SDL's windows, as X11Display.
wl_display* WaylandDisplay() {
  std::lock_guard<std::mutex> lock(gWindowsLock);
  if (gWindows.empty() || !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo((*gWindows.begin())->Native(), &info) || info.subsystem != SDL_SYSWM_WAYLAND)
    return nullptr;
  return info.info.wl.display;
}
#endif

}  // namespace

bool WindowSystemLost() {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  wl_display* display = WaylandDisplay();
  if (!display) return false;
  if (wl_display_get_error(display) != 0) return true;
  // The compositor closed its end: what is left to read is all there is.
  pollfd connection{wl_display_get_fd(display), POLLIN, 0};
  return poll(&connection, 1, 0) > 0 && (connection.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
  return false;
#endif
}

void FlushWindowRequests(_XDisplay* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
  // XFlush, reads and all: what the connection read in as it wrote reaches
  // Xlib's queue only through them, and the wait looks there and at the
  // socket.
  XFlush(display);
#else
  (void)display;
#endif
}

int WindowInputPending() {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = X11Display();
  if (!display) return -1;
  if (XEventsQueued(display, QueuedAlready) > 0) return 1;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return poll(&connection, 1, 0) > 0 ? 1 : 0;
#else
  return -1;
#endif
}

std::vector<int> KeysHeldDown() {
  std::vector<int> held;
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = X11Display();
  // X keycodes are the Linux input codes plus 8 on every X server of today
  // (evdev's: Xorg, Xwayland, Xvfb); where they are not, none is told.
  if (!display || XKeysymToKeycode(display, XK_Escape) != 1 + 8 || XKeysymToKeycode(display, XK_Up) != 103 + 8)
    return held;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const int keycode = LinuxKeyCode(scancode) + 8;
    if (keycode > 8 && keycode < 256 && (keys[keycode / 8] & (1 << (keycode % 8))) != 0) held.push_back(scancode);
  }
#endif
  return held;
}

int WaitForWindowInput(uint32_t timeoutMs) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  // Not through SDL's wait, which pumps again inside itself: a pump after
  // the compositor went away may never return (see WindowSystemLost). What
  // SDL read is dispatched by its pump, so the socket is all there is.
  if (wl_display* wayland = WaylandDisplay()) {
    if (wl_display_flush(wayland) < 0 && errno != EAGAIN) return 1;
    pollfd connection{wl_display_get_fd(wayland), POLLIN, 0};
    return poll(&connection, 1, static_cast<int>(timeoutMs)) != 0 ? 1 : 0;
  }
#endif
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = X11Display();
  if (!display) return -1;
  // Requests still in the buffer go out before the wait.
  FlushWindowRequests(display);
  if (XEventsQueued(display, QueuedAlready) > 0) return 1;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return poll(&connection, 1, static_cast<int>(timeoutMs)) > 0 ? 1 : 0;
#else
  (void)timeoutMs;
  return -1;
#endif
}

void UseWindowImages() {
  // Where the system has no such image (Wayland), SDL's renderer texture
  // behind the surface is the only way to the screen, drawing on the
  // processor or not.
  if (WindowImageOfItsOwn()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

namespace {

// The drivers SDL's video start-up tries, in order: those its hint lists,
// or its own order, X11 before Wayland.
std::vector<std::string> VideoDriverOrder() {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!hint || !*hint) return {"x11", "wayland"};
  std::vector<std::string> order;
  std::string list(hint);
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) order.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return order;
}

// SDL's Wayland driver dies in its start-up on a compositor that offers no
// input seat, so such a display is taken off SDL's list before it starts.
// False, with the reason, when nothing is left to try; `seatless` receives
// the sentence that says why Wayland was not tried.
bool KeepOffSeatlessWayland(std::string* error, std::string* seatless) {
  std::vector<std::string> order = VideoDriverOrder();
  auto wayland = std::find_if(order.begin(), order.end(),
                              [](const std::string& d) { return strcasecmp(d.c_str(), "wayland") == 0; });
  if (wayland == order.end()) return true;
  WaylandSeat seat;
  {
    // libwayland complains of a missing runtime folder as SDL's start does.
    QuietStderr quiet;
    seat = ProbeWaylandSeat();
  }
  if (seat != WaylandSeat::Missing) return true;
  const std::string why = "offers no input seat, without which SDL's video cannot start";
  const bool first = wayland == order.begin();
  order.erase(wayland);
  if (order.empty()) {
    *error = "No display could be opened at " + WaylandDisplayName() + " (its compositor " + why + ").";
    return false;
  }
  std::string rest;
  for (const std::string& d : order) rest += (rest.empty() ? "" : ",") + d;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, rest.c_str(), SDL_HINT_OVERRIDE);
  *seatless = "The Wayland display at " + WaylandDisplayName() + " " + why;
  if (first) std::fprintf(stderr, "%s: trying %s instead.\n", seatless->c_str(), rest.c_str());
  return true;
}

}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's own handler of a lost X connection (the server ended, the window
// killed by the window system) calls exit() from wherever the main thread
// was in the connection; it never returns, nor does this one, which ends
// the session as a lost Wayland connection does, with its saves.
static int OnDisplayLost(Display*) {
  std::fprintf(stderr, "The connection to the display was lost: the program ends.\n");
  EndSessionNow(0);
}
#endif

bool StartVideo(std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  std::string seatless;
  if (!KeepOffSeatlessWayland(&gVideoError, &seatless)) {
    if (error) *error = gVideoError;
    return false;
  }
  bool started;
  {
    // A frame's changed parts for the X server (see X11ServerScaler) fit
    // Xlib's buffer whole: sent in one write a frame, not one each.
    setenv("XLIBBUFFERSIZE", "256", 0);
    QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (started) {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetIOErrorHandler(OnDisplayLost);
#endif
    UseWindowImages();
    // Without a display SDL may still start a driver that shows nothing
    // anywhere (a console one); only a driver asked for by name counts then.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool windowing = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    if (windowing || (asked && *asked)) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gVideoError = NoDisplay(std::string("only the \"") + (driver ? driver : "") + "\" video driver started");
  } else {
    gVideoError = NoDisplay(SDL_GetError());
  }
  if (!seatless.empty()) gVideoError += " " + seatless + ".";
  if (error) *error = gVideoError;
  return false;
}

const std::string& VideoStartError() { return gVideoError; }

FrameTransform FrameTransform::Fit(int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
  FrameTransform t;
  t.frameWidth = frameWidth;
  t.frameHeight = frameHeight;
  if (windowWidth <= 0 || windowHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) return t;
  // The larger scale that fits both ways, in integers so that drawing and
  // mapping round alike.
  const int64_t byWidth = static_cast<int64_t>(windowWidth) * frameHeight;
  const int64_t byHeight = static_cast<int64_t>(windowHeight) * frameWidth;
  if (byWidth <= byHeight) {
    t.width = windowWidth;
    t.height = static_cast<int>(byWidth / frameWidth);
  } else {
    t.width = static_cast<int>(byHeight / frameHeight);
    t.height = windowHeight;
  }
  t.x = (windowWidth - t.width) / 2;
  t.y = (windowHeight - t.height) / 2;
  return t;
}

POINT FrameTransform::ToFrame(POINT window) const {
  if (width <= 0 || height <= 0) return window;
  auto map = [](LONG v, int origin, int size, int frame) {
    const int64_t d = static_cast<int64_t>(v) - origin;
    // Floor division: a pixel left of the picture maps left of the frame.
    const int64_t n = d * frame;
    return static_cast<LONG>(n >= 0 ? n / size : -((-n + size - 1) / size));
  };
  return POINT{map(window.x, x, width, frameWidth), map(window.y, y, height, frameHeight)};
}

std::unique_ptr<SdlWindow> SdlWindow::Create(const SdlWindowDesc& desc, std::string* error) {
  if (!StartVideo(error)) return nullptr;
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (desc.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int x = desc.x < 0 ? SDL_WINDOWPOS_CENTERED : desc.x;
  int y = desc.y < 0 ? SDL_WINDOWPOS_CENTERED : desc.y;
  int width = desc.width, height = desc.height;
  SDL_DisplayMode desktop;
  if (desc.fullScreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    // Made at the desktop's size, so that it covers the desktop even where
    // nobody grants the full-screen request (no window manager).
    flags |= SDL_WINDOW_BORDERLESS;
    x = 0;
    y = 0;
    width = desktop.w;
    height = desktop.h;
  }
  // Without an image of its own the window is presented through a renderer,
  // OpenGL's where there is one: made for it at once, since SDL would make
  // the native window again for the renderer, and a window system may not
  // survive that on a shown window (Wayland's decorations).
  if (!WindowImageOfItsOwn()) w->mWindow = SDL_CreateWindow(desc.title.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
  if (!w->mWindow) w->mWindow = SDL_CreateWindow(desc.title.c_str(), x, y, width, height, flags);
  if (!w->mWindow) {
    if (error) *error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  w->mTitle = desc.title;
  w->mOwnerThread = std::this_thread::get_id();
  SDL_GetWindowPosition(w->mWindow, &w->mX, &w->mY);
  w->SyncSize();
  {
    std::lock_guard<std::mutex> lock(gWindowsLock);
    gWindows.insert(w.get());
  }
  if (desc.visible) w->Show();
  return w;
}

SdlWindow::~SdlWindow() {
  {
    std::lock_guard<std::mutex> lock(gWindowsLock);
    gWindows.erase(this);
  }
  mServerScaler.reset();  // its resources before the window's
  if (mTexture) SDL_DestroyTexture(mTexture);
  if (mRenderer) SDL_DestroyRenderer(mRenderer);
  if (mWindow) SDL_DestroyWindow(mWindow);
}

SdlWindow* SdlWindow::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::mutex> lock(gWindowsLock);
  auto it = gWindows.find(static_cast<SdlWindow*>(hwnd));
  return it == gWindows.end() ? nullptr : *it;
}

SdlWindow* SdlWindow::FromWindowId(uint32_t sdlWindowId) {
  std::lock_guard<std::mutex> lock(gWindowsLock);
  for (SdlWindow* w : gWindows) {
    if (SDL_GetWindowID(w->mWindow) == sdlWindowId) return w;
  }
  return nullptr;
}

uint32_t SdlWindow::WindowId() const { return SDL_GetWindowID(mWindow); }

void SdlWindow::Show() {
  // SDL waits for the window system to have mapped it.
  const WindowSystemWait wait;
  // One the manager keeps unmapped (minimised, on another desktop) stays
  // so: SDL would wait for a map the manager may never make.
  if (X11HeldUnmapped(mWindow)) {
    mVisible = true;
    return;
  }
  // The presenter first: SDL may make the window anew for a renderer, and
  // a window manager would place a new one anew, where its frame would
  // stand where the client area was asked to.
  EnsurePresenter();
  SDL_ShowWindow(mWindow);
  mVisible = true;
  SyncSize();
}

void SdlWindow::Hide() {
  // SDL waits for the window system to have unmapped it: a frozen display
  // server holds the close here, a wait for the window system too.
  const WindowSystemWait wait;
  if (!WindowImageOfItsOwn() && mVisible && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN)) {
    // A compositor (weston) keeps a full-screen window's black backdrop over
    // the desktop after the window is unmapped, hiding any box shown next:
    // out of full screen first, taken with a frame, then unmapped.
    SDL_SetWindowFullscreen(mWindow, 0);
    if (mUseSurface) {
      if (SDL_GetWindowSurface(mWindow)) SDL_UpdateWindowSurface(mWindow);
    } else if (mRenderer) {
      DrawLastFrame();
      SDL_RenderPresent(mRenderer);
    }
  }
  SDL_HideWindow(mWindow);
  mVisible = false;
}

void SdlWindow::SetTitle(const std::string& title) {
  mTitle = title;
  SDL_SetWindowTitle(mWindow, title.c_str());
}

void SdlWindow::Move(int x, int y) {
  SDL_SetWindowPosition(mWindow, x, y);
  mX = x;
  mY = y;
}

void SdlWindow::SetClientSize(int width, int height) {
  SDL_SetWindowSize(mWindow, width, height);
  mWidth = width;
  mHeight = height;
}

void SdlWindow::Reshape(const SdlWindowDesc& desc) {
  if (desc.fullScreen) {
    // As a window made full screen: the desktop's size without a frame,
    // covering the desktop even where nobody grants the request.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
      SDL_SetWindowBordered(mWindow, SDL_FALSE);
      SDL_SetWindowPosition(mWindow, 0, 0);
      SDL_SetWindowSize(mWindow, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(mWindow, 0);
    SDL_SetWindowBordered(mWindow, SDL_TRUE);
    SDL_SetWindowSize(mWindow, desc.width, desc.height);
    SDL_SetWindowPosition(mWindow, desc.x < 0 ? SDL_WINDOWPOS_CENTERED : desc.x,
                          desc.y < 0 ? SDL_WINDOWPOS_CENTERED : desc.y);
  }
  SDL_GetWindowPosition(mWindow, &mX, &mY);
  SyncSize();
}

RECT SdlWindow::GetClientRect() const { return RECT{0, 0, mWidth, mHeight}; }

POINT SdlWindow::ClientToScreen(POINT p) const { return POINT{p.x + mX, p.y + mY}; }

POINT SdlWindow::ScreenToClient(POINT p) const { return POINT{p.x - mX, p.y - mY}; }

RECT SdlWindow::FrameMargins() const {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right) != 0) return RECT{0, 0, 0, 0};
  return RECT{left, top, right, bottom};
}

void SdlWindow::OnMoved(int x, int y) {
  mX = x;
  mY = y;
}

void SdlWindow::OnResized(int width, int height) {
  mWidth = width;
  mHeight = height;
  // The event carries SDL's idea; the window system's wins.
  SyncSize();
}

void SdlWindow::SyncSize() {
  int width = 0, height = 0;
  if (!X11ClientSize(mWindow, &width, &height)) SDL_GetWindowSize(mWindow, &width, &height);
  if (width > 0 && height > 0) {
    mWidth = width;
    mHeight = height;
  }
}

FrameTransform SdlWindow::Transform() const {
  if (mFrameWidth <= 0 || mFrameHeight <= 0) return FrameTransform::Fit(mWidth, mHeight, mWidth, mHeight);
  return FrameTransform::Fit(mWidth, mHeight, mFrameWidth, mFrameHeight);
}

bool SdlWindow::EnsurePresenter() {
  if (mRenderer || mUseSurface) return true;
  // An accelerated renderer scales on the graphics card. Without one (or
  // when software drawing is asked for) SDL's software renderer would only
  // copy each frame once more on its way into the window's own surface:
  // frames go there directly instead, without a renderer.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((!asked || SDL_strcasecmp(asked, "software") != 0) && GraphicsCardUsable(mWindow))
    mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED);
  // A graphics library that rasterises on the processor itself (Mesa's
  // llvmpipe where the card is not usable after all) calls itself
  // accelerated, yet costs many times the plain copy, and threads and memory
  // besides.
  if (mRenderer && RendersInSoftware(mRenderer)) {
    SDL_DestroyRenderer(mRenderer);
    mRenderer = nullptr;
  }
  if (mRenderer) return true;
  // The window's surface (see UseWindowImages).
  mUseSurface = SDL_GetWindowSurface(mWindow) != nullptr;
  if (mUseSurface) return true;
  mPresentError = std::string("no window surface: ") + SDL_GetError();
  mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!mRenderer) mPresentError += std::string("; no renderer: ") + SDL_GetError();
  return mRenderer != nullptr;
}

std::string SdlWindow::PresenterName() const {
  if (mUseSurface) return mServerShown ? "X server" : "window surface";
  SDL_RendererInfo info{};
  return mRenderer && SDL_GetRendererInfo(mRenderer, &info) == 0 ? std::string("renderer ") + info.name : "none";
}

void SdlWindow::DrawLastFrame() {
  SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
  // A frame drawn over the whole output covers it all: no clearing first.
  int outputWidth = 0, outputHeight = 0;
  const FrameTransform t = Transform();
  const bool covers = mTexture && SDL_GetRendererOutputSize(mRenderer, &outputWidth, &outputHeight) == 0 &&
                      t.x == 0 && t.y == 0 && outputWidth == t.width && outputHeight == t.height;
  if (!covers) SDL_RenderClear(mRenderer);
  if (!mTexture) return;
  // Into the rectangle the mouse mapping uses. The output can be larger
  // than the window really is (SDL believing in a full screen it was not
  // given); the rectangle stays inside the real window.
  const SDL_Rect dest{t.x, t.y, t.width, t.height};
  SDL_RenderCopy(mRenderer, mTexture, nullptr, &dest);
}

std::vector<uint32_t> SdlColours16(uint32_t from, uint32_t to, bool scaled) {
  // Every 16-bit colour once, converted by the very blit SDL would present
  // a frame with (its scaled and unscaled blits convert apart).
  std::vector<uint16_t> all(65536);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
  const int side = scaled ? 512 : 256;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(all.data(), 256, 256, 16, 512, from);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, to);
  std::vector<uint32_t> table;
  if (src && dst) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_Rect d{0, 0, side, side};
    if ((scaled ? SDL_BlitScaled(src, nullptr, dst, &d) : SDL_BlitSurface(src, nullptr, dst, &d)) == 0) {
      table.resize(65536);
      const int step = side / 256;
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
          table[static_cast<size_t>(y) * 256 + x] = reinterpret_cast<const uint32_t*>(
              static_cast<const uint8_t*>(dst->pixels) + static_cast<size_t>(y * step) * dst->pitch)[x * step];
    }
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  return table;
}

const FrameColours* SdlWindow::Colours16(uint32_t from, uint32_t to, bool scaled) {
  if (mColours.from != from || mColours.to != to || mColours.scaled != scaled || mColours.table.all.empty())
    mColours = Colours{from, to, scaled, FrameColours::Of(SdlColours16(from, to, scaled))};
  return mColours.table.all.empty() ? nullptr : &mColours.table;
}

std::vector<RECT> SdlWindow::ShownRects() const {
  std::vector<RECT> rects;
  for (const SDL_Rect& r : mShownRects) rects.push_back(RECT{r.x, r.y, r.x + r.w, r.y + r.h});
  return rects;
}

bool SdlWindow::PresentToSurface(const void* pixels, int pitch, int width, int height, uint32_t format,
                                 const Region* parts) {
  SDL_Surface* target = SDL_GetWindowSurface(mWindow);
  if (!target) return false;
  // The same rectangle, black around and scaling as the software renderer.
  const FrameTransform t = Transform();
  const Shown now{target, target->w, target->h, t.x, t.y, t.width, t.height, width, height, format};
  const bool unscaled = t.width == width && t.height == height;
  const uint32_t targetFormat = target->format->format;
  const bool direct = targetFormat == format && !SDL_MUSTLOCK(target);
  // Our scaler draws SDL's picture, faster, and any part of it alone: into
  // a 32-bit surface, from a frame of its format or of 16 bits.
  const FrameColours* colours16 = nullptr;
  bool ownScaler = direct && SDL_BYTESPERPIXEL(format) == 4;
  if (!SDL_MUSTLOCK(target) && SDL_BYTESPERPIXEL(targetFormat) == 4 && !SDL_ISPIXELFORMAT_ALPHA(targetFormat) &&
      (format == SDL_PIXELFORMAT_RGB565 || format == SDL_PIXELFORMAT_RGB555)) {
    colours16 = Colours16(format, targetFormat, !unscaled);
    ownScaler = colours16 != nullptr;
  }
  const bool copy = unscaled && direct;
  if (ownScaler && targetFormat == SDL_PIXELFORMAT_RGB888) {
    if (!mServerScalerTried) {
      mServerScalerTried = true;
      mServerScaler = X11ServerScaler::Create(mWindow);
    }
    if (mServerScaler) {
      mShown = Shown{};
      if (mServerScaler->Present(pixels, static_cast<size_t>(pitch), width, height, colours16, t, target->w,
                                 target->h, mServerShown ? parts : nullptr, mShownRects)) {
        mServerShown = true;
        return true;
      }
      // Refused: SDL's surface from now on, whole.
      mServerScaler.reset();
      parts = nullptr;
    }
  }
  mServerShown = false;
  const bool partial = parts && now == mShown && (copy || ownScaler);
  mShown = Shown{};
  const auto* from = static_cast<const uint8_t*>(pixels);
  auto* to = static_cast<uint8_t*>(target->pixels);
  const int bytes = SDL_BYTESPERPIXEL(format);
  const RECT window{0, 0, target->w, target->h};
  // A frame rectangle copied or scaled into the surface; the window
  // rectangle it took.
  auto put = [&](const RECT& part) {
    RECT out = copy ? part : mScaler.Reach(part);
    out = RECT{std::max(out.left + t.x, window.left), std::max(out.top + t.y, window.top),
               std::min(out.right + t.x, window.right), std::min(out.bottom + t.y, window.bottom)};
    if (out.left >= out.right || out.top >= out.bottom) return SDL_Rect{0, 0, 0, 0};
    if (copy) {
      for (int y = out.top; y < out.bottom; ++y)
        std::memcpy(to + static_cast<size_t>(y) * target->pitch + static_cast<size_t>(out.left) * bytes,
                    from + static_cast<size_t>(y - t.y) * pitch + static_cast<size_t>(out.left - t.x) * bytes,
                    static_cast<size_t>(out.right - out.left) * bytes);
    } else {
      // Only what the scaler wrote changed on the screen.
      auto* origin = reinterpret_cast<uint32_t*>(to + static_cast<ptrdiff_t>(t.y) * target->pitch) + t.x;
      const RECT written =
          mScaler.ScalePart(pixels, static_cast<size_t>(pitch), origin, static_cast<size_t>(target->pitch),
                            RECT{out.left - t.x, out.top - t.y, out.right - t.x, out.bottom - t.y}, colours16);
      out = RECT{written.left + t.x, written.top + t.y, written.right + t.x, written.bottom + t.y};
    }
    return SDL_Rect{out.left, out.top, out.right - out.left, out.bottom - out.top};
  };
  if (!copy && ownScaler) mScaler.SetSizes(width, height, t.width, t.height);
  if (partial) {
    mShownRects.clear();
    for (const Rect& part : parts->Rects()) {
      const SDL_Rect r = put(RECT{part.mX, part.mY, part.mX + part.mWidth, part.mY + part.mHeight});
      if (r.w > 0 && r.h > 0) mShownRects.push_back(r);
    }
    if (!mShownRects.empty() &&
        SDL_UpdateWindowSurfaceRects(mWindow, mShownRects.data(), static_cast<int>(mShownRects.size())) != 0)
      return false;
    mShown = now;
    return true;
  }
  const bool covers = t.x == 0 && t.y == 0 && target->w == t.width && target->h == t.height;
  if (!covers && SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0)) != 0) return false;
  bool ok = true;
  if (copy || ownScaler) {
    // The usual case: rows copied straight or scaled by us, clipped to the
    // surface.
    put(RECT{0, 0, width, height});
  } else {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(pixels), width, height,
                                                            SDL_BITSPERPIXEL(format), pitch, format);
    if (!frame) return false;
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_Rect dest{t.x, t.y, t.width, t.height};
    ok = (unscaled ? SDL_BlitSurface(frame, nullptr, target, &dest) : SDL_BlitScaled(frame, nullptr, target, &dest)) ==
         0;
    SDL_FreeSurface(frame);
  }
  mShownRects.assign(1, SDL_Rect{0, 0, target->w, target->h});
  ok = SDL_UpdateWindowSurface(mWindow) == 0 && ok;
  if (ok) mShown = now;
  return ok;
}

bool SdlWindow::PresentFrame(const void* pixels, int pitch, int width, int height, FrameLayout layout,
                             const Region* parts) {
  if (!IsOwnerThread() || width <= 0 || height <= 0) return false;
  if (!EnsurePresenter()) return false;
  SDL_ClearError();
  bool ok;
  {
    // A frozen display server holds the present (a flush, a swap waiting
    // for its frame): a wait for the window system too.
    const WindowSystemWait wait;
    ok = ShowFrame(pixels, pitch, width, height, layout, parts);
  }
  if (ok) {
    mPresentError.clear();
  } else {
    const char* why = SDL_GetError();
    mPresentError = why && *why ? why : "SDL gave no reason";
  }
  return ok;
}

bool SdlWindow::ShowFrame(const void* pixels, int pitch, int width, int height, FrameLayout layout,
                          const Region* parts) {
  const uint32_t format = SdlFormat(layout);
  if (mUseSurface) {
    mFrameWidth = width;
    mFrameHeight = height;
    return PresentToSurface(pixels, pitch, width, height, format, parts);
  }
  if (!mTexture || mFrameWidth != width || mFrameHeight != height || mTextureFormat != format) {
    if (mTexture) SDL_DestroyTexture(mTexture);
    mTexture = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!mTexture) return false;
    mFrameWidth = width;
    mFrameHeight = height;
    mTextureFormat = format;
  }
  if (SDL_UpdateTexture(mTexture, nullptr, pixels, pitch) != 0) return false;
  DrawLastFrame();
  SDL_RenderPresent(mRenderer);
  return true;
}

bool SdlWindow::ReadPresentedPixels(std::vector<uint32_t>& argb, int& width, int& height) {
  if (!IsOwnerThread() || !EnsurePresenter()) return false;
  if (mServerShown) return mServerScaler->Read(argb, width, height);
  if (mUseSurface) {
    SDL_Surface* shown = SDL_GetWindowSurface(mWindow);
    if (!shown || shown->w <= 0 || shown->h <= 0) return false;
    width = shown->w;
    height = shown->h;
    argb.assign(static_cast<size_t>(width) * height, 0);
    return SDL_ConvertPixels(width, height, shown->format->format, shown->pixels, shown->pitch,
                             SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) == 0;
  }
  // The back buffer is undefined after a present: draw the frame again.
  DrawLastFrame();
  if (SDL_GetRendererOutputSize(mRenderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
  argb.assign(static_cast<size_t>(width) * height, 0);
  return SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) == 0;
}

int GetSystemMetrics(int index) {
  const EmulatedDisplay& d = EmulatedDisplay::Get();
  switch (index) {
    case SM_CXSCREEN: return d.DesktopWidth();
    case SM_CYSCREEN: return d.DesktopHeight();
    // The largest client area a framed window can have: the work area.
    case SM_CXFULLSCREEN: {
      RECT r;
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
      return r.right - r.left;
    }
    case SM_CYFULLSCREEN: {
      RECT r;
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
      return r.bottom - r.top;
    }
    default: return 0;
  }
}

bool ClientToScreen(HWND hwnd, POINT* point) {
  if (!point) return false;
  if (SdlWindow* w = SdlWindow::FromHandle(hwnd)) {
    *point = w->ClientToScreen(*point);
    return true;
  }
  // A window of another backend (tests) is placed by the window table.
  POINT origin;
  if (!GetWindowClientOrigin(hwnd, &origin)) return false;
  *point = POINT{point->x + origin.x, point->y + origin.y};
  return true;
}

bool ScreenToClient(HWND hwnd, POINT* point) {
  if (!point) return false;
  if (SdlWindow* w = SdlWindow::FromHandle(hwnd)) {
    *point = w->ScreenToClient(*point);
    return true;
  }
  POINT origin;
  if (!GetWindowClientOrigin(hwnd, &origin)) return false;
  *point = POINT{point->x - origin.x, point->y - origin.y};
  return true;
}

}  // namespace Plix

// SDL's video drivers (X11, D-Bus, the GL loaders) keep allocations for the
// life of the process; the leak checker of the test build is told so.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libSDL2-2.0.so\n";
}
