#pragma once
// The program's one kind of top-level window: an SDL window with the
// little the display needs (title, size, position, windowed or full screen,
// shown or hidden) and the presentation of a frame's pixels through an SDL
// renderer, scaled to the window with the aspect kept (letter-boxed).
// Drawing and mouse mapping share one FrameTransform, made from the size
// the window really has (a window asked for full screen may stay smaller
// when no window manager grants it).
//
// The window handle (HWND) of the rest of the framework is the address of
// an SdlWindow; FromHandle turns it back and refuses stale handles. Message
// translation (SDL events -> window messages) is layered on top of this
// class by the application shell; it reports moves and resizes back through
// OnMoved and OnResized, and finds a window by its SDL id with FromWindowId.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/FrameScaler.h"
#include "framework/platform/Region.h"
#include "framework/platform/WinTypes.h"
#include "framework/platform/X11ServerScaler.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct _XDisplay;  // Xlib's Display

namespace Plix {

struct SdlWindowDesc {
  std::string title;
  // Position of the client area on the desktop; -1 centres it.
  int x = -1;
  int y = -1;
  int width = 800;
  int height = 600;
  bool fullScreen = false;
  bool visible = false;
};

// Where a frame of frameWidth x frameHeight is drawn in a window: scaled to
// fit with its aspect kept, centred, black around.
struct FrameTransform {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int frameWidth = 0;
  int frameHeight = 0;

  static FrameTransform Fit(int windowWidth, int windowHeight, int frameWidth, int frameHeight);
  // A window pixel to the frame pixel drawn there (outside the drawn
  // rectangle: beyond the frame's edges, as the original reports them).
  POINT ToFrame(POINT window) const;
};

// Pixel layouts a frame can be handed over in.
enum class FrameLayout { X8R8G8B8, R5G6B5, X1R5G5B5 };

// The 32-bit colour (SDL format `to`) SDL's scaled or unscaled blit makes
// of each of the 65536 colours of the 16-bit SDL format `from`; empty when
// SDL cannot say.
std::vector<uint32_t> SdlColours16(uint32_t from, uint32_t to, bool scaled);

class SdlWindow {
public:
  // Null (with `error` set) when SDL's video cannot start or the window
  // cannot be made. Must be called on the thread that will present.
  static std::unique_ptr<SdlWindow> Create(const SdlWindowDesc& desc, std::string* error = nullptr);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  HWND Handle() { return this; }
  // The live window behind a handle, or null.
  static SdlWindow* FromHandle(HWND hwnd);
  static SdlWindow* FromWindowId(uint32_t sdlWindowId);

  void Show();
  // Under Wayland a full-screen window leaves full screen as it hides.
  void Hide();
  bool IsVisible() const { return mVisible; }
  void SetTitle(const std::string& title);
  const std::string& Title() const { return mTitle; }
  void Move(int x, int y);
  void SetClientSize(int width, int height);
  // Windowed (framed, desc's place and size) or full screen (the desktop),
  // on this same window; title and visibility stay.
  void Reshape(const SdlWindowDesc& desc);

  int ClientWidth() const { return mWidth; }
  int ClientHeight() const { return mHeight; }
  RECT GetClientRect() const;
  // Client coordinates to desktop coordinates.
  POINT ClientToScreen(POINT p) const;
  POINT ScreenToClient(POINT p) const;

  // The frame the window manager put around the window (title bar
  // included): left, top, right and bottom sizes, as SDL last heard them.
  // Zeros where there is none (yet).
  RECT FrameMargins() const;
  // Told by the event translation when the system moved or resized it.
  void OnMoved(int x, int y);
  void OnResized(int width, int height);
  // Reads the size the window really has from the window system (which
  // can differ from what SDL was asked for) and keeps it.
  void SyncSize();
  // The transform of the last presented frame at the window's real size
  // (identity-sized before the first frame).
  FrameTransform Transform() const;
  // A client position to the position in the frame shown there.
  POINT ClientToFrame(POINT client) const { return Transform().ToFrame(client); }

  SDL_Window* Native() const { return mWindow; }
  uint32_t WindowId() const;
  // Presenting happens only on the thread that made the window.
  bool IsOwnerThread() const { return std::this_thread::get_id() == mOwnerThread; }

  // Shows a frame in Transform()'s rectangle, black around: through a
  // streaming texture of an accelerated renderer on a graphics card, or
  // copied (scaled) into the window's own surface where there is none (a
  // window system without images of its own, Wayland, backs that surface
  // with a renderer's streaming texture). False when not on the
  // owner thread or presenting failed. `parts` (in the frame) name what
  // changed since the last frame; the window's own surface then takes only
  // those, scaled, where the frame stands where it stood (null: the whole
  // frame).
  bool PresentFrame(const void* pixels, int pitch, int width, int height, FrameLayout layout,
                    const Region* parts = nullptr);
  // The window's content as last presented, as 0xAARRGGBB words of the
  // window's output size (for screenshots of the window in tests).
  bool ReadPresentedPixels(std::vector<uint32_t>& argb, int& width, int& height);
  // What presents: "renderer <name>", "window surface", "X server" (see
  // X11ServerScaler), or "none" before the first frame.
  std::string PresenterName() const;
  // Why the last present failed (SDL's words), or empty after a success.
  const std::string& PresentError() const { return mPresentError; }
  // The window rectangles the last present into the window's surface
  // handed to the window system to show anew (the whole window for a
  // whole present).
  std::vector<RECT> ShownRects() const;

private:
  SdlWindow() = default;
  bool EnsurePresenter();
  bool ShowFrame(const void* pixels, int pitch, int width, int height, FrameLayout layout, const Region* parts);
  void DrawLastFrame();
  bool PresentToSurface(const void* pixels, int pitch, int width, int height, uint32_t format,
                        const Region* parts);

  SDL_Window* mWindow = nullptr;
  SDL_Renderer* mRenderer = nullptr;
  SDL_Texture* mTexture = nullptr;
  uint32_t mTextureFormat = 0;
  bool mUseSurface = false;  // frames go into the window's surface
  std::string mPresentError;
  std::vector<SDL_Rect> mShownRects;  // also what SDL is handed
  FrameScaler mScaler;
  // On X11 the server scales frames and shows them, once it was found able
  // to; the window shows what it last presented while mServerShown.
  std::unique_ptr<X11ServerScaler> mServerScaler;
  bool mServerScalerTried = false;
  bool mServerShown = false;
  // The 32-bit colours of every 16-bit one, as SDL's scaled or unscaled
  // blit converts them.
  const FrameColours* Colours16(uint32_t from, uint32_t to, bool scaled);
  struct Colours {
    uint32_t from = 0, to = 0;
    bool scaled = false;
    FrameColours table;
  } mColours;
  // What the window's surface shows: the surface, its size, the frame's
  // place and format. Parts go only onto the same.
  struct Shown {
    const void* surface = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;
    int x = 0, y = 0, width = 0, height = 0, frameWidth = 0, frameHeight = 0;
    uint32_t format = 0;
    bool operator==(const Shown&) const = default;
  } mShown;
  // The size of the last frame.
  int mFrameWidth = 0;
  int mFrameHeight = 0;
  std::string mTitle;
  int mX = 0;
  int mY = 0;
  int mWidth = 0;
  int mHeight = 0;
  bool mVisible = false;
  std::thread::id mOwnerThread;
};

// Input on the window system's connection without a full SDL pump (which
// asks the connection many times over), where the driver is X11; -1 where
// it is not (or before the first window). WindowInputPending: 1 when
// something waits to be pumped, else 0. WaitForWindowInput: waits up to
// timeoutMs for it, on Wayland too; 1 when it came, 0 when the time ran
// out. Main thread.
int WindowInputPending();
int WaitForWindowInput(uint32_t timeoutMs);
// The keys (SDL scancodes) the keyboard holds down now, as the X server
// tells them: SDL forgets a key held as the focus leaves, and where the
// focus comes back it knows only the modifiers. None elsewhere (Wayland
// sends no repeat of a key held before the focus came). Main thread.
std::vector<int> KeysHeldDown();
// Whether the connection to the window system is gone (a Wayland
// compositor that ended): SDL's pump must not be entered again, as it may
// never return from a broken connection. Main thread.
bool WindowSystemLost();
// Hands the requests Xlib holds for the connection to the X server (and
// reads what has come in). Main thread.
void FlushWindowRequests(_XDisplay* display);

// Window surfaces are the window system's own images (shared memory on
// X11), not textures of a renderer SDL would make for them, which would load
// an OpenGL driver (rasterising on the processor where there is no graphics
// card) that stays loaded. Called once SDL's video runs, before any window
// surface is asked for.
void UseWindowImages();

// Starts SDL's video once; false (with the reason, which names the display
// tried) when no display can be opened. The reason stays for VideoStartError.
// A lost X connection then ends the session with the close's saves
// (EndSessionNow, QuitSignals.h), saying so: Xlib's own handler would call
// exit() from wherever the main thread was.
bool StartVideo(std::string* error = nullptr);
const std::string& VideoStartError();

// Window-system queries of the original platform over the window and the
// emulated desktop.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);
// False for a handle that is not a live window (the point is unchanged).
bool ClientToScreen(HWND hwnd, POINT* point);
bool ScreenToClient(HWND hwnd, POINT* point);

}  // namespace Plix
