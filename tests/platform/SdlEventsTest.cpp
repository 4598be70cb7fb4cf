/*
 * Feeds hand-built SDL events to SdlEventTranslator and compares the Windows-style messages it
 * appends with those expected. The builders address their events to window 7, which the
 * translator's first callback turns into kWindow; a quit event names no window. Translate handles
 * one event, and EndBatch closes a group of them: a focus loss is settled there, and a key no
 * longer held is noticed there. Focus, held buttons and the last key carry over from one event to
 * the next, so the order of calls matters and each test or table row starts with a new translator.
 */
#include "framework/platform/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Plix::sdl_events_test {
namespace {

// Stands for a window without there being one: the tests compare this value and never look behind
// it, so it need only differ from null and HWND_BROADCAST.
HWND const kWindow = reinterpret_cast<HWND>(0x1000);

// Gives the translator just its first two callbacks. Ids other than 7 give null, an unknown
// window. The point is the window's origin on the screen, which wheel messages need: the pointer
// at (3, 4) in the window becomes (103, 54).
SdlEventTranslator MakeTranslator() {
  return SdlEventTranslator({[](uint32_t id) { return id == 7 ? kWindow : nullptr; },
                             [](HWND) { return POINT{100, 50}; }});
}

// The modifiers travel in the event itself: the alt+enter row sends no press of Alt first, so
// `mod` is all that tells the translator of it.
SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode scan, uint16_t mod = 0, bool repeat = false) {
  SDL_Event e;
  // SDL_Event is a union, so all its bytes are cleared before the fields of one kind are set. Here
  // key.state stays 0, which is SDL_RELEASED, even for a press: the type alone tells a press from
  // a release.
  std::memset(&e, 0, sizeof(e));
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = 7;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scan;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Carries UTF-8, which the translator turns into one WM_CHAR for each UTF-16 unit, so a single
// event can give several messages.
SDL_Event Text(const char* utf8) {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = SDL_TEXTINPUT;
  e.text.windowID = 7;
  // The copy stops one byte short of the array, and the zeroed last byte ends the string. A longer
  // text would be cut without notice, perhaps inside a character.
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  return e;
}

// `clicks` is SDL's count of rapid presses, 1 for a single click. The translator goes by this
// count, so a lone event with 3 gives a double-click message without any earlier press.
SDL_Event Button(bool down, uint8_t button, int clicks, int x, int y) {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = 7;
  e.button.button = button;
  e.button.clicks = static_cast<uint8_t>(clicks);
  e.button.x = x;
  e.button.y = y;
  return e;
}

// `state` is a mask of the buttons held during the move, such as SDL_BUTTON_LMASK. The drag row
// sends no press first, so its MK_LBUTTON comes from here.
SDL_Event Motion(int x, int y, uint32_t state) {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = 7;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

// A flipped direction reverses the sign of `y`: 1 flipped gives -120, the same as -1 unflipped.
// The pointer is fixed at (3, 4) so that the rows can expect one screen position.
SDL_Event Wheel(int y, bool flipped) {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = 7;
  e.wheel.y = y;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = 3;
  e.wheel.mouseY = 4;
  return e;
}

// What data1 and data2 hold depends on `event`: a position for a move, a width and height for a
// size change. The other window events here leave them 0.
SDL_Event Window(uint8_t event, int data1 = 0, int data2 = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = 7;
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

SDL_Event Quit() {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = SDL_QUIT;
  return e;
}

// Has no window: the table's loop works out the expected one from the message.
struct Expected {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Prints the messages as plain decimal numbers for a failure's text. The window is left out, and
// no messages give an empty string.
std::string Describe(const std::vector<MSG>& got) {
  std::string s;
  for (const MSG& m : got) s += " {" + std::to_string(m.message) + "," + std::to_string(m.wParam) + "," +
                               std::to_string(m.lParam) + "}";
  return s;
}

// The events before the last set up what the translator remembers, such as a button held or the
// key a character belongs to. What they become is not checked.
struct TranslationCase {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<Expected> messages;  // of the last event only
};

// Calls Translate but never EndBatch, so a row can expect only what an event gives at once.
TEST(SdlEventTranslation, Table) {
  // After the repeat count and scan code, the flags are: extended key, Alt held, down before,
  // being released. A release therefore sets both of the last two, and a repeat only the first of
  // them.
  const LPARAM aDown = MakeKeyLParam(1, 0x1E, false, false, false, false);
  const LPARAM aUp = MakeKeyLParam(1, 0x1E, false, false, true, true);
  const LPARAM altEnter = MakeKeyLParam(1, 0x1C, false, true, false, false);
  // Enter, Tab, Escape, Backspace and Ctrl+C give their WM_CHAR with the key press, since SDL
  // sends no text event for them. A letter's character waits for its text event and takes the
  // lParam of the key before it, or 1 when there was none. A character beyond 16 bits becomes two:
  // U+1F366 less 0x10000 is 0xF366, giving 0xD83C and 0xDF66. A wheel notch is 120 in the high
  // word, and the cast to WORD keeps -120 as 0xFF88 without its sign spreading further up.
  const TranslationCase cases[] = {
      {"letter down", {Key(true, SDLK_a, SDL_SCANCODE_A)}, {{WM_KEYDOWN, 'A', aDown}}},
      {"letter up", {Key(false, SDLK_a, SDL_SCANCODE_A)}, {{WM_KEYUP, 'A', aUp}}},
      {"auto-repeat", {Key(true, SDLK_a, SDL_SCANCODE_A, 0, true)},
       {{WM_KEYDOWN, 'A', MakeKeyLParam(1, 0x1E, false, false, true, false)}}},
      {"text", {Text("a")}, {{WM_CHAR, 'a', 1}}},
      // A repeat says so on its character too: a question takes no repeat.
      {"enter's repeat", {Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, 0, true)},
       {{WM_KEYDOWN, VK_RETURN, MakeKeyLParam(1, 0x1C, false, false, true, false)},
        {WM_CHAR, 13, MakeKeyLParam(1, 0x1C, false, false, true, false)}}},
      {"a letter's repeat types it again", {Key(true, SDLK_a, SDL_SCANCODE_A, 0, true), Text("a")},
       {{WM_CHAR, 'a', MakeKeyLParam(1, 0x1E, false, false, true, false)}}},
      {"Latin-1 and beyond", {Text("\xC3\xA9\xE2\x82\xAC")}, {{WM_CHAR, 0xE9, 1}, {WM_CHAR, 0x20AC, 1}}},
      {"outside the basic plane", {Text("\xF0\x9F\x8D\xA6")}, {{WM_CHAR, 0xD83C, 1}, {WM_CHAR, 0xDF66, 1}}},
      {"backspace", {Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)},
       {{WM_KEYDOWN, VK_BACK, MakeKeyLParam(1, 0x0E, false, false, false, false)},
        {WM_CHAR, 8, MakeKeyLParam(1, 0x0E, false, false, false, false)}}},
      {"tab", {Key(true, SDLK_TAB, SDL_SCANCODE_TAB)},
       {{WM_KEYDOWN, VK_TAB, MakeKeyLParam(1, 0x0F, false, false, false, false)},
        {WM_CHAR, 9, MakeKeyLParam(1, 0x0F, false, false, false, false)}}},
      {"enter", {Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN)},
       {{WM_KEYDOWN, VK_RETURN, MakeKeyLParam(1, 0x1C, false, false, false, false)},
        {WM_CHAR, 13, MakeKeyLParam(1, 0x1C, false, false, false, false)}}},
      {"keypad enter is extended", {Key(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER)},
       {{WM_KEYDOWN, VK_RETURN, MakeKeyLParam(1, 0x1C, true, false, false, false)},
        {WM_CHAR, 13, MakeKeyLParam(1, 0x1C, true, false, false, false)}}},
      {"escape", {Key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)},
       {{WM_KEYDOWN, VK_ESCAPE, MakeKeyLParam(1, 0x01, false, false, false, false)},
        {WM_CHAR, 27, MakeKeyLParam(1, 0x01, false, false, false, false)}}},
      {"ctrl+c", {Key(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL)},
       {{WM_KEYDOWN, 'C', MakeKeyLParam(1, 0x2E, false, false, false, false)},
        {WM_CHAR, 3, MakeKeyLParam(1, 0x2E, false, false, false, false)}}},
      {"alt key", {Key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT)},
       {{WM_SYSKEYDOWN, VK_MENU, MakeKeyLParam(1, 0x38, false, true, false, false)}}},
      {"alt+enter", {Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)},
       {{WM_SYSKEYDOWN, VK_RETURN, altEnter}, {WM_SYSCHAR, 13, altEnter}}},
      {"alt+r text is a system character", {Key(true, SDLK_r, SDL_SCANCODE_R, KMOD_LALT), Text("r")},
       {{WM_SYSCHAR, 'r', MakeKeyLParam(1, 0x13, false, true, false, false)}}},
      {"alt+f4", {Key(true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT)},
       {{WM_SYSKEYDOWN, VK_F4, MakeKeyLParam(1, 0x3E, false, true, false, false)}}},
      {"ctrl+alt+d is not a system key", {Key(true, SDLK_d, SDL_SCANCODE_D, KMOD_LCTRL | KMOD_LALT)},
       {{WM_KEYDOWN, 'D', MakeKeyLParam(1, 0x20, false, true, false, false)}}},
      {"f10 is a system key", {Key(true, SDLK_F10, SDL_SCANCODE_F10)},
       {{WM_SYSKEYDOWN, VK_F10, MakeKeyLParam(1, 0x44, false, false, false, false)}}},
      {"arrow is extended", {Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT)},
       {{WM_KEYDOWN, VK_LEFT, MakeKeyLParam(1, 0x4B, true, false, false, false)}}},
      {"punctuation by position", {Key(true, SDLK_MINUS, SDL_SCANCODE_MINUS)},
       {{WM_KEYDOWN, VK_OEM_MINUS, MakeKeyLParam(1, 0x0C, false, false, false, false)}}},
      {"mouse move", {Motion(10, 20, 0)},
       {{WM_SETCURSOR, 0, static_cast<LPARAM>(MAKELONG(HTCLIENT, WM_MOUSEMOVE))},
        {WM_MOUSEMOVE, 0, MakePointLParam(10, 20)}}},
      {"drag outside keeps signed coordinates", {Motion(-5, -7, SDL_BUTTON_LMASK)},
       {{WM_SETCURSOR, 0, static_cast<LPARAM>(MAKELONG(HTCLIENT, WM_MOUSEMOVE))},
        {WM_MOUSEMOVE, MK_LBUTTON, MakePointLParam(-5, -7)}}},
      {"left down", {Button(true, SDL_BUTTON_LEFT, 1, 5, 6)},
       {{WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(5, 6)}}},
      {"double click", {Button(true, SDL_BUTTON_LEFT, 1, 5, 6), Button(false, SDL_BUTTON_LEFT, 1, 5, 6),
                        Button(true, SDL_BUTTON_LEFT, 2, 5, 6)},
       {{WM_LBUTTONDBLCLK, MK_LBUTTON, MakePointLParam(5, 6)}}},
      // Each rapid press after the first belongs to the click it follows.
      {"a third rapid press is a follow-up too", {Button(true, SDL_BUTTON_LEFT, 3, 1, 1)},
       {{WM_LBUTTONDBLCLK, MK_LBUTTON, MakePointLParam(1, 1)}}},
      {"and a fourth", {Button(true, SDL_BUTTON_LEFT, 4, 1, 1)},
       {{WM_LBUTTONDBLCLK, MK_LBUTTON, MakePointLParam(1, 1)}}},
      {"a right button's third", {Button(true, SDL_BUTTON_RIGHT, 3, 1, 1)},
       {{WM_RBUTTONDBLCLK, MK_RBUTTON, MakePointLParam(1, 1)}}},
      {"right double click", {Button(true, SDL_BUTTON_RIGHT, 2, 1, 1)},
       {{WM_RBUTTONDBLCLK, MK_RBUTTON, MakePointLParam(1, 1)}}},
      {"left up while right held", {Button(true, SDL_BUTTON_RIGHT, 1, 1, 1), Button(true, SDL_BUTTON_LEFT, 1, 1, 1),
                                    Button(false, SDL_BUTTON_LEFT, 1, 2, 3)},
       {{WM_LBUTTONUP, MK_RBUTTON, MakePointLParam(2, 3)}}},
      {"middle up", {Button(false, SDL_BUTTON_MIDDLE, 1, 1, 1)}, {{WM_MBUTTONUP, 0, MakePointLParam(1, 1)}}},
      {"wheel towards the user", {Wheel(-1, false)},
       {{WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-120)) << 16, MakePointLParam(103, 54)}}},
      {"two notches away", {Wheel(2, false)}, {{WM_MOUSEWHEEL, 240u << 16, MakePointLParam(103, 54)}}},
      {"natural scrolling", {Wheel(1, true)},
       {{WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-120)) << 16, MakePointLParam(103, 54)}}},
      {"close", {Window(SDL_WINDOWEVENT_CLOSE)}, {{WM_CLOSE, 0, 0}}},
      {"moved", {Window(SDL_WINDOWEVENT_MOVED, 30, 40)}, {{WM_MOVE, 0, MakePointLParam(30, 40)}}},
      {"resized", {Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)},
       {{WM_SIZE, SIZE_RESTORED, MakePointLParam(800, 600)}}},
      {"minimised", {Window(SDL_WINDOWEVENT_MINIMIZED)}, {{WM_SIZE, SIZE_MINIMIZED, 0}}},
      {"maximised", {Window(SDL_WINDOWEVENT_MAXIMIZED)}, {{WM_SIZE, SIZE_MAXIMIZED, 0}}},
      {"exposed", {Window(SDL_WINDOWEVENT_EXPOSED)}, {{WM_PAINT, 0, 0}}},
      {"focus gained", {Window(SDL_WINDOWEVENT_FOCUS_GAINED)}, {{WM_ACTIVATEAPP, 1, 0}}},
      {"end of the session", {Quit()}, {{WM_ENDSESSION, 1, 0}}},
  };
  for (const TranslationCase& c : cases) {
    // A new translator for each row, or a button left down in one row would show in the next row's
    // wParam.
    SdlEventTranslator t = MakeTranslator();
    std::vector<MSG> got;
    for (const SDL_Event& e : c.events) {
      // Translate appends, so clearing before each event leaves just the last one's messages.
      got.clear();
      t.Translate(e, got);
    }
    // Must stop the test on a mismatch, as the loop below indexes both lists by the size of one.
    ASSERT_EQ(got.size(), c.messages.size()) << c.name << Describe(got);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].message, c.messages[i].message) << c.name << " #" << i;
      EXPECT_EQ(got[i].wParam, c.messages[i].wParam) << c.name << " #" << i;
      EXPECT_EQ(got[i].lParam, c.messages[i].lParam) << c.name << " #" << i;
      // Activation and the end of the session concern the whole program, so they are addressed to
      // every window. The rest must name the window of their event.
      const bool everyWindow = c.messages[i].message == WM_ACTIVATEAPP || c.messages[i].message == WM_ENDSESSION;
      const HWND expected = everyWindow ? HWND_BROADCAST : kWindow;
      EXPECT_EQ(got[i].hwnd, expected) << c.name << " #" << i;
    }
  }
}

// A loss is not told at once but kept until EndBatch, and a gain in the same batch cancels it.
// Calling EndBatch between the two would let the deactivation out.
TEST(SdlEventTranslation, FocusMovingBetweenOurWindowsDoesNotDeactivate) {
  SdlEventTranslator t = MakeTranslator();
  std::vector<MSG> out;
  t.Translate(Window(SDL_WINDOWEVENT_FOCUS_GAINED), out);
  t.EndBatch(out);
  ASSERT_EQ(out.size(), 1u);
  out.clear();
  // The window is re-made for a new screen mode: lost, then gained again.
  t.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), out);
  // The program never became inactive, so this gain must not send a second activation either.
  t.Translate(Window(SDL_WINDOWEVENT_FOCUS_GAINED), out);
  t.EndBatch(out);
  EXPECT_TRUE(out.empty());
  // The same loss with no gain before the batch ends is a real one, told with wParam 0.
  t.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), out);
  t.EndBatch(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(out[0].wParam, 0u);
}

// A key down as the focus comes back is held, not pressed, until it is let
// go: SDL (X11) forgot it as the focus left, so its next repeat comes
// unflagged, yet its key message says the key was down. Let go (told by SDL,
// or unseen, the keyboard telling it up), its next press is a press.
TEST(SdlEventTranslation, AKeyDownAsTheFocusComesBackIsHeldUntilLetGo) {
  // Bit 30 of a key message's lParam says that the key was already down before the message.
  constexpr LPARAM kWasDown = LPARAM{1} << 30;
  const struct {
    const char* name;
    bool heldAtFocus;
    bool letGoSeen;    // SDL reports the release
    bool letGoUnseen;  // the keyboard no longer holds it at a batch's end
    bool wasDown;      // the key message after the focus came back
    bool thenWasDown;  // the key message after that one
  } cases[] = {
      {"held through", true, false, false, true, true},
      {"held, let go after", true, true, false, true, false},
      {"held, let go unseen", true, false, true, false, false},
      {"up as the focus came", false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // What the fourth callback reports as held. It is captured by reference, so a change here is
    // what the translator sees at its next look at the keyboard.
    std::vector<int> held;
    SdlEventTranslator t({[](uint32_t id) { return id == 7 ? kWindow : nullptr; }, [](HWND) { return POINT{}; },
                          nullptr, [&] { return held; }});
    std::vector<MSG> out;
    // A second key stays down in all that follows, so letting go of Enter must be noticed from
    // Enter's own absence and not from an empty list.
    if (c.heldAtFocus) held = {SDL_SCANCODE_RETURN, SDL_SCANCODE_A};
    t.Translate(Window(SDL_WINDOWEVENT_FOCUS_GAINED), out);
    t.EndBatch(out);
    // No release event comes here: one batch ending without Enter in the list must be enough.
    // Enter is put back before the next press, so that press can look new only if the earlier
    // batch was noticed.
    if (c.letGoUnseen) {
      held = {SDL_SCANCODE_A};
      t.EndBatch(out);
      held = {SDL_SCANCODE_RETURN, SDL_SCANCODE_A};  // pressed again
    }
    // Sends a press without the repeat flag, as SDL does once it has forgotten the key, and
    // returns the lParam of its first message. Enter also gives a WM_CHAR, which is not looked at.
    // An empty result returns 0, which reads as not down before.
    const auto keyDown = [&]() -> LPARAM {
      out.clear();
      t.Translate(Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN), out);
      t.EndBatch(out);
      EXPECT_FALSE(out.empty());
      EXPECT_EQ(out.empty() ? 0u : out[0].message, WM_KEYDOWN) << Describe(out);
      return out.empty() ? 0 : out[0].lParam;
    };
    EXPECT_EQ((keyDown() & kWasDown) != 0, c.wasDown);
    // The list lacks Enter only while the release is translated, and no batch ends in between, so
    // it is the release event that must end the hold.
    if (c.letGoSeen) {
      held = {SDL_SCANCODE_A};
      t.Translate(Key(false, SDLK_RETURN, SDL_SCANCODE_RETURN), out);
      held = {SDL_SCANCODE_RETURN, SDL_SCANCODE_A};
    }
    // Two unflagged presses in a row both count as new in the last two cases: apart from keys held
    // as the focus came, the bit follows SDL's repeat flag and not a press seen earlier.
    EXPECT_EQ((keyDown() & kWasDown) != 0, c.thenWasDown);
  }
}

// Changes a copy, and only for key and text events; others come back as they were. Id 0 is SDL's
// way of naming no window.
SDL_Event ToWindow(SDL_Event e, uint32_t id) {
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) e.key.windowID = id;
  if (e.type == SDL_TEXTINPUT) e.text.windowID = id;
  return e;
}

// A window dragged by its title bar under Wayland (weston): SDL reports the
// focus lost and never gained, and names no window as holding the keyboard,
// yet the compositor still sends the keys, which SDL passes on without a
// window. A key or text shows the program has the keyboard: it goes to the
// window that last had it, and a program deactivated becomes active again
// before it. Pointer input does so only where SDL gives our window the
// keyboard: the pointer over a window while another program has the
// keyboard changes nothing.
TEST(SdlEventTranslation, KeysAfterALossActivateAgainAndReachTheWindow) {
  struct Case {
    const char* name;
    SDL_Event input;
    bool holdsKeyboard;  // what SDL says of window 7
    bool activates;
    // A pointer move expects WM_SETCURSOR here, because that goes out before its WM_MOUSEMOVE.
    UINT passed;  // the first message the input becomes
  };
  const Case cases[] = {
      {"key, SDL naming no window", ToWindow(Key(true, SDLK_a, SDL_SCANCODE_A), 0), false, true, WM_KEYDOWN},
      {"text, SDL naming no window", ToWindow(Text("a"), 0), false, true, WM_CHAR},
      {"key to the window", Key(true, SDLK_a, SDL_SCANCODE_A), true, true, WM_KEYDOWN},
      {"pointer moved, keyboard held", Motion(5, 6, 0), true, true, WM_SETCURSOR},
      {"click, keyboard held", Button(true, SDL_BUTTON_LEFT, 1, 5, 6), true, true, WM_LBUTTONDOWN},
      {"wheel, keyboard held", Wheel(1, false), true, true, WM_MOUSEWHEEL},
      {"pointer moved, keyboard elsewhere", Motion(5, 6, 0), false, false, WM_SETCURSOR},
      {"click, keyboard elsewhere", Button(true, SDL_BUTTON_LEFT, 1, 5, 6), false, false, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays true through the gain and the loss, so the loss must deactivate the program even while
    // SDL still gives window 7 the keyboard. It takes the case's value just before the input.
    bool holds = true;
    SdlEventTranslator t({[](uint32_t id) { return id == 7 ? kWindow : nullptr; },
                          [](HWND) { return POINT{100, 50}; }, [&](uint32_t id) { return holds && id == 7; }});
    std::vector<MSG> out;
    t.Translate(Window(SDL_WINDOWEVENT_FOCUS_GAINED), out);
    t.EndBatch(out);
    // The gain's batch has ended already and this loss gets one of its own, so nothing cancels it
    // and the program is inactive when the input comes.
    t.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), out);
    t.EndBatch(out);
    ASSERT_EQ(out.size(), 2u) << Describe(out);
    ASSERT_EQ(out[1].message, WM_ACTIVATEAPP);
    ASSERT_EQ(out[1].wParam, 0u);
    out.clear();
    holds = c.holdsKeyboard;
    t.Translate(c.input, out);
    t.EndBatch(out);
    // Index of the input's own first message: 1 when an activation goes before it, otherwise 0.
    size_t first = 0;
    if (c.activates) {
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(out[0].message, WM_ACTIVATEAPP) << Describe(out);
      EXPECT_EQ(out[0].wParam, 1u);
      EXPECT_EQ(out[0].hwnd, HWND_BROADCAST);
      first = 1;
    } else {
      for (const MSG& m : out) EXPECT_NE(m.message, WM_ACTIVATEAPP) << Describe(out);
    }
    ASSERT_GT(out.size(), first) << Describe(out);
    EXPECT_EQ(out[first].message, c.passed) << Describe(out);
    EXPECT_EQ(out[first].hwnd, kWindow);
    // The next input passes alone.
    out.clear();
    // The same input again must bring no activation: the program is active by now, or it is still
    // inactive with the keyboard elsewhere. A key without a window still reaches the one that last
    // had the keyboard.
    t.Translate(c.input, out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].message, c.passed) << Describe(out);
  }
}

// A program never deactivated is not activated by input: the window system
// says when it starts with the focus. Keys SDL names no window for, before
// any window of ours had the keyboard, are dropped.
TEST(SdlEventTranslation, InputBeforeAnyLossPassesAlone) {
  // Says that each window holds the keyboard, the answer most likely to bring an activation, and
  // still none may come, as no loss went before.
  SdlEventTranslator t({[](uint32_t id) { return id == 7 ? kWindow : nullptr; }, [](HWND) { return POINT{100, 50}; },
                        [](uint32_t) { return true; }});
  std::vector<MSG> out;
  t.Translate(ToWindow(Key(true, SDLK_a, SDL_SCANCODE_A), 0), out);
  t.EndBatch(out);
  EXPECT_TRUE(out.empty()) << Describe(out);
  t.Translate(Key(true, SDLK_a, SDL_SCANCODE_A), out);
  t.EndBatch(out);
  // Exactly one message: no activation before it, and no character, since the letter's text event
  // was not sent.
  ASSERT_EQ(out.size(), 1u) << Describe(out);
  EXPECT_EQ(out[0].message, WM_KEYDOWN);
}

TEST(SdlEventTranslation, EventsOfUnknownWindowsAreDropped) {
  SdlEventTranslator t = MakeTranslator();
  SDL_Event e = Key(true, SDLK_a, SDL_SCANCODE_A);
  // Unlike 0, which names no window, 99 names one that the first callback does not know and
  // answers with null.
  e.key.windowID = 99;
  std::vector<MSG> out;
  t.Translate(e, out);
  EXPECT_TRUE(out.empty());
}

// The first argument is the key by layout, the second by position. A Latin letter is taken from
// the layout, so SDLK_z at the place of Y gives 'Z'. Any other key here goes by its place, so
// 0x0444, not being a Latin letter, gives 'A'.
TEST(SdlEventTranslation, VirtualKeysFollowTheLayoutForLettersAndThePositionOtherwise) {
  EXPECT_EQ(SdlEventTranslator::VirtualKey(SDLK_z, SDL_SCANCODE_Y), 'Z');  // German layout
  EXPECT_EQ(SdlEventTranslator::VirtualKey(0x0444, SDL_SCANCODE_A), 'A');  // Cyrillic letter
  EXPECT_EQ(SdlEventTranslator::VirtualKey(SDLK_F3, SDL_SCANCODE_F3), VK_F3);
  EXPECT_EQ(SdlEventTranslator::VirtualKey(SDLK_KP_5, SDL_SCANCODE_KP_5), VK_NUMPAD0 + 5);
  // With neither a known key nor a known place the result is 0, which is no virtual key.
  EXPECT_EQ(SdlEventTranslator::VirtualKey(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), 0);
}

}  // namespace
}  // namespace Plix::sdl_events_test
