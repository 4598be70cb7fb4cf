/*
 * Shows small dialog windows painted in software, message boxes among them, and runs each in a
 * loop of its own until the caller's handler answers false. The controls of a description become
 * items with their own text, caret and scroll position, and their fonts come from a cache that
 * must outlive the window. Run turns SDL events and timers into changes of those items or into
 * Close, Command and Timer events for the handler; changes set a dirty flag, and the next pass
 * repaints the whole canvas and uploads it as one texture. A window has to be asked whether it is
 * Ready before it is run, since construction itself reports no failure. A message box is measured
 * with the same line breaking that later draws it, then placed in the usable part of the display.
 */
#include "framework/platform/ReportWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "framework/platform/FontEngine.h"
#include "framework/platform/Instance.h"
#include "framework/platform/QuitSignals.h"
#include "framework/platform/SdlWindow.h"
#include "framework/platform/Utf8.h"
#include "framework/platform/X11Transient.h"

namespace Plix {

namespace {

// Colours are ARGB with the top byte opaque, the format of the texture the canvas is copied to.
constexpr uint32_t kFace = 0xFFF0F0F0;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kText = 0xFF000000;
constexpr uint32_t kGreyText = 0xFFA0A0A0;
constexpr uint32_t kBorder = 0xFF7A7A7A;
constexpr uint32_t kButtonFace = 0xFFE1E1E1;
constexpr uint32_t kButtonBorder = 0xFFADADAD;
constexpr uint32_t kButtonPressed = 0xFFCCE4F7;
constexpr uint32_t kFocus = 0xFF0078D7;
constexpr uint32_t kTrack = 0xFFE8E8E8;
constexpr uint32_t kThumb = 0xFFC0C0C0;
constexpr int kScrollBarWidth = 16;
// The room between a field's one pixel frame and its text, on all four sides.
constexpr int kPadding = 3;

// A face with the advances of the characters met so far.
class ReportFont {
public:
  // The face must not be null, as the other methods use it untested; FindFont makes a ReportFont
  // only once it has a face.
  explicit ReportFont(std::unique_ptr<FontFace> face) : mFace(std::move(face)) {}
  // A character is measured alone and only once, because wrapping asks for the same widths again
  // on every redraw and caret move.
  int Width(wchar_t c) {
    auto it = mWidths.find(c);
    if (it != mWidths.end()) return it->second;
    int w = mFace->StringWidth(std::wstring(1, c));
    mWidths.emplace(c, w);
    return w;
  }
  // The sum of the single advances; start + count must not pass the end of the text.
  int Width(const std::wstring& text, size_t start, size_t count) {
    int w = 0;
    for (size_t i = start; i < start + count; ++i) w += Width(text[i]);
    return w;
  }
  int Height() const { return mFace->Height(); }
  const FontFace& Face() const { return *mFace; }

private:
  std::unique_ptr<FontFace> mFace;
  std::unordered_map<wchar_t, int> mWidths;
};

// A wrapped line: a span of the text without its line end.
struct Span {
  // Offsets into the wrapped text, not a copy of it: spans are stale once the text changes, so
  // they are made afresh for each use.
  size_t start = 0;
  size_t length = 0;
};

// Breaks the text at its line ends ("\n", "\r\n") and, within a line, at
// the last blank that keeps it inside the width (or anywhere, for a word
// wider than the field).
std::vector<Span> Wrap(const std::wstring& text, ReportFont& font, int width) {
  std::vector<Span> lines;
  size_t p = 0;
  // One pass for each line of the text. It yields at least one span even for an empty text, and a
  // text ending in a line end has an empty last line: "a\n" gives {0, 1} and {2, 0}. Callers rely
  // on the result never being empty.
  for (;;) {
    size_t q = text.find(L'\n', p);
    size_t end = q == std::wstring::npos ? text.size() : q;
    // The test end > p keeps an empty line from looking at the character before its own start,
    // which at the start of the text would be out of range.
    size_t lineEnd = end > p && text[end - 1] == L'\r' ? end - 1 : end;
    size_t pos = p;
    if (pos == lineEnd) lines.push_back(Span{pos, 0});
    while (pos < lineEnd) {
      int w = 0;
      size_t i = pos;
      size_t lastBlank = std::wstring::npos;
      for (; i < lineEnd; ++i) {
        w += font.Width(text[i]);
        // The first character is taken however wide it is, so each span moves on by at least one
        // and the loop ends even for a width of 0.
        if (w > width && i > pos) break;
        if (text[i] == L' ') lastBlank = i;
      }
      if (i == lineEnd) {
        lines.push_back(Span{pos, lineEnd - pos});
        break;
      }
      // The blank broken at belongs to neither line. With characters 10 wide and a width of 50,
      // "ab cdef" overflows at the "e": the last blank is at 2, so the lines are "ab" and, from 3,
      // "cdef". A blank at the very start is passed over, as breaking there would give an empty
      // line.
      if (lastBlank != std::wstring::npos && lastBlank > pos) {
        lines.push_back(Span{pos, lastBlank - pos});
        pos = lastBlank + 1;
      } else {
        lines.push_back(Span{pos, i - pos});
        pos = i;
      }
    }
    if (q == std::wstring::npos) break;
    p = q + 1;
  }
  return lines;
}

struct Rect {
  int x, y, w, h;
  // Left and top edges belong to the rectangle, right and bottom ones do not, so touching
  // rectangles never share a point.
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// A picture in memory, stored row by row without padding. Resize gives it its size and must come
// before any drawing; what falls outside is cut off.
class Canvas {
public:
  void Resize(int w, int h) {
    mWidth = w;
    mHeight = h;
    mPixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kFace);
  }
  void Fill(const Rect& r, uint32_t color) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, mWidth), y1 = std::min(r.y + r.h, mHeight);
    // Nothing is left of the width after clipping. An empty height needs no test, since the row
    // loop then does not run.
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) std::fill_n(mPixels.begin() + static_cast<long>(y) * mWidth + x0, x1 - x0, color);
  }
  // The four lines lie inside the rectangle, so a framed control covers no more than its bounds.
  void Frame(const Rect& r, uint32_t color) {
    Fill({r.x, r.y, r.w, 1}, color);
    Fill({r.x, r.y + r.h - 1, r.w, 1}, color);
    Fill({r.x, r.y, 1, r.h}, color);
    Fill({r.x + r.w - 1, r.y, 1, r.h}, color);
  }
  // One line of text with its cell's top at y, clipped to the rectangle.
  void Text(ReportFont& font, const std::wstring& text, int x, int y, const Rect& clip, uint32_t color) {
    // The part of the line's cell that lies in both the clip and the canvas; only that much
    // coverage is rendered and blended.
    Rect c{std::max(clip.x, 0), std::max(clip.y, y), 0, 0};
    c.w = std::min(clip.x + clip.w, mWidth) - c.x;
    c.h = std::min({clip.y + clip.h, mHeight, y + font.Height()}) - c.y;
    if (c.w <= 0 || c.h <= 0 || text.empty()) return;
    std::vector<uint8_t> coverage(static_cast<size_t>(c.w) * static_cast<size_t>(c.h), 0);
    // The position is given relative to the clipped part, so it is negative when the text starts
    // left of it, as with a caption wider than its button. Adding the ascent turns the cell's top
    // into the baseline.
    font.Face().Render(text, x - c.x, y - c.y + font.Face().Ascent(), coverage.data(), c.w, c.h);
    for (int row = 0; row < c.h; ++row) {
      for (int col = 0; col < c.w; ++col) {
        uint32_t a = coverage[static_cast<size_t>(row) * c.w + col];
        if (a == 0) continue;
        uint32_t& d = mPixels[static_cast<size_t>(c.y + row) * mWidth + c.x + col];
        uint32_t out = 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) {
          // Mixes blue, green and red separately by coverage, 0 to 255. Black on white at 128
          // gives (0 * 128 + 255 * 127) / 255 = 127; at 255 the text colour comes out exactly.
          uint32_t s = (color >> shift) & 0xFF, t = (d >> shift) & 0xFF;
          out |= ((s * a + t * (255 - a)) / 255) << shift;
        }
        d = out;
      }
    }
  }
  const uint32_t* Pixels() const { return mPixels.data(); }

private:
  int mWidth = 0;
  int mHeight = 0;
  std::vector<uint32_t> mPixels;
};

using FontCache = std::map<std::tuple<std::string, int, bool>, std::unique_ptr<ReportFont>>;

// A font by face, points at 96 dots per inch and weight; null when no face
// can be had.
ReportFont* FindFont(FontCache& fonts, const ReportFontSpec& spec) {
  // 8 points give (768 + 36) / 72 = 11 pixels, where plain division would cut 10.67 down to 10.
  int pixels = (spec.points * 96 + 36) / 72;  // rounded, as MulDiv
  // The pointer returned stays good as long as the cache lives: later entries do not move the font
  // it owns. An entry left null by a failure is tried again at the next call.
  auto& font = fonts[std::make_tuple(spec.face, pixels, spec.bold)];
  if (!font) {
    std::unique_ptr<FontFace> face = FontFace::Create(spec.face, pixels, spec.bold, false, false);
    // The substitute is stored under the face that was asked for, so the search is not repeated.
    // It is never bold, whatever was asked.
    if (!face) face = FontFace::Create("Tahoma", pixels, false, false, false);
    if (face) font = std::make_unique<ReportFont>(std::move(face));
  }
  return font.get();
}

// SDL's Wayland driver (2.26) leaves the decorations of a window that was
// shown alive when the window is destroyed, and the compositor's next
// configure of them (once another window takes the focus) calls into the
// window's freed data. Under Wayland a shown window is therefore hidden and
// kept for the next one instead.
std::vector<SDL_Window*>& KeptWindows() {
  static std::vector<SDL_Window*> kept;
  return kept;
}

// The driver name is null while SDL's video is not up, which counts as not keeping.
bool KeepsShownWindows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

// The window is hidden either way, a new one by its flag and a kept one since DropWindow; Run
// shows it. Null when SDL cannot create one.
SDL_Window* MakeWindow(const std::string& title, int x, int y, int width, int height) {
  std::vector<SDL_Window*>& kept = KeptWindows();
  if (kept.empty() || !KeepsShownWindows())
    return SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_HIDDEN);
  SDL_Window* window = kept.back();
  kept.pop_back();
  // A kept window still has the title, size and place of its last use, so all three are set again.
  SDL_SetWindowTitle(window, title.c_str());
  SDL_SetWindowSize(window, width, height);
  SDL_SetWindowPosition(window, x, y);
  return window;
}

// A window that was never shown is destroyed under Wayland too. The caller must have destroyed its
// renderer first: a kept window is given a new one, and SDL allows one for a window.
void DropWindow(SDL_Window* window, bool shown) {
  if (!shown || !KeepsShownWindows()) {
    SDL_DestroyWindow(window);
    return;
  }
  SDL_HideWindow(window);
  KeptWindows().push_back(window);
}

class SdlReportWindow : public ReportWindow {
public:
  // Each step is taken only when the one before it worked, and a failure just leaves the later
  // pointers null for Ready to find. The cache is used here only, but the items keep pointers into
  // it.
  SdlReportWindow(const ReportWindowDesc& desc, FontCache& fonts) : mDesc(desc), mHeld(desc.heldKeys) {
    // A negative coordinate asks for a centred window on that axis.
    int x = desc.x < 0 ? SDL_WINDOWPOS_CENTERED : desc.x;
    int y = desc.y < 0 ? SDL_WINDOWPOS_CENTERED : desc.y;
    mWindow = MakeWindow(desc.title, x, y, desc.width, desc.height);
    if (mWindow != nullptr) SDL_SetWindowAlwaysOnTop(mWindow, desc.keepAbove ? SDL_TRUE : SDL_FALSE);
    if (mWindow != nullptr) MakeTransientForProcess(mWindow, desc.aboutProcess);
    if (mWindow != nullptr) mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
    if (mRenderer != nullptr) {
      mTexture =
          SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, desc.width, desc.height);
    }
    mCanvas.Resize(desc.width, desc.height);
    for (const ReportControl& c : desc.controls) {
      Item item;
      item.c = c;
      item.caret = c.text.size();
      item.font = FindFont(fonts, c.font);
      mItems.push_back(std::move(item));
    }
    // When several controls ask for the focus the last one gets it. When none does, the first
    // enabled button is chosen, so Enter answers at once; without such a button the focus stays at
    // -1.
    for (size_t i = 0; i < mItems.size(); ++i) {
      if (mItems[i].c.focused) mFocus = static_cast<int>(i);
    }
    if (mFocus < 0) {
      for (size_t i = 0; i < mItems.size() && mFocus < 0; ++i) {
        if (Focusable(mItems[i]) && mItems[i].c.kind == ReportControl::Kind::Button) mFocus = static_cast<int>(i);
      }
    }
  }

  ~SdlReportWindow() override {
    // From the inside out: the texture belongs to the renderer and the renderer to the window.
    if (mTexture != nullptr) SDL_DestroyTexture(mTexture);
    if (mRenderer != nullptr) SDL_DestroyRenderer(mRenderer);
    if (mWindow != nullptr) DropWindow(mWindow, mShown);
  }

  // The texture is made last, so having it means the window and renderer exist too. The fonts are
  // tested here because drawing and scrolling use them without a test.
  bool Ready() const {
    if (mTexture == nullptr) return false;
    return std::all_of(mItems.begin(), mItems.end(), [](const Item& i) { return i.font != nullptr; });
  }

  uint32_t NativeWindowId() const override { return SDL_GetWindowID(mWindow); }

  // Blocks until the handler returns false. Every way out goes through Stop, which takes back what
  // was started here and passes on a request to end the program.
  void Run(const std::function<bool(const ReportEvent&)>& handler) override {
    mShown = true;
    SDL_ShowWindow(mWindow);
    SDL_RaiseWindow(mWindow);
    SDL_StartTextInput();
    uint32_t now = SDL_GetTicks();
    std::vector<uint32_t> due;
    // An interval of zero or less counts as 1 ms, so a new due time is always ahead of the
    // present.
    for (const auto& t : mDesc.timers) due.push_back(now + static_cast<uint32_t>(std::max(t.intervalMs, 1)));
    mDirty = true;
    const QuitSignalsInBox quit;
    for (;;) {
      // As SDL's quit event, which not every request to end makes.
      if (!mQuitSeen && quit.Came()) {
        mQuitSeen = true;
        if (!handler(ReportEvent{ReportEvent::Kind::Close, 0})) return Stop();
      }
      if (mDirty) Draw();
      now = SDL_GetTicks();
      // With no timer due the loop still wakes ten times a second, to notice a request to end that
      // made no event.
      int wait = 100;
      // The difference is taken unsigned and read as signed, so it holds when the tick counter
      // wraps: at 0xFFFFFFF0 a timer due at 0x10 is 32 ms away.
      for (uint32_t d : due) wait = std::min(wait, static_cast<int>(d - now) < 0 ? 0 : static_cast<int>(d - now));
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, wait)) {
        // All waiting events are handled before the next Draw, so a burst of them costs one
        // repaint.
        do {
          if (!Dispatch(e, handler)) return Stop();
        } while (SDL_PollEvent(&e));
      }
      now = SDL_GetTicks();
      for (size_t i = 0; i < due.size(); ++i) {
        if (static_cast<int32_t>(now - due[i]) < 0) continue;
        // Counted from now and not from the missed due time: after a long delay a timer fires once
        // instead of catching up.
        due[i] = now + static_cast<uint32_t>(std::max(mDesc.timers[i].intervalMs, 1));
        if (!handler(ReportEvent{ReportEvent::Kind::Timer, mDesc.timers[i].id})) return Stop();
      }
    }
  }

  // Applies to all items with the id. The caret is pulled back into a shorter text, as editing
  // there relies on it; the scroll position is put right when the item is drawn.
  void SetText(int id, const std::wstring& text) override {
    for (Item& item : mItems) {
      if (item.c.id != id) continue;
      item.c.text = text;
      item.caret = std::min(item.caret, text.size());
      mDirty = true;
    }
  }

  // The text of the first item with the id, including what the player typed; empty when there is
  // none.
  std::wstring GetText(int id) const override {
    for (const Item& item : mItems) {
      if (item.c.id == id) return item.c.text;
    }
    return std::wstring();
  }

  // Does not end Run, which goes on until the handler returns false.
  void Hide() override { SDL_HideWindow(mWindow); }

private:
  struct Item {
    ReportControl c;
    ReportFont* font = nullptr;
    // Counted in wrapped lines, so it depends on the field's width as well as on its text.
    int scroll = 0;  // first line shown
    // An index into the text, from 0 to its size; at the size it stands after the last character.
    size_t caret = 0;
  };

  static bool Focusable(const Item& item) { return item.c.enabled && item.c.kind != ReportControl::Kind::Label; }
  static bool Scrolls(const Item& item) {
    return item.c.kind == ReportControl::Kind::TextBox || item.c.kind == ReportControl::Kind::EditBox;
  }
  static Rect Bounds(const Item& item) { return {item.c.x, item.c.y, item.c.width, item.c.height}; }
  // Where the text of a field goes.
  static Rect TextArea(const Item& item) {
    if (!Scrolls(item)) return Bounds(item);
    // The frame, the padding and the scroll bar come off: a field 200 wide leaves 200 - 2 - 6 - 16
    // = 176 for text. The bar's room is taken even when nothing scrolls, so the wrapping does not
    // change when the text outgrows the field.
    return {item.c.x + 1 + kPadding, item.c.y + 1 + kPadding, item.c.width - 2 - 2 * kPadding - kScrollBarWidth,
            item.c.height - 2 - 2 * kPadding};
  }
  // At least one, so that a field lower than a line of text still shows and pages something.
  static int VisibleLines(const Item& item) { return std::max(1, TextArea(item).h / item.font->Height()); }

  void Stop() {
    SDL_StopTextInput();
    // A press not yet released is forgotten, so it cannot count in a later Run.
    mPressed = -1;
    // A request to end the program (SIGTERM, the session ending) closed
    // this window; the program's own loop must still see it.
    if (mQuitSeen) {
      // Cleared before the event is handed on, so that the next Run of this window would report a
      // new request.
      mQuitSeen = false;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }

  // The first item in the description's order wins where two overlap; -1 when the point is on
  // none.
  int ItemAt(int x, int y) const {
    for (size_t i = 0; i < mItems.size(); ++i) {
      if (Bounds(mItems[i]).Contains(x, y)) return static_cast<int>(i);
    }
    return -1;
  }

  void ScrollBy(Item& item, int lines) {
    int count = static_cast<int>(Wrap(item.c.text, *item.font, TextArea(item).w).size());
    // Positive amounts go towards the end. With 10 wrapped lines and 4 visible, the first line
    // shown stays between 0 and 6, so the last page is always full.
    item.scroll = std::clamp(item.scroll + lines, 0, std::max(0, count - VisibleLines(item)));
    mDirty = true;
  }

  // The wrapped line and column of the caret.
  static size_t CaretLine(const std::vector<Span>& lines, size_t caret) {
    // Starts only grow, so the last one not past the caret is its line. After a break at a blank,
    // with spans {0, 2} and {3, 4}, a caret at 2 is still on the first line and one at 3 on the
    // second.
    size_t line = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].start <= caret) line = i;
    }
    return line;
  }

  void KeepCaretVisible(Item& item) {
    std::vector<Span> lines = Wrap(item.c.text, *item.font, TextArea(item).w);
    int line = static_cast<int>(CaretLine(lines, item.caret));
    int visible = VisibleLines(item);
    if (line < item.scroll) item.scroll = line;
    if (line >= item.scroll + visible) item.scroll = line - visible + 1;
  }

  // Only editing and caret keys are handled; characters arrive as text input events. Home and End
  // go to the ends of the whole text, not of the line.
  void EditKey(Item& item, SDL_Keycode key) {
    std::wstring& t = item.c.text;
    size_t& caret = item.caret;
    // A "\r\n" is deleted and stepped over as one character, so these keys neither leave half of
    // it behind nor stop inside it.
    bool pairBefore = caret >= 2 && t[caret - 1] == L'\n' && t[caret - 2] == L'\r';
    bool pairAfter = caret + 1 < t.size() && t[caret] == L'\r' && t[caret + 1] == L'\n';
    switch (key) {
      case SDLK_BACKSPACE:
        if (caret > 0) {
          size_t n = pairBefore ? 2 : 1;
          t.erase(caret - n, n);
          caret -= n;
        }
        break;
      case SDLK_DELETE:
        if (caret < t.size()) t.erase(caret, pairAfter ? 2 : 1);
        break;
      case SDLK_LEFT:
        if (caret > 0) caret -= pairBefore ? 2 : 1;
        break;
      case SDLK_RIGHT:
        if (caret < t.size()) caret += pairAfter ? 2 : 1;
        break;
      case SDLK_HOME:
        caret = 0;
        break;
      case SDLK_END:
        caret = t.size();
        break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        t.insert(caret, L"\r\n");
        caret += 2;
        break;
      default:
        // Any other key changes nothing, so the view is not moved back to the caret and no redraw
        // is asked for.
        return;
    }
    KeepCaretVisible(item);
    mDirty = true;
  }

  void MoveFocus(int step) {
    int n = static_cast<int>(mItems.size());
    for (int k = 1; k <= n; ++k) {
      // Adding n * k keeps the sum from going negative before the remainder is taken: of three
      // items, one step back from 0 is (0 - 1 + 3) % 3 = 2. The last round comes back to the
      // start, so a lone focusable item keeps the focus, and with no items the loop never divides.
      int i = ((mFocus < 0 ? 0 : mFocus) + step * k + n * k) % n;
      if (Focusable(mItems[i])) {
        mFocus = i;
        mDirty = true;
        return;
      }
    }
  }

  // The handler gets the control's id, not its index, and its answer decides whether Run goes on.
  bool Command(int index, const std::function<bool(const ReportEvent&)>& handler) {
    return handler(ReportEvent{ReportEvent::Kind::Command, mItems[index].c.id});
  }

  // False only when the handler said so. Events that name another window are left alone here, as
  // SDL has one queue for all of them.
  bool Dispatch(const SDL_Event& e, const std::function<bool(const ReportEvent&)>& handler) {
    uint32_t id = SDL_GetWindowID(mWindow);
    switch (e.type) {
      case SDL_QUIT:
        if (mQuitSeen) break;
        mQuitSeen = true;
        return handler(ReportEvent{ReportEvent::Kind::Close, 0});
      case SDL_WINDOWEVENT:
        if (e.window.windowID != id) break;
        // Closing the window is not a request to end the program: mQuitSeen stays as it is, so
        // Stop passes nothing on.
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return handler(ReportEvent{ReportEvent::Kind::Close, 0});
        // Any other change to the window, such as being uncovered, may have cost it its picture.
        mDirty = true;
        break;
      case SDL_MOUSEBUTTONDOWN: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        // A follow-up press (SDL counts 2, 3, ...) of a click run begun
        // elsewhere, before the window was shown, is no press on it.
        if (e.button.clicks <= 1) mRunHere = e.button.windowID == id;
        if (e.button.windowID != id || !mRunHere) break;
        int i = ItemAt(e.button.x, e.button.y);
        if (i < 0 || !Focusable(mItems[i])) break;
        mFocus = i;
        mDirty = true;
        Item& item = mItems[i];
        if (item.c.kind == ReportControl::Kind::Button) {
          // A button only goes down here; the answer comes with the release, so the player can
          // still move off it.
          mPressed = i;
        } else if (e.button.x >= item.c.x + item.c.width - 1 - kScrollBarWidth) {
          // A click on the scroll bar pages towards it.
          ScrollBy(item, (e.button.y < item.c.y + item.c.height / 2 ? -1 : 1) * VisibleLines(item));
        }
        break;
      }
      case SDL_MOUSEBUTTONUP: {
        if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT || mPressed < 0) break;
        int pressed = mPressed;
        mPressed = -1;
        mDirty = true;
        // mPressed is cleared before the handler is called, and a release anywhere but on the
        // pressed button takes the press back.
        if (ItemAt(e.button.x, e.button.y) == pressed) return Command(pressed, handler);
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.windowID != id) break;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        int i = ItemAt(x, y);
        // The field under the pointer scrolls, focused or not. SDL counts turning away from the
        // user as positive, so one notch that way goes three lines towards the start.
        if (i >= 0 && Scrolls(mItems[i])) ScrollBy(mItems[i], -3 * e.wheel.y);
        break;
      }
      case SDL_TEXTINPUT: {
        // A TextBox can have the focus too, but its text can only be read, so typing into it is
        // dropped.
        if (e.text.windowID != id || mFocus < 0 || mItems[mFocus].c.kind != ReportControl::Kind::EditBox) break;
        Item& item = mItems[mFocus];
        std::wstring typed = FromUtf8(e.text.text);
        item.c.text.insert(item.caret, typed);
        // The caret moves by the length after conversion, since several UTF-8 bytes may be one
        // character here.
        item.caret += typed.size();
        KeepCaretVisible(item);
        mDirty = true;
        break;
      }
      case SDL_KEYUP:
        // Let go here: its next press is the player's answer. SDL's own
        // release of it, as the focus left the other window, names that one.
        if (e.key.windowID == id) std::erase(mHeld, static_cast<int>(e.key.keysym.scancode));
        break;
      case SDL_KEYDOWN: {
        if (e.key.windowID != id) break;
        SDL_Keycode key = e.key.keysym.sym;
        // Tested before the kind of control, so Tab leaves an edit field instead of being typed
        // into it.
        if (key == SDLK_TAB) {
          MoveFocus((e.key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
          break;
        }
        // A held key's repeats answer nothing: its press may have come
        // before the window was shown. Typing keeps them.
        const bool repeat =
            e.key.repeat != 0 || std::find(mHeld.begin(), mHeld.end(), e.key.keysym.scancode) != mHeld.end();
        if (key == SDLK_ESCAPE) {
          if (repeat) break;
          return handler(ReportEvent{ReportEvent::Kind::Close, 0});
        }
        // Escape has been dealt with above because it must work with nothing focused; the keys
        // below need an item.
        if (mFocus < 0) break;
        Item& item = mItems[mFocus];
        if (item.c.kind == ReportControl::Kind::Button) {
          if (repeat) break;
          if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) return Command(mFocus, handler);
        } else if (item.c.kind == ReportControl::Kind::EditBox) {
          // Enter adds a line here instead of pressing a button, and repeats of a held key are let
          // through.
          EditKey(item, key);
        } else if (key == SDLK_UP || key == SDLK_DOWN) {
          ScrollBy(item, key == SDLK_UP ? -1 : 1);
        } else if (key == SDLK_PAGEUP || key == SDLK_PAGEDOWN) {
          ScrollBy(item, (key == SDLK_PAGEUP ? -1 : 1) * VisibleLines(item));
        }
        break;
      }
      default:
        break;
    }
    return true;
  }

  void DrawItem(size_t index) {
    Item& item = mItems[index];
    const ReportControl& c = item.c;
    Rect bounds = Bounds(item);
    ReportFont& font = *item.font;
    uint32_t textColor = c.enabled ? kText : kGreyText;
    bool focused = static_cast<int>(index) == mFocus;
    if (c.kind == ReportControl::Kind::Button) {
      bool pressed = static_cast<int>(index) == mPressed;
      mCanvas.Fill(bounds, pressed ? kButtonPressed : kButtonFace);
      mCanvas.Frame(bounds, focused && c.enabled ? kFocus : kButtonBorder);
      int w = font.Width(c.text, 0, c.text.size());
      // A caption wider than the button starts left of it and is cut at both sides.
      mCanvas.Text(font, c.text, c.x + (c.width - w) / 2, c.y + (c.height - font.Height()) / 2, bounds, textColor);
      return;
    }
    Rect area = TextArea(item);
    if (Scrolls(item)) {
      mCanvas.Fill(bounds, kWhite);
      mCanvas.Frame(bounds, focused ? kFocus : kBorder);
    }
    std::vector<Span> lines = Wrap(c.text, font, area.w);
    int visible = VisibleLines(item);
    // SetText and deleting can leave fewer lines than before; without this the field could stay
    // scrolled past its text.
    item.scroll = std::clamp(item.scroll, 0, std::max(0, static_cast<int>(lines.size()) - visible));
    for (int i = 0; i < visible && item.scroll + i < static_cast<int>(lines.size()); ++i) {
      const Span& s = lines[static_cast<size_t>(item.scroll + i)];
      mCanvas.Text(font, c.text.substr(s.start, s.length), area.x, area.y + i * font.Height(), area, textColor);
    }
    if (c.kind == ReportControl::Kind::EditBox && focused) {
      size_t line = CaretLine(lines, item.caret);
      int row = static_cast<int>(line) - item.scroll;
      // The wheel or the bar can scroll the caret out of view, where it is not drawn and the view
      // is not forced back to it.
      if (row >= 0 && row < visible) {
        const Span& s = lines[line];
        // The caret may stand beyond its span, on the blank or "\r" left out of it, and is then
        // drawn at the line's end. The subtraction cannot go below zero, as CaretLine picked a
        // line starting at or before the caret.
        int x = area.x + font.Width(c.text, s.start, std::min(item.caret, s.start + s.length) - s.start);
        mCanvas.Fill({x, area.y + row * font.Height(), 1, font.Height()}, kText);
      }
    }
    if (Scrolls(item)) {
      // Inside the frame, with the same left edge that a mouse press is tested against; the two
      // must change together.
      Rect track{c.x + c.width - 1 - kScrollBarWidth, c.y + 1, kScrollBarWidth, c.height - 2};
      mCanvas.Fill(track, kTrack);
      int count = static_cast<int>(lines.size());
      // Without more lines than fit there is no thumb, and the division below would be by zero. A
      // track of 100 with 4 of 10 lines visible has a thumb of 40, and at scroll 3 of 6 it sits 60
      // * 3 / 6 = 30 down. The least height of 8 keeps it visible in a long text.
      if (count > visible) {
        int thumb = std::max(8, track.h * visible / count);
        int top = track.y + (track.h - thumb) * item.scroll / (count - visible);
        mCanvas.Fill({track.x + 2, top, track.w - 4, thumb}, kThumb);
      }
    }
  }

  // Needs a Ready window. Items are painted in the description's order, so a later one covers an
  // earlier one.
  void Draw() {
    mDirty = false;
    mCanvas.Fill({0, 0, mDesc.width, mDesc.height}, kFace);
    for (size_t i = 0; i < mItems.size(); ++i) DrawItem(i);
    // The pitch is four bytes for each pixel of the width, which fits because canvas and texture
    // are both made with the description's size.
    SDL_UpdateTexture(mTexture, nullptr, mCanvas.Pixels(), mDesc.width * 4);
    SDL_RenderClear(mRenderer);
    SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
    SDL_RenderPresent(mRenderer);
  }

  // A copy, so the caller's description may go; the timers are read from it while Run lasts.
  ReportWindowDesc mDesc;
  SDL_Window* mWindow = nullptr;
  SDL_Renderer* mRenderer = nullptr;
  SDL_Texture* mTexture = nullptr;
  Canvas mCanvas;
  std::vector<Item> mItems;
  // Indexes into mItems, here and in mPressed, with -1 for none; this holds because no item is
  // added or removed after construction.
  int mFocus = -1;
  bool mRunHere = false;  // the last click run began with a press on this window
  std::vector<int> mHeld;  // held as the box was asked for, not let go here since
  int mPressed = -1;
  // A request to end the program has reached the handler during this Run; Stop hands it on and
  // clears it.
  bool mQuitSeen = false;
  bool mDirty = true;
  // Set by Run and never taken back, even by Hide: it tells DropWindow that the window was once on
  // screen.
  bool mShown = false;
};

// Puts the text above a row of buttons in the smallest of three forms that fits: a usual box, a
// wider one, then one with a scrolling field. Without a font it returns a description with no
// controls, which callers must test for.
ReportWindowDesc LayOutBox(FontCache& fonts, const std::string& caption, const std::wstring& text,
                           const std::vector<std::string>& buttons, int usableWidth, int usableHeight) {
  constexpr int kWidth = 320, kWideWidth = 640, kMargin = 16, kButtonWidth = 88, kButtonHeight = 24, kGap = 8;
  int last = static_cast<int>(buttons.size()) - 1;
  // What the box must hold besides its text: the buttons in a row.
  const int least = std::max(kWidth, 2 * kMargin + (last + 1) * (kButtonWidth + kGap));
  // The row of buttons wins over the display: on a narrower screen the box is still wide enough
  // for them.
  const int mostWidth = std::max(usableWidth - kMessageBoxFrameWidth, least);
  // The height of everything but the text: 16 + 16 + 24 + 8 + 4 = 68.
  const int chrome = kMargin + kMargin + kButtonHeight + kGap + 4;
  // However low the display, 80 pixels remain for the text, so the limit is never under 148.
  const int mostHeight = std::max(usableHeight - kMessageBoxFrameHeight, chrome + 80);
  ReportControl label(ReportControl::Kind::Label, -1, kMargin, kMargin, 0, 0, text);
  ReportFont* font = FindFont(fonts, label.font);
  if (font == nullptr) return ReportWindowDesc(caption, -1, -1, 0, 0);
  // Wide enough that the window manager need not cut the caption, as far as
  // the display allows.
  int usual = kWidth;
  if (ReportFont* title = FindFont(fonts, kTitleBarFont)) {
    const std::wstring wide = FromUtf8(caption);
    usual = std::max(usual, title->Width(wide, 0, wide.size()) + kTitleBarButtons);
  }
  usual = std::min(usual, mostWidth);
  label.width = usual - 2 * kMargin;
  // Reads the label's width at each call, so it must be called again after the width changes.
  auto textHeight = [&] { return static_cast<int>(Wrap(text, *font, label.width).size()) * font->Height(); };
  label.height = textHeight();
  if (chrome + label.height > mostHeight) {
    // Wider first, as far as a box still looks like one.
    label.width = std::min(std::max(kWideWidth, usual), mostWidth) - 2 * kMargin;
    label.height = textHeight();
  }
  if (chrome + label.height > mostHeight) {
    // Still too tall: the whole text in a field that scrolls from its start,
    // the buttons kept in view.
    label.kind = ReportControl::Kind::TextBox;
    // The box then takes exactly the greatest height allowed.
    label.height = mostHeight - chrome;
  }
  ReportWindowDesc desc(caption, -1, -1, label.width + 2 * kMargin, chrome + label.height);
  desc.controls.push_back(label);
  for (int i = 0; i <= last; ++i) {
    // The name is widened byte by byte below, which is right for ASCII only.
    const std::string& name = buttons[static_cast<size_t>(i)];
    // The row ends at the right margin, and a button's id is its index in the list. For two
    // buttons in a box 320 wide, the first starts at 320 - 16 - 192 + 8 = 120 and the second at
    // 216, ending at 304.
    desc.controls.emplace_back(ReportControl::Kind::Button, i,
                               desc.width - kMargin - (last + 1 - i) * (kButtonWidth + kGap) + kGap,
                               desc.height - kGap - 4 - kButtonHeight, kButtonWidth, kButtonHeight,
                               std::wstring(name.begin(), name.end()));
  }
  return desc;
}

class SdlReportWindowSystem : public ReportWindowSystem {
public:
  // SDL's video stays up: its drivers would unload with allocations that
  // the leak checker could then no longer attribute, and the helper
  // process ends right after anyway.

  std::unique_ptr<ReportWindow> CreateReportWindow(const ReportWindowDesc& desc) override {
    auto window = std::make_unique<SdlReportWindow>(desc, mFonts);
    // The window's destructor frees whatever parts were made before the failure.
    if (!window->Ready()) return nullptr;
    return window;
  }

  // Drawn like the other windows: SDL's own boxes need core X fonts or a
  // helper program that a system may well lack.
  int ShowMessageBox(const std::string& caption, const std::wstring& text,
                     const std::vector<std::string>& buttons) override {
    // Without a condition there is no timer, and the box stays until it is answered.
    return ShowMessageBoxWhile(caption, text, buttons, nullptr, false);
  }

  int ShowMessageBoxWhile(const std::string& caption, const std::wstring& text,
                          const std::vector<std::string>& buttons, const std::function<bool()>& open,
                          bool keepAbove) override {
    // The last button is the answer for a box closed without a press, so callers put the harmless
    // choice there; it is -1 for an empty list.
    int last = static_cast<int>(buttons.size()) - 1;
    // The display the box opens on, the smallest usual screen when it cannot
    // be told, and its part without panels.
    SDL_Rect whole{0, 0, 640, 480};
    if (SDL_GetDisplayBounds(0, &whole) != 0) whole = {0, 0, 640, 480};
    SDL_Rect usable = whole;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = whole;
    const char* driver = SDL_GetCurrentVideoDriver();
    const BoxArea area = MessageBoxArea({whole.x, whole.y, whole.w, whole.h}, {usable.x, usable.y, usable.w, usable.h},
                                        driver != nullptr && std::strcmp(driver, "wayland") == 0);
    ReportWindowDesc desc = LayOutBox(mFonts, caption, text, buttons, area.width, area.height);
    PlaceMessageBox(desc, area);
    // A box that cannot be shown waits all the same.
    const auto unshown = [&open, last] {
      // With no condition to wait for, a box that cannot be shown answers as if it had been
      // closed.
      if (!open) return last;
      while (open()) {
      }
      return -1;
    };
    if (desc.controls.empty()) return unshown();
    // Read before the box takes the focus: SDL then forgets them.
    int count = 0;
    // SDL's table is indexed by scancode, the same number the key events are compared with later.
    // Enter held from a game thus cannot answer the box until it is released and pressed again.
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int k = 0; keys != nullptr && k < count; ++k)
      if (keys[k]) desc.heldKeys.push_back(k);
    desc.keepAbove = keepAbove;
    // A start's box is about the game it found holding the lock (none for
    // a program that holds it): kept above that game's window too.
    desc.aboutProcess = MutexHolder();
    constexpr int kOpenTimer = 1;
    if (open) desc.timers.push_back({kOpenTimer, 100});
    std::unique_ptr<ReportWindow> box = CreateReportWindow(desc);
    if (!box) return unshown();
    // Set beforehand because a Close event leaves it alone; a button replaces it with its index,
    // the end of the condition with -1.
    int pressed = last;
    box->Run([&pressed, &open](const ReportEvent& e) {
      if (e.kind == ReportEvent::Kind::Command) pressed = e.id;
      // Anything but a timer ends the box, whether a button or a close.
      if (e.kind != ReportEvent::Kind::Timer) return false;
      if (e.id == kOpenTimer && !open()) {
        pressed = -1;
        return false;
      }
      return true;
    });
    return pressed;
  }

  // The report's text is UTF-8 already; read once so a stray byte cannot
  // make the clipboard's text invalid.
  void CopyToClipboard(const std::string& text) override {
    SDL_SetClipboardText(Utf8(FromUtf8(std::string_view(text))).c_str());
  }

private:
  // Shared by the windows made here, which keep bare pointers into it: they must be gone before
  // this object is.
  FontCache mFonts;
};

}  // namespace

BoxArea MessageBoxArea(const BoxArea& display, const BoxArea& usable, bool wayland) {
  BoxArea area = usable;
  // An empty usable area counts as unknown.
  if (area.width <= 0 || area.height <= 0) area = display;
  // SDL under Wayland reports the whole output, panels and docks included.
  if (wayland && area.x == display.x && area.y == display.y && area.width == display.width &&
      area.height == display.height) {
    constexpr int kPanelRoom = 64;
    // At most an eighth of each side is given up. 1920 by 1080 loses 64 on all sides and leaves
    // 1792 by 952; 640 by 480 loses 64 and 60 and leaves 512 by 360.
    const int dx = std::min(kPanelRoom, area.width / 8), dy = std::min(kPanelRoom, area.height / 8);
    area = {area.x + dx, area.y + dy, area.width - 2 * dx, area.height - 2 * dy};
  }
  return area;
}

void PlaceMessageBox(ReportWindowDesc& desc, const BoxArea& area) {
  // The client area, its title bar above it, centred in the area.
  constexpr int kBorder = 8;
  // A box larger than the area starts at its left and top edge instead of before it, which keeps
  // the title bar in reach.
  desc.x = area.x + std::max(0, (area.width - desc.width) / 2);
  // The position is that of the client area, so the frame's height less its lower border is left
  // free above it for the title bar.
  desc.y = area.y + kMessageBoxFrameHeight - kBorder +
           std::max(0, (area.height - desc.height - kMessageBoxFrameHeight) / 2);
}

ReportWindowDesc LayOutMessageBox(const std::string& caption, const std::wstring& text,
                                  const std::vector<std::string>& buttons, int usableWidth, int usableHeight) {
  // The fonts are needed for measuring only and go at the end of the call; the description names
  // its fonts and holds no pointer to them.
  FontCache fonts;
  return LayOutBox(fonts, caption, text, buttons, usableWidth, usableHeight);
}

// The width is that of the text itself, with no frame, padding or scroll bar taken off. An empty
// text is one line high, and 0 means that no font could be had.
int WrappedTextHeight(const ReportFontSpec& font, const std::wstring& text, int width) {
  FontCache fonts;
  ReportFont* face = FindFont(fonts, font);
  return face ? static_cast<int>(Wrap(text, *face, width).size()) * face->Height() : 0;
}

std::unique_ptr<ReportWindowSystem> OpenReportWindowSystem() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  UseWindowImages();
  const char* driver = SDL_GetCurrentVideoDriver();
  // These two drivers start without trouble but show nothing, so a box on them could never be
  // answered.
  bool display = driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
  // Tahoma is what FindFont falls back to, so being able to make it here means later windows can
  // get a font. On failure the video started above is given back; on success it stays up for the
  // returned object.
  if (!display || !FontFace::Create("Tahoma", 11, false, false, false)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<SdlReportWindowSystem>();
}

}  // namespace Plix
