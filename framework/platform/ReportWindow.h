#pragma once
// Plain windows for reports that must be shown when the program's own
// display can no longer be trusted (after a crash, from a helper process):
// labels, read-only and editable multi-line text fields with a vertical
// scroll bar, push buttons and timers, drawn with the system fonts into an
// SDL window; message boxes with chosen buttons; and the clipboard.
// Positions and sizes are window pixels, as the caller lays them out.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Plix {

struct ReportFontSpec {
  std::string face = "Tahoma";
  int points = 8;  // at 96 dots per inch
  bool bold = false;
};

struct ReportControl {
  enum class Kind {
    Label,    // read-only text, wrapped, no border
    TextBox,  // read-only text with a border and a vertical scroll bar
    EditBox,  // editable text with a border and a vertical scroll bar
    Button,
  };
  ReportControl() = default;
  ReportControl(Kind kind, int id, int x, int y, int width, int height, std::wstring text, ReportFontSpec font = {})
      : kind(kind), id(id), x(x), y(y), width(width), height(height), text(std::move(text)), font(std::move(font)) {}

  Kind kind = Kind::Label;
  int id = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::wstring text;
  ReportFontSpec font;
  bool enabled = true;
  bool focused = false;  // takes the keyboard focus when the window opens
};

struct ReportWindowDesc {
  struct Timer {
    int id = 0;
    int intervalMs = 0;
  };
  ReportWindowDesc() = default;
  ReportWindowDesc(std::string title, int x, int y, int width, int height)
      : title(std::move(title)), x(x), y(y), width(width), height(height) {}

  std::string title;
  // The client area on the desktop; a negative position centres it.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<ReportControl> controls;
  std::vector<Timer> timers;
  // SDL scancodes held down as the box was asked for. SDL forgets a held
  // key when the focus moves to the box, so the key's next repeat reaches
  // the box as a fresh press; it is none until the key is let go there.
  std::vector<int> heldKeys;
  // Kept above every other window: a box of a program with no window of
  // its own (a start) stays where the player sees it when another raises
  // itself.
  bool keepAbove = false;
  // The process whose window the box is about (a running game a start
  // found): under X11 the box is its window's transient, which a manager
  // keeps above it, also full screen (X11Transient.h). 0 for none.
  long aboutProcess = 0;
};

struct ReportEvent {
  enum class Kind { Close, Command, Timer };
  Kind kind = Kind::Close;
  int id = 0;  // the button or timer
};

class ReportWindow {
public:
  virtual ~ReportWindow() = default;
  // Shows the window and hands its events to the handler until the handler
  // returns false. A press of a disabled button is no event; Escape, like
  // the window's close box, asks to close.
  virtual void Run(const std::function<bool(const ReportEvent&)>& handler) = 0;
  virtual void SetText(int id, const std::wstring& text) = 0;
  virtual std::wstring GetText(int id) const = 0;
  virtual void Hide() = 0;
  // The window system's id of the window (tests post input to it).
  virtual uint32_t NativeWindowId() const { return 0; }
};

class ReportWindowSystem {
public:
  virtual ~ReportWindowSystem() = default;
  virtual std::unique_ptr<ReportWindow> CreateReportWindow(const ReportWindowDesc& desc) = 0;
  // A box with the text and the buttons (the first is the default); the
  // index of the button pressed. Closing the box, or a box that cannot be
  // shown, answers the last button.
  virtual int ShowMessageBox(const std::string& caption, const std::wstring& text,
                             const std::vector<std::string>& buttons) = 0;
  // The same box, shown only while `open` says so (asked every tenth of a
  // second; null: until a button is pressed): -1 once it closed itself.
  // Kept above every other window when `keepAbove` (ReportWindowDesc).
  virtual int ShowMessageBoxWhile(const std::string& caption, const std::wstring& text,
                                  const std::vector<std::string>& buttons, const std::function<bool()>& open,
                                  bool keepAbove = false) {
    (void)keepAbove;
    return !open || open() ? ShowMessageBox(caption, text, buttons) : -1;
  }
  // Latin-1 text. The system keeps it only while this object lives.
  virtual void CopyToClipboard(const std::string& text) = 0;
};

// Left around a message box for the window's title bar and borders, which
// its client size leaves out.
constexpr int kMessageBoxFrameWidth = 32;
constexpr int kMessageBoxFrameHeight = 48;
// A title bar's text as large as desktops draw it (libdecor's under
// Wayland), and the room its buttons take on both sides of a centred title.
inline const ReportFontSpec kTitleBarFont{"Tahoma", 14, true};
constexpr int kTitleBarButtons = 192;

// The box ShowMessageBox shows on a display whose usable part (without
// panels) is the size given, in window pixels: the text in a label, wider
// when the usual box would not fit the display, and in a read-only field
// that scrolls when it still would not; the buttons in a row along the
// bottom; wide enough for the caption in the title bar. The box and its
// frame stay inside the usable part when that is at least 352 x 196 pixels,
// the least box (up to three buttons) with its frame; on a smaller one the
// box keeps that size. No controls when no font can be had.
ReportWindowDesc LayOutMessageBox(const std::string& caption, const std::wstring& text,
                                  const std::vector<std::string>& buttons, int usableWidth, int usableHeight);

struct BoxArea {
  int x = 0, y = 0, width = 0, height = 0;
};
// The part of the display a message box may take: the usable part the
// system reports, less room for panels under Wayland, where SDL reports the
// whole output.
BoxArea MessageBoxArea(const BoxArea& display, const BoxArea& usable, bool wayland);
// The box's client area, its frame included, centred in the area (a
// compositor that places windows itself may ignore it).
void PlaceMessageBox(ReportWindowDesc& desc, const BoxArea& area);
// The height a label needs to show all of the text wrapped to the width.
int WrappedTextHeight(const ReportFontSpec& font, const std::wstring& text, int width);

// The SDL windows; null when there is no display (no video, or only SDL's
// dummy or off-screen drivers) or no font to draw with.
std::unique_ptr<ReportWindowSystem> OpenReportWindowSystem();

}  // namespace Plix
