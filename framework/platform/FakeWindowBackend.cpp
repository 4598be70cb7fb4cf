/*
 * Plays a window system in memory, with no real window behind it. Calls that create, show, move or
 * reshape windows are recorded for a test to inspect, and they update a small model of each
 * window's client position, frame and focus. Messages gather in one queue, filled by Queue and by
 * the model's own moves, until PollEvents hands them over. Settings and queued answers decide what
 * creation, the clipboard, message boxes and links report.
 */
#include "framework/platform/FakeWindowBackend.h"

#include <algorithm>

#include "framework/platform/Clock.h"

namespace Plix {

FakeWindowBackend::FakeWindowBackend() = default;
FakeWindowBackend::~FakeWindowBackend() = default;

void FakeWindowBackend::Queue(UINT message, WPARAM wParam, LPARAM lParam, HWND hwnd) {
  // Without a window the message goes to the newest one.
  mPending.push_back(MSG{hwnd ? hwnd : NewestWindow(), message, wParam, lParam, 0, {}});
}

HWND FakeWindowBackend::CreateNativeWindow(const NativeWindowDesc& desc) {
  if (mFailCreate) return nullptr;
  mCreated.push_back(desc);
  // The address of a one-byte allocation serves as the handle. Tokens outlive DestroyNativeWindow,
  // so a later window cannot get the same handle. Each is added along with its description, which
  // lets ShowNativeWindow match them by index.
  mTokens.push_back(std::make_unique<char>('w'));
  HWND hwnd = mTokens.back().get();
  mLive.push_back(hwnd);
  mClientAt[hwnd] = POINT{desc.x, desc.y};
  if (mFocusNewWindows) mFocus = hwnd;
  return hwnd;
}

bool FakeWindowBackend::Framed(HWND hwnd) const {
  return std::find(mFramed.begin(), mFramed.end(), hwnd) != mFramed.end();
}

void FakeWindowBackend::ShowNativeWindow(HWND hwnd, int showCmd) {
  mShows.push_back({hwnd, showCmd});
  if (showCmd == SW_MINIMIZE || showCmd == SW_SHOWMINIMIZED) mMinimised.insert(hwnd);
  // With mKeepsMinimised set, a restore is recorded but the window stays minimised.
  if (showCmd == SW_RESTORE && !mKeepsMinimised) mMinimised.erase(hwnd);
  const bool hasFrame = mFrame.left || mFrame.top || mFrame.right || mFrame.bottom;
  size_t made = 0;  // the window's creation, in the order of mCreated
  while (made < mTokens.size() && mTokens[made].get() != hwnd) ++made;
  // A window gets its frame when first shown, not when created. Hiding, a full-screen creation and
  // a handle not found in mTokens add none.
  if (!hasFrame || showCmd == SW_HIDE || Framed(hwnd) || made >= mCreated.size() || mCreated[made].fullScreen) return;
  mFramed.push_back(hwnd);
  if (mFrameAtAskedPlace) {
    POINT& at = mClientAt[hwnd];
    // The asked place becomes the frame's corner, pushing the client area inwards: asked at
    // 100,100 with margins of 8 left and 30 top, it lands at 108,130, and WM_MOVE reports that.
    at = POINT{at.x + mFrame.left, at.y + mFrame.top};
    Queue(WM_MOVE, 0, MakePointLParam(at.x, at.y), hwnd);
  }
}

void FakeWindowBackend::ReshapeNativeWindow(HWND hwnd, const NativeWindowDesc& desc) {
  mReshaped.push_back({hwnd, desc});
  mClientAt[hwnd] = POINT{desc.x, desc.y};
  if (desc.fullScreen) {
    // Full screen has no frame; dropping it here lets a later windowed reshape add it anew.
    std::erase(mFramed, hwnd);
    return;
  }
  const bool hasFrame = mFrame.left || mFrame.top || mFrame.right || mFrame.bottom;
  // A hidden window gets its frame later, from ShowNativeWindow.
  if (!hasFrame || !desc.visible || Framed(hwnd)) return;
  mFramed.push_back(hwnd);
  if (mFrameAtAskedPlace) {
    POINT& at = mClientAt[hwnd];
    at = POINT{at.x + mFrame.left, at.y + mFrame.top};
    Queue(WM_MOVE, 0, MakePointLParam(at.x, at.y), hwnd);
  }
}

RECT FakeWindowBackend::GetFrameMargins(HWND hwnd) { return Framed(hwnd) ? mFrame : RECT{0, 0, 0, 0}; }

void FakeWindowBackend::DestroyNativeWindow(HWND hwnd) {
  std::erase(mLive, hwnd);
  std::erase(mFramed, hwnd);
  // Focus and mouse are let go only if this window had them; the records of past calls stay.
  if (mFocus == hwnd) mFocus = nullptr;
  if (mMouseWindow == hwnd) mMouseWindow = nullptr;
}

void FakeWindowBackend::MoveNativeWindow(HWND hwnd, int x, int y, int width, int height) {
  mMoves.push_back({hwnd, RECT{x, y, x + width, y + height}});
  mClientAt[hwnd] = POINT{x, y};
  // Only a framed window reports its move; for others just the stored position changes.
  if (Framed(hwnd)) Queue(WM_MOVE, 0, MakePointLParam(x, y), hwnd);
}

void FakeWindowBackend::PollEvents(std::vector<MSG>& out) {
  // Appends, keeping what out already holds; the clear after it delivers each message once.
  out.insert(out.end(), mPending.begin(), mPending.end());
  mPending.clear();
}

bool FakeWindowBackend::WaitForEvents(uint32_t timeoutMs) {
  ++mWaits;
  if (!mPending.empty()) return true;
  // With nothing queued the whole timeout is slept, and the queue is not looked at again before
  // returning.
  Sleep(timeoutMs);
  return false;
}

bool FakeWindowBackend::GetLastInputTime(DWORD* time) {
  if (!mHasLastInput) return false;
  *time = mLastInput;
  return true;
}

HCURSOR FakeWindowBackend::LoadSystemCursor(int idc) {
  auto c = std::make_unique<Cursor>();
  c->idc = idc;
  // The list owns the cursor, and the handle is its address, which CursorOf searches for.
  mCursors.push_back(std::move(c));
  return mCursors.back().get();
}

HCURSOR FakeWindowBackend::CreateColorCursor(const std::vector<uint32_t>& argb, int width, int height, int hotX,
                                             int hotY) {
  auto c = std::make_unique<Cursor>();
  c->width = width;
  c->height = height;
  c->hotX = hotX;
  c->hotY = hotY;
  c->argb = argb;
  mCursors.push_back(std::move(c));
  return mCursors.back().get();
}

const FakeWindowBackend::Cursor* FakeWindowBackend::CursorOf(HCURSOR cursor) const {
  for (const auto& c : mCursors)
    if (c.get() == cursor) return c.get();
  return nullptr;
}

bool FakeWindowBackend::SetClipboardText(const std::wstring& text) {
  if (!mHasClipboard) return false;
  mClipboard = text;
  mClipboardHasText = true;
  return true;
}

bool FakeWindowBackend::GetClipboardText(std::wstring* text) {
  // Cleared first, so a failed call leaves an empty text rather than the caller's old one.
  text->clear();
  if (!mHasClipboard || !mClipboardHasText) return false;
  *text = mClipboard;
  return true;
}

bool FakeWindowBackend::OpenBox(const Box& box, int* answer) {
  mBoxes.push_back(box);
  // Runs before the answers are looked at, so an answer queued by the callback serves this same
  // box.
  if (mOnBox) mOnBox(mBoxes.back());
  if (mAnswers.empty()) return false;
  *answer = mAnswers.front();
  mAnswers.pop_front();
  return true;
}

int FakeWindowBackend::MessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
  int answer = 0;
  if (OpenBox(Box{owner, text, caption, flags}, &answer)) return answer;
  // The low four bits hold the button set; icon flags lie above them. With no answer queued, a
  // yes/no box says yes and any other OK.
  return (flags & 0xF) == MB_YESNO ? IDYES : IDOK;
}

int FakeWindowBackend::MessageBoxWhile(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags,
                                       const std::function<bool()>& waiting) {
  int answer = 0;
  if (OpenBox(Box{owner, text, caption, flags}, &answer)) return answer;
  // Without a queued answer the box stays open until waiting returns false, and then gives 0.
  // There is no pause between calls, so waiting must itself bring the end about.
  while (waiting()) {
  }
  return 0;
}

bool FakeWindowBackend::OpenUrl(const std::string& url) {
  // Recorded even when the set result is failure.
  mUrls.push_back(url);
  return mUrlResult;
}

}  // namespace Plix
