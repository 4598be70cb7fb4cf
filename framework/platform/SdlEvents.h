#pragma once
// Translation of SDL events into the window messages the original platform
// sends for the same input: ids, wParam/lParam packing, virtual keys from
// one frozen table, Alt combinations as system keys, double clicks, wheel
// deltas in multiples of 120, text as 16-bit character messages and the
// character messages SDL sends no text for (Backspace, Tab, Enter, Escape,
// Ctrl+letters). Focus, size, move, paint, close and the end of the session
// become their window messages; timer and cursor messages are made by the
// window system's queue and by this translation (WM_SETCURSOR before each
// mouse move).
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/platform/WinMessages.h"

union SDL_Event;

namespace Plix {

class SdlEventTranslator {
public:
  // Finds our window for an SDL window id (null: the event is dropped), the
  // desktop position of its client area, whether SDL gives it the keyboard
  // now, and the keys (SDL scancodes) the keyboard holds down now, as the
  // window system tells them (none where it does not).
  struct Windows {
    std::function<HWND(uint32_t sdlWindowId)> find;
    std::function<POINT(HWND)> clientOrigin;
    std::function<bool(uint32_t sdlWindowId)> holdsKeyboard;
    std::function<std::vector<int>()> keysHeld;
  };

  explicit SdlEventTranslator(Windows windows);

  // Appends the messages for one event. A message for every window of the
  // program carries HWND_BROADCAST.
  void Translate(const SDL_Event& event, std::vector<MSG>& out);
  // Ends a batch of events: a focus loss not followed by a gain in the same
  // batch deactivates the program.
  void EndBatch(std::vector<MSG>& out);

  // The virtual key of an SDL key (keycode, scancode); 0 when it has none.
  static int VirtualKey(int32_t sdlKeycode, int sdlScancode);
  // The set-1 scan code and the extended flag that the original reports.
  static BYTE ScanCode(int sdlScancode, bool* extended);

private:
  WPARAM MouseKeyState() const;
  void Char(HWND hwnd, uint32_t unit, std::vector<MSG>& out);
  // The window a key or text is for: SDL's, or where SDL names none (it
  // lost track of the focus while the compositor still sends the keys), the
  // window of ours that last had the keyboard.
  uint32_t KeyboardWindow(uint32_t sdlWindowId) const;
  // Keys reaching the program, or pointer input reaching the window SDL
  // gives the keyboard, show the program has the focus, whatever SDL last
  // said (a window dragged by its title bar under Wayland is told of the
  // loss and never of the gain): a program we deactivated becomes active
  // again, before that input.
  void Regain(uint32_t sdlWindowId, bool keyboard, std::vector<MSG>& out);

  Windows mWindows;
  uint16_t mMods = 0;        // SDL modifier state after the last key event
  uint32_t mButtons = 0;     // SDL button mask
  LPARAM mLastKeyLParam = 1;
  bool mAppActive = false;
  bool mLostPending = false;
  bool mDeactivated = false;      // WM_ACTIVATEAPP 0 sent, no activation since
  uint32_t mKeyboardWindow = 0;  // SDL id of our window that last had the keyboard
  // The keys down as the focus came, not let go since: held, not pressed
  // (their key messages say they were down).
  std::vector<int> mHeldAtFocus;
};

}  // namespace Plix
