/*
 * Turns each SDL event into zero or more window messages, appended in order to the caller's list.
 * Key, text, mouse and window events first look up the target window; where there is none they
 * send nothing, though modifier, button and held-key state may still be updated. That state
 * outlives the event: the last key's modifiers and lParam go into later character and mouse
 * messages. Activation is decided across a whole batch: a focus loss is only noted during
 * Translate, may be cancelled by a gain or by input, and becomes a deactivation in EndBatch, so
 * the caller must end every batch with it.
 */
#include "framework/platform/SdlEvents.h"

#include <SDL.h>

#include <algorithm>

#include "framework/platform/Utf8.h"

namespace Plix {

namespace {

// One row of the scan code table. The code alone does not identify a key: Enter and keypad Enter
// are both 0x1C, Pause and Num Lock both 0x45, and only the extended flag tells them apart.
struct ScanEntry {
  SDL_Scancode sdl;
  BYTE code;
  bool extended;
};

// Set-1 scan codes of the keys the original reports in key messages.
constexpr ScanEntry kScanCodes[] = {
    {SDL_SCANCODE_A, 0x1E, false}, {SDL_SCANCODE_B, 0x30, false}, {SDL_SCANCODE_C, 0x2E, false},
    {SDL_SCANCODE_D, 0x20, false}, {SDL_SCANCODE_E, 0x12, false}, {SDL_SCANCODE_F, 0x21, false},
    {SDL_SCANCODE_G, 0x22, false}, {SDL_SCANCODE_H, 0x23, false}, {SDL_SCANCODE_I, 0x17, false},
    {SDL_SCANCODE_J, 0x24, false}, {SDL_SCANCODE_K, 0x25, false}, {SDL_SCANCODE_L, 0x26, false},
    {SDL_SCANCODE_M, 0x32, false}, {SDL_SCANCODE_N, 0x31, false}, {SDL_SCANCODE_O, 0x18, false},
    {SDL_SCANCODE_P, 0x19, false}, {SDL_SCANCODE_Q, 0x10, false}, {SDL_SCANCODE_R, 0x13, false},
    {SDL_SCANCODE_S, 0x1F, false}, {SDL_SCANCODE_T, 0x14, false}, {SDL_SCANCODE_U, 0x16, false},
    {SDL_SCANCODE_V, 0x2F, false}, {SDL_SCANCODE_W, 0x11, false}, {SDL_SCANCODE_X, 0x2D, false},
    {SDL_SCANCODE_Y, 0x15, false}, {SDL_SCANCODE_Z, 0x2C, false}, {SDL_SCANCODE_1, 0x02, false},
    {SDL_SCANCODE_2, 0x03, false}, {SDL_SCANCODE_3, 0x04, false}, {SDL_SCANCODE_4, 0x05, false},
    {SDL_SCANCODE_5, 0x06, false}, {SDL_SCANCODE_6, 0x07, false}, {SDL_SCANCODE_7, 0x08, false},
    {SDL_SCANCODE_8, 0x09, false}, {SDL_SCANCODE_9, 0x0A, false}, {SDL_SCANCODE_0, 0x0B, false},
    {SDL_SCANCODE_RETURN, 0x1C, false}, {SDL_SCANCODE_ESCAPE, 0x01, false}, {SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {SDL_SCANCODE_TAB, 0x0F, false}, {SDL_SCANCODE_SPACE, 0x39, false}, {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false}, {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false}, {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, 0x27, false}, {SDL_SCANCODE_APOSTROPHE, 0x28, false}, {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_COMMA, 0x33, false}, {SDL_SCANCODE_PERIOD, 0x34, false}, {SDL_SCANCODE_SLASH, 0x35, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false}, {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    {SDL_SCANCODE_F1, 0x3B, false}, {SDL_SCANCODE_F2, 0x3C, false}, {SDL_SCANCODE_F3, 0x3D, false},
    {SDL_SCANCODE_F4, 0x3E, false}, {SDL_SCANCODE_F5, 0x3F, false}, {SDL_SCANCODE_F6, 0x40, false},
    {SDL_SCANCODE_F7, 0x41, false}, {SDL_SCANCODE_F8, 0x42, false}, {SDL_SCANCODE_F9, 0x43, false},
    {SDL_SCANCODE_F10, 0x44, false}, {SDL_SCANCODE_F11, 0x57, false}, {SDL_SCANCODE_F12, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, true}, {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    {SDL_SCANCODE_PAUSE, 0x45, false}, {SDL_SCANCODE_INSERT, 0x52, true}, {SDL_SCANCODE_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, 0x49, true}, {SDL_SCANCODE_DELETE, 0x53, true}, {SDL_SCANCODE_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true}, {SDL_SCANCODE_RIGHT, 0x4D, true}, {SDL_SCANCODE_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, 0x50, true}, {SDL_SCANCODE_UP, 0x48, true}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true}, {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false}, {SDL_SCANCODE_KP_PLUS, 0x4E, false}, {SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {SDL_SCANCODE_KP_1, 0x4F, false}, {SDL_SCANCODE_KP_2, 0x50, false}, {SDL_SCANCODE_KP_3, 0x51, false},
    {SDL_SCANCODE_KP_4, 0x4B, false}, {SDL_SCANCODE_KP_5, 0x4C, false}, {SDL_SCANCODE_KP_6, 0x4D, false},
    {SDL_SCANCODE_KP_7, 0x47, false}, {SDL_SCANCODE_KP_8, 0x48, false}, {SDL_SCANCODE_KP_9, 0x49, false},
    {SDL_SCANCODE_KP_0, 0x52, false}, {SDL_SCANCODE_KP_PERIOD, 0x53, false}, {SDL_SCANCODE_LCTRL, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, 0x2A, false}, {SDL_SCANCODE_LALT, 0x38, false}, {SDL_SCANCODE_LGUI, 0x5B, true},
    {SDL_SCANCODE_RCTRL, 0x1D, true}, {SDL_SCANCODE_RSHIFT, 0x36, false}, {SDL_SCANCODE_RALT, 0x38, true},
    {SDL_SCANCODE_RGUI, 0x5C, true}, {SDL_SCANCODE_APPLICATION, 0x5D, true},
};

// Matched by keycode, not position. Left and right Shift, Ctrl and Alt share one virtual key each,
// as do Enter and keypad Enter; the scan code and extended flag carry the difference where there
// is one.
struct VkEntry {
  SDL_Keycode sdl;
  int vk;
};

// Keys whose virtual key does not depend on the keyboard layout.
constexpr VkEntry kVirtualKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},     {SDLK_TAB, VK_TAB},           {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},      {SDLK_KP_ENTER, VK_RETURN},   {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},       {SDLK_LCTRL, VK_CONTROL},     {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},          {SDLK_RALT, VK_MENU},         {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},   {SDLK_ESCAPE, VK_ESCAPE},     {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},       {SDLK_PAGEDOWN, VK_NEXT},     {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},          {SDLK_LEFT, VK_LEFT},         {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},        {SDLK_DOWN, VK_DOWN},         {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},      {SDLK_DELETE, VK_DELETE},     {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},          {SDLK_APPLICATION, VK_APPS},  {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1},   {SDLK_KP_2, VK_NUMPAD0 + 2},  {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4},   {SDLK_KP_5, VK_NUMPAD0 + 5},  {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7},   {SDLK_KP_8, VK_NUMPAD0 + 8},  {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},     {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},  {SDLK_KP_DIVIDE, VK_DIVIDE},  {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},  {SDLK_F1, VK_F1},             {SDLK_F2, VK_F1 + 1},
    {SDLK_F3, VK_F1 + 2},          {SDLK_F4, VK_F1 + 3},         {SDLK_F5, VK_F1 + 4},
    {SDLK_F6, VK_F1 + 5},          {SDLK_F7, VK_F1 + 6},         {SDLK_F8, VK_F1 + 7},
    {SDLK_F9, VK_F1 + 8},          {SDLK_F10, VK_F1 + 9},        {SDLK_F11, VK_F1 + 10},
    {SDLK_F12, VK_F1 + 11},        {SDLK_F13, VK_F1 + 12},       {SDLK_F14, VK_F1 + 13},
    {SDLK_F15, VK_F1 + 14},        {SDLK_F16, VK_F1 + 15},       {SDLK_F17, VK_F1 + 16},
    {SDLK_F18, VK_F1 + 17},        {SDLK_F19, VK_F1 + 18},       {SDLK_F20, VK_F1 + 19},
    {SDLK_F21, VK_F1 + 20},        {SDLK_F22, VK_F1 + 21},       {SDLK_F23, VK_F1 + 22},
    {SDLK_F24, VK_F1 + 23},
};

// Matched by scancode, so the key's position counts and not the character the layout puts on it.
struct OemEntry {
  SDL_Scancode sdl;
  int vk;
};

// Punctuation keys by their position (US names), as the original's OEM keys.
constexpr OemEntry kOemKeys[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},  {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},        {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},   {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

// The last two members stay zero: no message made here carries a time or a cursor point of its
// own.
MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return MSG{hwnd, message, wParam, lParam, 0, {}}; }

// Ctrl held together with Alt does not count, so text typed with both down goes out as WM_CHAR,
// not WM_SYSCHAR.
bool AltOnly(uint16_t mods) { return (mods & KMOD_ALT) && !(mods & KMOD_CTRL); }

}  // namespace

// `find` must be set, as it is called without a check, and calling an empty std::function throws.
// The other three may be empty: each use tests for that first or, in EndBatch, can only be reached
// once keysHeld has returned keys.
SdlEventTranslator::SdlEventTranslator(Windows windows) : mWindows(std::move(windows)) {}

// Tries the keycode first and the position only after it, so a Latin layout keeps its own letters.
// On a French keyboard the key at the US semicolon position has keycode SDLK_m and gives 'M';
// looking at the position first would give VK_OEM_1.
int SdlEventTranslator::VirtualKey(int32_t sdlKeycode, int sdlScancode) {
  for (const VkEntry& e : kVirtualKeys)
    if (e.sdl == sdlKeycode) return e.vk;
  // SDL letter keycodes are lower case, virtual keys upper case: SDLK_c gives 'A' + 2 = 'C'.
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
  for (const OemEntry& e : kOemKeys)
    if (e.sdl == sdlScancode) return e.vk;
  // A layout whose letters are not Latin: the key's position decides.
  if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) return 'A' + (sdlScancode - SDL_SCANCODE_A);
  // Reached where the layout's digit row has other characters unshifted, as the French one does.
  // SDL places the scancode of 0 after that of 9, so 0 needs its own line: counted on from '1' it
  // would give ':' instead of '0'.
  if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9) return '1' + (sdlScancode - SDL_SCANCODE_1);
  if (sdlScancode == SDL_SCANCODE_0) return '0';
  return 0;
}

// `extended` may be null. A key not in the table gives 0 and clears the flag, so the caller's
// variable is set on either path.
BYTE SdlEventTranslator::ScanCode(int sdlScancode, bool* extended) {
  for (const ScanEntry& e : kScanCodes) {
    if (e.sdl == sdlScancode) {
      if (extended) *extended = e.extended;
      return e.code;
    }
  }
  if (extended) *extended = false;
  return 0;
}

// Built from the remembered state, not from the event at hand, so a caller must update mButtons
// first. The modifiers are those of the last key event; mouse events do not refresh them.
WPARAM SdlEventTranslator::MouseKeyState() const {
  WPARAM w = 0;
  if (mButtons & SDL_BUTTON_LMASK) w |= MK_LBUTTON;
  if (mButtons & SDL_BUTTON_RMASK) w |= MK_RBUTTON;
  if (mButtons & SDL_BUTTON_MMASK) w |= MK_MBUTTON;
  if (mMods & KMOD_SHIFT) w |= MK_SHIFT;
  if (mMods & KMOD_CTRL) w |= MK_CONTROL;
  return w;
}

// Reuses the lParam of the last key press, so that a character carries the scan code and flags of
// the key before it. `unit` must already fit 16 bits; the text case splits larger characters
// before calling.
void SdlEventTranslator::Char(HWND hwnd, uint32_t unit, std::vector<MSG>& out) {
  out.push_back(Make(hwnd, AltOnly(mMods) ? WM_SYSCHAR : WM_CHAR, unit, mLastKeyLParam));
}

void SdlEventTranslator::Translate(const SDL_Event& e, std::vector<MSG>& out) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const uint32_t id = KeyboardWindow(e.key.windowID);
      HWND hwnd = mWindows.find(id);
      const bool down = e.type == SDL_KEYDOWN;
      // Kept before the window lookup, as is the removal from mHeldAtFocus below: a key event
      // whose window is not ours must still leave the modifiers and held keys right for the next
      // one.
      mMods = e.key.keysym.mod;
      const auto heldAtFocus = std::find(mHeldAtFocus.begin(), mHeldAtFocus.end(), e.key.keysym.scancode);
      // SDL may report a key that was already down when the focus came as a fresh press. Its entry
      // in mHeldAtFocus marks it as a repeat until it is released.
      const bool wasDown = down && (e.key.repeat != 0 || heldAtFocus != mHeldAtFocus.end());
      if (!down && heldAtFocus != mHeldAtFocus.end()) mHeldAtFocus.erase(heldAtFocus);
      if (!hwnd) return;
      mKeyboardWindow = id;
      // Only a press regains activation, not a release. It runs before the key message is
      // appended, so the program sees WM_ACTIVATEAPP first, and it takes effect even when the key
      // turns out to have no virtual key.
      if (down) Regain(id, true, out);
      const int vk = VirtualKey(e.key.keysym.sym, e.key.keysym.scancode);
      if (vk == 0) return;
      bool extended = false;
      const BYTE scan = ScanCode(e.key.keysym.scancode, &extended);
      // Alt (without Ctrl) makes system keys; so does F10, and the Alt key
      // itself.
      const bool alt = (mMods & KMOD_ALT) != 0 || vk == VK_MENU;
      // The test for VK_MENU above matters on Alt's own release, when the modifier state may no
      // longer include Alt: it still goes out as WM_SYSKEYUP. Ctrl turns Alt combinations back
      // into plain keys, but F10 stays a system key even with Ctrl.
      const bool system = (alt && !(mMods & KMOD_CTRL)) || vk == VK_F10;
      const LPARAM lParam =
          MakeKeyLParam(1, scan, extended, (mMods & KMOD_ALT) != 0, down ? wasDown : true, !down);
      // An auto-repeat is its own message with a count of 1, told from a first press only by the
      // previous-state argument. A release passes that argument as true, since the key was down
      // until then.
      out.push_back(Make(hwnd, down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP),
                         static_cast<WPARAM>(vk), lParam));
      if (!down) return;
      // Must be set before Char is called below, which reads it. Releases return earlier, so text
      // arriving later still carries the lParam of a press.
      mLastKeyLParam = lParam;
      // The characters SDL sends no text for.
      const bool ctrl = (mMods & KMOD_CTRL) != 0, altHeld = (mMods & KMOD_ALT) != 0;
      // Zero means that no character is sent from here. Ctrl+A gives 'A' - 'A' + 1 = 1 and Ctrl+M
      // gives 13, the same as Enter. Tab and Escape give nothing while Alt is held, but Alt+Enter
      // and Alt+Backspace do, and Char makes those WM_SYSCHAR.
      uint32_t ch = 0;
      if (vk == VK_BACK) ch = ctrl ? 0x7F : 0x08;
      else if (vk == VK_TAB && !altHeld) ch = 0x09;
      else if (vk == VK_RETURN) ch = ctrl ? 0x0A : 0x0D;
      else if (vk == VK_ESCAPE && !altHeld) ch = 0x1B;
      else if (ctrl && !altHeld && vk >= 'A' && vk <= 'Z') ch = static_cast<uint32_t>(vk - 'A' + 1);
      else if (ctrl && !altHeld && vk == VK_OEM_4) ch = 0x1B;
      else if (ctrl && !altHeld && vk == VK_OEM_5) ch = 0x1C;
      else if (ctrl && !altHeld && vk == VK_OEM_6) ch = 0x1D;
      // With Ctrl and Alt both down nothing is sent, not even for Backspace or Enter, whose
      // branches above do not test for Alt.
      if (ch != 0 && !(ctrl && altHeld)) Char(hwnd, ch, out);
      return;
    }
    case SDL_TEXTINPUT: {
      const uint32_t id = KeyboardWindow(e.text.windowID);
      HWND hwnd = mWindows.find(id);
      if (!hwnd) return;
      mKeyboardWindow = id;
      // Text counts as keyboard input, so it restores activation as a key press does.
      Regain(id, true, out);
      for (wchar_t c : FromUtf8(e.text.text)) {
        const auto code = static_cast<uint32_t>(c);
        // Without this skip, a control character that also came as text would reach the program
        // twice.
        if (code < 0x20 || code == 0x7F) continue;  // sent with the key already
        if (code > 0xFFFF) {
          // A character message carries UTF-16, as the original platform's
          // does (and as a demo records it): beyond 16 bits, its halves.
          Char(hwnd, 0xD800 + ((code - 0x10000) >> 10), out);
          // U+1F600, for example, leaves 0xF600 after the subtraction: its upper bits, 0x3D, give
          // 0xD83D and its lower ten, 0x200, give 0xDE00. The high half must go first.
          Char(hwnd, 0xDC00 + ((code - 0x10000) & 0x3FF), out);
        } else {
          Char(hwnd, code, out);
        }
      }
      return;
    }
    case SDL_MOUSEMOTION: {
      HWND hwnd = mWindows.find(e.motion.windowID);
      // SDL sends the full button mask with each motion, which puts mButtons right again if a
      // press or release was missed. This happens even when the window is not ours.
      mButtons = e.motion.state;
      if (!hwnd) return;
      Regain(e.motion.windowID, false, out);
      // The low word is the hit-test result and the high word the message that caused the query;
      // motion is reported as being in the client area.
      out.push_back(Make(hwnd, WM_SETCURSOR, 0, static_cast<LPARAM>(MAKELONG(HTCLIENT, WM_MOUSEMOVE))));
      out.push_back(Make(hwnd, WM_MOUSEMOVE, MouseKeyState(), MakePointLParam(e.motion.x, e.motion.y)));
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND hwnd = mWindows.find(e.button.windowID);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const uint32_t mask = SDL_BUTTON(e.button.button);
      // Updated before MouseKeyState is called: a press therefore lists its own button among those
      // held, and a release does not.
      mButtons = down ? (mButtons | mask) : (mButtons & ~mask);
      if (!hwnd) return;
      if (down) Regain(e.button.windowID, false, out);
      // Holds the button's press message. In the Win32 numbering the release is one above it and
      // the double click two above, for all three buttons: WM_LBUTTONDOWN 0x201, up 0x202, double
      // click 0x203. The arithmetic below depends on that.
      UINT base;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: base = WM_LBUTTONDOWN; break;
        case SDL_BUTTON_RIGHT: base = WM_RBUTTONDOWN; break;
        case SDL_BUTTON_MIDDLE: base = WM_MBUTTONDOWN; break;
        // Other buttons send no message, but they have already updated mButtons and, on a press,
        // may have regained activation.
        default: return;
      }
      // Every rapid follow-up press (SDL counts 2, 3, 4, ...) is a double
      // click: it belongs to the click that began it. As a plain press the
      // third would be a new click, and would answer the question the first
      // one opened under the mouse.
      const UINT message = !down ? base + 1 : e.button.clicks >= 2 ? base + 2 : base;
      out.push_back(Make(hwnd, message, MouseKeyState(), MakePointLParam(e.button.x, e.button.y)));
      return;
    }
    case SDL_MOUSEWHEEL: {
      HWND hwnd = mWindows.find(e.wheel.windowID);
      // A purely horizontal scroll has y == 0 and is dropped before it can affect activation.
      if (!hwnd || e.wheel.y == 0) return;
      Regain(e.wheel.windowID, false, out);
      // A flipped direction means that SDL's values have the opposite sign, so negating them gives
      // the usual sense back.
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      // Wheel messages carry desktop coordinates, unlike the other mouse messages here, so the
      // client area's origin is added. Without the callback the origin is 0,0 and the position
      // stays relative to the window.
      const POINT origin = mWindows.clientOrigin ? mWindows.clientOrigin(hwnd) : POINT{};
      // Going through WORD keeps a negative delta inside the high word: one notch down is -120,
      // stored as 0xFF88. The low word is left to the button and modifier flags.
      const WPARAM w = MouseKeyState() | (static_cast<WPARAM>(static_cast<WORD>(notches * WHEEL_DELTA)) << 16);
      out.push_back(Make(hwnd, WM_MOUSEWHEEL, w, MakePointLParam(origin.x + e.wheel.mouseX, origin.y + e.wheel.mouseY)));
      return;
    }
    case SDL_WINDOWEVENT: {
      HWND hwnd = mWindows.find(e.window.windowID);
      if (!hwnd) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED: out.push_back(Make(hwnd, WM_PAINT, 0, 0)); break;
        case SDL_WINDOWEVENT_MOVED:
          out.push_back(Make(hwnd, WM_MOVE, 0, MakePointLParam(e.window.data1, e.window.data2)));
          break;
        // SDL sends this for every change of size, whether made by the user or by the program.
        // SDL_WINDOWEVENT_RESIZED, which accompanies some of them, falls to the default, so one
        // change does not give two WM_SIZE messages.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.push_back(Make(hwnd, WM_SIZE, SIZE_RESTORED, MakePointLParam(e.window.data1, e.window.data2)));
          break;
        // Here and in the next two cases lParam is 0 and holds no size; only the size-changed case
        // above carries the new dimensions.
        case SDL_WINDOWEVENT_MINIMIZED: out.push_back(Make(hwnd, WM_SIZE, SIZE_MINIMIZED, 0)); break;
        case SDL_WINDOWEVENT_MAXIMIZED: out.push_back(Make(hwnd, WM_SIZE, SIZE_MAXIMIZED, 0)); break;
        case SDL_WINDOWEVENT_RESTORED: out.push_back(Make(hwnd, WM_SIZE, SIZE_RESTORED, 0)); break;
        case SDL_WINDOWEVENT_CLOSE: out.push_back(Make(hwnd, WM_CLOSE, 0, 0)); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // SDL forgot the keys held as the focus left (X11): one still down
          // would repeat as a new press.
          if (mWindows.keysHeld) mHeldAtFocus = mWindows.keysHeld();
          mKeyboardWindow = e.window.windowID;
          // Cancels a loss noted earlier in the same batch. When focus moves from one of our
          // windows to another, the loss sets the flag, this clears it, and since mAppActive
          // stayed true no activation message is sent at all.
          mLostPending = false;
          if (!mAppActive) out.push_back(Make(HWND_BROADCAST, WM_ACTIVATEAPP, 1, 0));
          mAppActive = true;
          mDeactivated = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Focus moving to another of our windows is not a deactivation.
          if (mAppActive) mLostPending = true;
          break;
        default: break;
      }
      return;
    }
    case SDL_DISPLAYEVENT: out.push_back(Make(HWND_BROADCAST, WM_DISPLAYCHANGE, 32, 0)); return;
    // Goes to every window as the end of the session, whereas closing a single window arrives
    // above as WM_CLOSE.
    case SDL_QUIT: out.push_back(Make(HWND_BROADCAST, WM_ENDSESSION, 1, 0)); return;
    default: return;
  }
}

// SDL window ids start at 1, so 0 means that SDL named no window. Until one of ours has had the
// keyboard the fallback is 0 too, and the lookup decides what becomes of it.
uint32_t SdlEventTranslator::KeyboardWindow(uint32_t sdlWindowId) const {
  return sdlWindowId ? sdlWindowId : mKeyboardWindow;
}

// Does nothing before the first focus gain, as neither flag is set then. A loss still pending is
// cancelled silently, because the program was never told of it; only one already sent as a
// deactivation needs an activation message to undo it.
void SdlEventTranslator::Regain(uint32_t sdlWindowId, bool keyboard, std::vector<MSG>& out) {
  if (!mDeactivated && !mLostPending) return;
  // Pointer input can reach a window without the focus, so it counts only where the window system
  // says that this window holds the keyboard. Without that callback it never counts.
  if (!keyboard && (!mWindows.holdsKeyboard || !mWindows.holdsKeyboard(sdlWindowId))) return;
  mLostPending = false;
  if (mDeactivated) out.push_back(Make(HWND_BROADCAST, WM_ACTIVATEAPP, 1, 0));
  mAppActive = true;
  mDeactivated = false;
}

// Runs after the last event of a batch. Called after every single event instead, it would report a
// deactivation each time focus moved between two of our windows.
void SdlEventTranslator::EndBatch(std::vector<MSG>& out) {
  // A key let go while SDL took it for up sends no release.
  if (!mHeldAtFocus.empty()) {
    // The list is filled only from this callback, so a list that is not empty means the callback
    // is set. Keys no longer down are removed; otherwise their next real press would be reported
    // as a repeat.
    const std::vector<int> held = mWindows.keysHeld();
    std::erase_if(mHeldAtFocus, [&held](int key) { return std::find(held.begin(), held.end(), key) == held.end(); });
  }
  if (!mLostPending) return;
  mLostPending = false;
  mAppActive = false;
  // Set together with mAppActive = false, and cleared wherever that becomes true again. It differs
  // from a program never yet activated, for which both are false and Regain must stay quiet.
  mDeactivated = true;
  out.push_back(Make(HWND_BROADCAST, WM_ACTIVATEAPP, 0, 0));
}

}  // namespace Plix
