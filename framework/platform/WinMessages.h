/*
 * Supplies the vocabulary with which window messages are built, queued and read. MakeKeyLParam and
 * MakePointLParam pack a message's details into its lParam, and GetXLParam, GetYLParam and
 * GetWheelDeltaWParam unpack positions and wheel turns on the receiving side. Apart from a few
 * handle values, the numbers and functions are constexpr and can serve as case labels or in
 * compile-time checks.
 */
#pragma once
// Window messages of the original platform with their ids and the packing
// of their parameters, virtual-key codes, window styles, show commands,
// cursor ids and message-box flags. Demos record these values and tests
// compare them, so every number here is the original one.
#include <cstdint>

#include "framework/platform/WinTypes.h"

namespace Plix {

using HCURSOR = void*;
using ATOM = uint16_t;
using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A default-constructed message is WM_NULL for no window.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};

struct WINDOWPLACEMENT {
  // Holds the struct's own size from the start, as the original interface expects of its callers.
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

// Posting to it reaches every top-level window, also those of other
// programs of ours (over the instance sockets).
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF));

// ------------------------------------------------------------- messages

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
// The system variants, sent for keys pressed with Alt, lie 4 above the plain ones: WM_KEYDOWN
// 0x0100 becomes 0x0104, WM_CHAR 0x0102 becomes 0x0106.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
// Each button takes three ids in a row, down, up and double-click: left from 0x0201, right from
// 0x0204, middle from 0x0207.
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
// Ids from here up to 0x7FFF are free for a window class's own messages.
constexpr UINT WM_USER = 0x0400;
// RegisterWindowMessage hands out ids from here.
constexpr UINT kFirstRegisteredMessage = 0xC000;

// WM_SIZE
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND
constexpr WPARAM SC_SIZE = 0xF000;
// The original platform uses the low four bits of the command itself, so mask with 0xFFF0 before
// comparing: 0xF023 is still SC_MINIMIZE.
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

// WM_SETCURSOR hit test
constexpr WORD HTCLIENT = 1;

// Mouse key-state flags of the mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
// Single bits that combine: left button with Control held is 0x0009.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// One notch of the wheel; a delta of 240 is two notches, and a negative one turns towards the
// user.
constexpr int WHEEL_DELTA = 120;

// Key-message lParam: repeat count in bits 0-15, scan code 16-23, extended
// key 24, Alt held 29, key was down 30, key is being released 31.
constexpr LPARAM MakeKeyLParam(WORD repeat, BYTE scanCode, bool extended, bool alt, bool wasDown, bool releasing) {
  // The fields do not overlap, and the shifts are unsigned so that bit 31 does not overflow an
  // int. Releasing a key with repeat 1 and scan code 0x1E, with wasDown and releasing set, gives
  // 0xC01E0001.
  return static_cast<LPARAM>(static_cast<DWORD>(repeat) | (static_cast<DWORD>(scanCode) << 16) |
                             (extended ? 1u << 24 : 0u) | (alt ? 1u << 29 : 0u) | (wasDown ? 1u << 30 : 0u) |
                             (releasing ? 1u << 31 : 0u));
}
// Mouse-message lParam: signed 16-bit x and y.
constexpr LPARAM MakePointLParam(int x, int y) {
  // Narrowing to WORD first keeps a negative x from spilling its sign bits into y: x = -5, y = 10
  // packs as 0x000AFFFB. Coordinates outside 16 bits lose their upper bits.
  return static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(x))) |
                             (static_cast<DWORD>(static_cast<WORD>(y)) << 16));
}
// The int16_t cast restores the sign, so 0xFFFB reads as -5 and not 65531; positions left of or
// above the window's origin depend on it.
constexpr int GetXLParam(LPARAM l) { return static_cast<int16_t>(static_cast<DWORD>(l) & 0xFFFF); }
constexpr int GetYLParam(LPARAM l) { return static_cast<int16_t>((static_cast<DWORD>(l) >> 16) & 0xFFFF); }
// The low word holds the MK_ flags, the high word the signed turn: 0xFF880008 is -120 with Control
// held.
constexpr int GetWheelDeltaWParam(WPARAM w) { return static_cast<int16_t>((w >> 16) & 0xFFFF); }

// ---------------------------------------------------------- virtual keys

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
// The Alt key.
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
// VK_PRIOR and VK_NEXT are Page Up and Page Down.
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
// The keypad digits follow one another, so 7 is VK_NUMPAD0 + 7, or 0x67.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
// The function keys are consecutive too; F5, which has no name here, is VK_F1 + 4, or 0x74.
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F8 = 0x77;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
// The characters noted beside the OEM codes are those of the US layout; other layouts put other
// characters on these keys.
constexpr int VK_OEM_1 = 0xBA;       // ;:
constexpr int VK_OEM_PLUS = 0xBB;    // =+
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;       // /?
constexpr int VK_OEM_3 = 0xC0;       // `~
constexpr int VK_OEM_4 = 0xDB;       // [{
constexpr int VK_OEM_5 = 0xDC;       // \|
constexpr int VK_OEM_6 = 0xDD;       // ]}
constexpr int VK_OEM_7 = 0xDE;       // '"
constexpr int VK_OEM_102 = 0xE2;     // <> of the 102-key keyboard

// ---------------------------------------------------------- window styles

constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
// Two bits, 0x00800000 and 0x00400000. Test for a caption by comparing the masked style with
// WS_CAPTION, since a window with only a border has one of them set.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// An extended style: it belongs in the GWL_EXSTYLE word, not among the WS_ bits of GWL_STYLE.
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

// A class style; without it the original platform sends a second quick click as another
// button-down message instead of a double-click.
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;

// SetWindowPos: places in the stacking order, and the flag that applies
// styles changed with SetWindowLongPtr.
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
// A marker value, not a window to look up. It is an inline const because reinterpret_cast is not
// allowed in a constant expression.
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));
constexpr UINT SWP_FRAMECHANGED = 0x0020;

// ShowWindow commands and WINDOWPLACEMENT show states.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
// Not the numbering of WM_SIZE: minimized is 2 here but SIZE_MINIMIZED is 1, and maximized is 3
// against 2.
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// ---------------------------------------------------------------- cursors

constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;

// ----------------------------------------------------------- message boxes

constexpr unsigned MB_OK = 0x0;
// The buttons sit in the lowest four bits and the icon in the next four, so one of each can be
// combined: MB_YESNO with MB_ICONWARNING is 0x34.
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
// Shares its bits with MB_ICONERROR and MB_ICONQUESTION, so icons must be compared after masking
// with 0xF0, not tested bit by bit.
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;

// The ID values are a message box's answers, a numbering apart from the MB_ flags: 1 is IDOK here
// but MB_OKCANCEL there.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// --------------------------------------------------- system parameters

constexpr UINT SPI_GETSCREENSAVETIMEOUT = 0x000E;
constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETSCREENSAVERRUNNING = 0x0072;

constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_TABLETPC = 86;

constexpr DWORD ERROR_LOCK_FAILED = 167;
// On the original platform, creating a named object that already exists still yields a handle;
// this code is what tells the later creator from the first.
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

}  // namespace Plix
