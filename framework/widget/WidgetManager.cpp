/*
 * Routes mouse and key input into the widget tree and starts its update and draw passes. A mouse
 * position goes through a hit test that yields the hover widget; a delivered press makes its
 * target the holder, which gets the drags and releases until no button is left. The wheel and the
 * keys go to the focus widget, except Tab typed with Ctrl. Handlers may call back in, so a hover,
 * capture or focus pointer is cleared before the widget losing it is told.
 */
#include "framework/widget/WidgetManager.h"

#include "framework/widget/Repainter.h"
#include "framework/widget/Widget.h"

namespace Plix {

namespace {

// Held-button bit of a signed click count.
int ButtonBit(int clickCount) {
  // The sign is tested first, so -1 and -2 both give the right button's 2; 3 gives the middle
  // button's 4, and 1 and 2 share the left button's 1.
  if (clickCount < 0) return 2;
  if (clickCount == 3) return 4;
  return 1;
}

}  // namespace

// mRepainter is declared last, so the other members of this class are already initialised when the
// Repainter receives the reference.
WidgetManager::WidgetManager() : mRepainter(std::make_unique<Repainter>(*this)) {
  mWidgetManager = this;
}

WidgetManager::~WidgetManager() {
  // The widgets outlive the manager only at shut-down; they must not keep
  // pointing at it.
  struct Forget {
    static void Tree(WidgetContainer* node) {
      for (Widget* child : node->mWidgets) {
        child->mWidgetManager = nullptr;
        Tree(child);
      }
    }
  };
  Forget::Tree(this);
}

int32_t WidgetManager::GetWidgetFlags() {
  return mHasFocus ? mWidgetFlags : mLostFocusFlagsMod.Apply(mWidgetFlags);
}

ModalFlags WidgetManager::InitModalFlags() {
  ModalFlags flags;
  flags.mOverFlags = GetWidgetFlags();
  flags.mUnderFlags = mBelowModalFlagsMod.Apply(flags.mOverFlags);
  // With a modal base set, the pass does not start as "over"; both flag sets are prepared here for
  // the walk.
  flags.mIsOver = mBaseModalWidget == nullptr;
  return flags;
}

void WidgetManager::Resize(const Rect& destRect, const Rect& sourceRect) {
  mMouseSourceRect = sourceRect;
  mMouseDestRect = destRect;
  // The offset counts on both sides: an x of 80 with a width of 640 gives 800.
  mWidth = destRect.mWidth + 2 * destRect.mX;
  mHeight = destRect.mHeight + 2 * destRect.mY;
}

// Each axis multiplies before it divides, or the integer ratio would be lost. With a source from 0
// of width 1280 and a destination at 80 of width 640, x = 320 becomes 80 + 320 * 640 / 1280 = 240.
void WidgetManager::ScaleMousePosition(int& x, int& y) {
  // A zero source size would divide by zero; the position stays then.
  if (mMouseSourceRect.mWidth != 0)
    x = mMouseDestRect.mX + (x - mMouseSourceRect.mX) * mMouseDestRect.mWidth / mMouseSourceRect.mWidth;
  if (mMouseSourceRect.mHeight != 0)
    y = mMouseDestRect.mY + (y - mMouseSourceRect.mY) * mMouseDestRect.mHeight / mMouseSourceRect.mHeight;
}

// Children from the front; behind the modal base the below-modal modifiers
// apply on top of each child's own.
Widget* WidgetManager::FindWidgetAt(WidgetContainer* node, int flags, int x, int y, int* localX, int* localY) {
  bool belowModal = false;
  for (auto it = node->mWidgets.rbegin(); it != node->mWidgets.rend(); ++it) {
    Widget* child = *it;
    int childFlags = child->mWidgetFlagsMod.Apply(flags);
    if (belowModal) childFlags = mBelowModalFlagsMod.Apply(childFlags);
    // Set only after this child's own flags are worked out, so the base still takes the mouse and
    // just the siblings behind it are cut off.
    if (child == mBaseModalWidget) belowModal = true;
    // Skipping a child skips its whole subtree.
    if (!(childFlags & FlagAllowMouse) || !child->mVisible) continue;

    Widget* hit = FindWidgetAt(child, childFlags, x - child->mX, y - child->mY, localX, localY);
    if (hit != nullptr) return hit;

    // Tested after the children, so a container that does not take the mouse itself still lets it
    // reach what it holds.
    if (child->mMouseVisible) {
      if (child->GetInsetRect().Contains(x, y) && child->IsPointVisible(x - child->mX, y - child->mY)) {
        *localX = x - child->mX;
        *localY = y - child->mY;
        return child;
      }
    }
  }
  return nullptr;
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* localX, int* localY) {
  int lx = 0, ly = 0;
  Widget* widget = FindWidgetAt(this, GetWidgetFlags(), x, y, &lx, &ly);
  // A disabled widget still hides what lies behind it: the hit becomes null instead of falling
  // through to the next widget.
  if (widget != nullptr && widget->mDisabled) widget = nullptr;
  if (localX != nullptr) *localX = lx;
  if (localY != nullptr) *localY = ly;
  return widget;
}

void WidgetManager::EnterWidget(Widget* widget) {
  widget->mIsOver = true;
  widget->MouseEnter();
  if (widget->mDoFinger) widget->ShowHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget) {
  widget->mIsOver = false;
  widget->MouseLeave();
  if (widget->mDoFinger) widget->ShowHandCursor(false);
}

void WidgetManager::SetMousePosition(int x, int y) {
  int lastX = mLastMouseX, lastY = mLastMouseY;
  mLastMouseX = x;
  mLastMouseY = y;
  int localX = 0, localY = 0;
  Widget* widget = GetWidgetAt(x, y, &localX, &localY);

  if (widget == mOverWidget) {
    // An unmoved mouse over the same widget sends nothing, so RehupMouse can repeat the last
    // position and cause only the enters and leaves that a changed tree calls for.
    if ((lastX == x && lastY == y) || widget == nullptr) return;
  } else {
    Widget* old = mOverWidget;
    mOverWidget = nullptr;
    if (old != nullptr) LeaveWidget(old);
    mOverWidget = widget;
    if (widget == nullptr) return;
    EnterWidget(widget);
    // The enter handler may have changed the tree.
    if (mOverWidget != widget) return;
  }
  widget->MouseMove(localX, localY);
}

void WidgetManager::RehupMouse() {
  // While a widget holds the mouse, nothing new is entered here; the holder only loses its hover
  // if it is no longer the hit.
  if (mLastDownWidget == nullptr) {
    if (mMouseIn) SetMousePosition(mLastMouseX, mLastMouseY);
    return;
  }
  if (mOverWidget != nullptr && GetWidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mLastDownWidget) {
    Widget* old = mOverWidget;
    mOverWidget = nullptr;
    LeaveWidget(old);
  }
}

bool WidgetManager::MouseMove(int x, int y) {
  mLastInputUpdateCnt = mUpdateCnt;
  // A press that was not delivered leaves mDownButtons alone, so moving with that button held is
  // still plain hovering.
  if (mDownButtons == 0) {
    mMouseIn = true;
    SetMousePosition(x, y);
    return true;
  }

  // A drag: only the widget holding the mouse can be the hover widget.
  mMouseIn = true;
  mLastMouseX = x;
  mLastMouseY = y;
  if (mOverWidget != nullptr && mOverWidget != mLastDownWidget) {
    Widget* old = mOverWidget;
    mOverWidget = nullptr;
    LeaveWidget(old);
  }
  if (mLastDownWidget != nullptr) {
    Point abs = mLastDownWidget->GetAbsolutePosition();
    // The holder gets drags outside its bounds too, so its coordinates can be negative: a holder
    // at x 100 sees a mouse at 90 as -10.
    mLastDownWidget->MouseDrag(x - abs.mX, y - abs.mY);
  }
  Widget* widget = GetWidgetAt(x, y, nullptr, nullptr);
  if (widget != nullptr && widget == mLastDownWidget) {
    if (mOverWidget == nullptr) {
      mOverWidget = mLastDownWidget;
      EnterWidget(mOverWidget);
    }
  } else if (mOverWidget != nullptr) {
    Widget* old = mOverWidget;
    mOverWidget = nullptr;
    LeaveWidget(old);
  }
  return true;
}

// Say press 1 starts a left click, so click is 1. After EndClick, press 2 with count 2 keeps click
// at 1, and 1 > 1 fails. After EndDoubleClick instead, press 2 fails because it is the second of
// click 1, but press 3 passes. A press with count 1 takes its own number and passes again. The
// middle button's 3 is not a follow-up count, so each of its presses begins a click.
bool WidgetManager::CountPress(int clickCount) {
  const int bit = ButtonBit(clickCount);
  const int button = bit == 1 ? 0 : bit == 2 ? 1 : 2;
  uint32_t& click = mClickOf[button];
  ++mLastPress;
  // A follow-up with no click before it begins one of its own.
  if ((clickCount != 2 && clickCount != -2) || click == 0) {
    click = mLastPress;
    mRunPresses[button] = 0;
  }
  ++mRunPresses[button];
  if (mRunPresses[button] == 2 && click == mDoubleClickEndedAt) return false;
  return click > mClickEndedAt;
}

bool WidgetManager::MouseDown(int x, int y, int clickCount) {
  mLastInputUpdateCnt = mUpdateCnt;
  int bit = ButtonBit(clickCount);
  mActualDownButtons |= bit;
  // Counted before the hover and popup steps, which may change the tree and end the click: this
  // press still goes through then, and only its follow-ups are dropped.
  const bool delivered = CountPress(clickCount);
  SetMousePosition(x, y);
  // The button's bit is not set in mDownButtons, which is how MouseUp knows to drop the matching
  // release.
  if (!delivered) return true;

  if (mPopupCommandWidget != nullptr && !mPopupCommandWidget->Contains(x, y)) {
    Widget* popup = mPopupCommandWidget;
    mPopupCommandWidget = nullptr;
    RemoveWidget(popup);
  }

  int localX = 0, localY = 0;
  Widget* widget = GetWidgetAt(x, y, &localX, &localY);
  // A second button pressed during a hold goes to the holder, wherever the mouse is.
  Widget* target = mLastDownWidget != nullptr ? mLastDownWidget : widget;
  // The capture is recorded before SetFocus and MouseDown run handlers, so a handler that calls
  // ReleaseMouseCapture finds this press and ends it.
  mDownButtons |= bit;
  mLastDownButtonId = clickCount < 0 ? -1 : clickCount == 3 ? 2 : 1;
  mLastDownWidget = target;
  if (target != nullptr) {
    if (target->AcceptsFocus()) SetFocus(target);
    target->mIsDown = true;
    // The hit's local point belongs to the widget under the mouse; a holder
    // elsewhere gets the point in its own coordinates.
    if (target != widget) {
      Point abs = target->GetAbsolutePosition();
      localX = x - abs.mX;
      localY = y - abs.mY;
    }
    target->MouseDown(localX, localY, clickCount);
  }
  return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCount) {
  mLastInputUpdateCnt = mUpdateCnt;
  int bit = ButtonBit(clickCount);
  mActualDownButtons &= ~bit;
  if (mLastDownWidget != nullptr && (mDownButtons & bit) != 0) {
    Widget* holder = mLastDownWidget;
    mDownButtons &= ~bit;
    // With left and right held the bits are 3; releasing left leaves 2 and keeps the holder, and
    // releasing right then frees it.
    if (mDownButtons == 0) mLastDownWidget = nullptr;
    holder->mIsDown = false;
    // Relative to the holder's absolute position, as the drag is: a control
    // inside a dialog gets its own coordinates.
    Point abs = holder->GetAbsolutePosition();
    holder->MouseUp(x - abs.mX, y - abs.mY, clickCount);
  } else {
    mDownButtons &= ~bit;
  }
  // Hover is worked out after the holder has its release, so a widget newly under the mouse is
  // entered only then.
  SetMousePosition(x, y);
  return true;
}

void WidgetManager::ReleaseHeldButtons(Widget* widget, int buttons) {
  // Indexed by bit position, the reverse of ButtonBit: buttons 5 sends releases with 1 and then 3.
  // Callers clear the capture first and pass the old bits.
  static const int kCodes[3] = {1, -1, 3};
  for (int i = 0; i < 3; ++i) {
    if ((buttons & (1 << i)) == 0) continue;
    widget->mIsDown = false;
    // Relative to the absolute position, as MouseUp.
    Point abs = widget->GetAbsolutePosition();
    widget->MouseUp(mLastMouseX - abs.mX, mLastMouseY - abs.mY, kCodes[i]);
  }
}

void WidgetManager::ReleaseMouseCapture() {
  if (mLastDownWidget == nullptr || mDownButtons == 0) return;
  Widget* holder = mLastDownWidget;
  int buttons = mDownButtons;
  // With the bits gone, the real release that comes later is delivered to no widget.
  mDownButtons = 0;
  mLastDownWidget = nullptr;
  ReleaseHeldButtons(holder, buttons);
}

bool WidgetManager::MouseExit() {
  mLastInputUpdateCnt = mUpdateCnt;
  // Keeps RehupMouse from entering a widget at a position the mouse has left. A capture is not
  // ended here.
  mMouseIn = false;
  if (mOverWidget != nullptr) {
    Widget* old = mOverWidget;
    mOverWidget = nullptr;
    LeaveWidget(old);
  }
  return true;
}

bool WidgetManager::MouseWheel(int delta) {
  mLastInputUpdateCnt = mUpdateCnt;
  if (mFocusWidget != nullptr) mFocusWidget->MouseWheel(delta);
  return true;
}

bool WidgetManager::KeyChar(wchar_t ch) {
  mLastInputUpdateCnt = mUpdateCnt;
  // Judged by the key down before it, whose mKeyRepeat and mLastKey are still in place.
  if (!DeliversKey()) return true;
  if (ch == KEYCODE_TAB && IsKeyDown(KEYCODE_CONTROL)) {
    if (mDefaultTab != nullptr) mDefaultTab->KeyChar(ch);
    return true;
  }
  if (mFocusWidget != nullptr) mFocusWidget->KeyChar(ch);
  return true;
}

// If a key goes down at focus count 4 and the focus moves away, the count is 5 and the repeats
// stop. Moving back makes it 6, so they stay stopped until a fresh press.
bool WidgetManager::DeliversKey() const {
  if (!mKeyRepeat) return true;
  return mFocusWidget != nullptr && mFocusWidget->TakesKeyRepeats() && mLastKey >= 0 && mLastKey < 255 &&
         mKeyPressedAt[mLastKey] == mFocusMoves;
}

bool WidgetManager::KeyDown(int key) {
  mLastInputUpdateCnt = mUpdateCnt;
  // Must be read before mKeyDown is set below, or every first press would look like a repeat.
  mKeyRepeat = IsKeyDown(key);
  mLastKey = key;
  if (key >= 0 && key < 255) {
    if (!mKeyRepeat) mKeyPressedAt[key] = mFocusMoves;
    mKeyDown[key] = 1;
  }
  if (mFocusWidget != nullptr && DeliversKey()) mFocusWidget->KeyDown(key);
  return true;
}

bool WidgetManager::KeyUp(int key) {
  mLastInputUpdateCnt = mUpdateCnt;
  mKeyRepeat = false;
  if (key >= 0 && key < 255) mKeyDown[key] = 0;
  if (key == KEYCODE_TAB && IsKeyDown(KEYCODE_CONTROL)) return true;
  if (mFocusWidget != nullptr) mFocusWidget->KeyUp(key);
  return true;
}

void WidgetManager::SetFocus(Widget* widget) {
  if (widget == mFocusWidget) return;
  if (mFocusWidget != nullptr) {
    Widget* old = mFocusWidget;
    mFocusWidget = nullptr;
    old->LostFocus();
  }
  if (widget != nullptr && widget->mWidgetManager == this) {
    mFocusWidget = widget;
    ++mFocusMoves;
    // Without window focus the widget is only remembered; the manager's GotFocus tells it later.
    if (mHasFocus) widget->GotFocus();
  } else {
    mFocusWidget = nullptr;
  }
}

void WidgetManager::GotFocus() {
  if (mHasFocus) return;
  mHasFocus = true;
  if (mFocusWidget != nullptr) mFocusWidget->GotFocus();
}

void WidgetManager::LostFocus() {
  if (!mHasFocus) return;
  mActualDownButtons = 0;
  // Releases are sent while the focus widget still has the focus. A key left marked as held would
  // make its next press count as a repeat.
  for (int key = 0; key < 255; ++key)
    if (mKeyDown[key] != 0) KeyUp(key);
  mHasFocus = false;
  if (mFocusWidget != nullptr) mFocusWidget->LostFocus();
}

void WidgetManager::DisableWidget(Widget* widget) {
  if (mOverWidget == widget) {
    mOverWidget = nullptr;
    LeaveWidget(widget);
  }
  if (mLastDownWidget == widget) {
    int buttons = mDownButtons;
    mLastDownWidget = nullptr;
    mDownButtons = 0;
    ReleaseHeldButtons(widget, buttons);
  }
  if (mFocusWidget == widget) {
    mFocusWidget = nullptr;
    widget->LostFocus();
  }
  if (mBaseModalWidget == widget) mBaseModalWidget = nullptr;
}

void WidgetManager::PushModalBase(Widget* widget) { PushModalBaseWithModifiers(widget, mDefaultBelowModalFlagsMod); }

void WidgetManager::PushModalBaseWithModifiers(Widget* widget, const FlagsMod& belowFlagsMod) {
  PreModalInfo info;
  info.mBaseModalWidget = widget;
  // Saved before SetModalBase, which overwrites the base and modifiers and may take the focus
  // away.
  info.mPrevBaseModalWidget = mBaseModalWidget;
  info.mPrevFocusWidget = mFocusWidget;
  info.mPrevBelowModalFlagsMod = mBelowModalFlagsMod;
  mPreModalInfoList.push_back(info);
  SetModalBase(widget, belowFlagsMod);
}

void WidgetManager::SetModalBase(Widget* widget, const FlagsMod& belowFlagsMod) {
  mBaseModalWidget = widget;
  mBelowModalFlagsMod = belowFlagsMod;
  // Only what the modifiers remove is taken from widgets behind the base: if they leave the mouse
  // allowed, hover and capture survive.
  const bool noMouse = (belowFlagsMod.mRemoveFlags & FlagAllowMouse) != 0;
  const bool noFocus = (belowFlagsMod.mRemoveFlags & FlagAllowFocus) != 0;
  if (mOverWidget != nullptr && noMouse && IsBehind(mOverWidget, widget)) {
    Widget* old = mOverWidget;
    mOverWidget = nullptr;
    LeaveWidget(old);
  }
  if (mLastDownWidget != nullptr && noMouse && IsBehind(mLastDownWidget, widget)) {
    Widget* holder = mLastDownWidget;
    int buttons = mDownButtons;
    mDownButtons = 0;
    mLastDownWidget = nullptr;
    ReleaseHeldButtons(holder, buttons);
  }
  if (mFocusWidget != nullptr && noFocus && IsBehind(mFocusWidget, widget)) {
    Widget* old = mFocusWidget;
    mFocusWidget = nullptr;
    old->LostFocus();
  }
}

void WidgetManager::PopModalBase(Widget* widget) {
  if (mPreModalInfoList.empty() || mPreModalInfoList.back().mBaseModalWidget != widget) return;
  while (!mPreModalInfoList.empty()) {
    // A copy, since the entry is still read after pop_back has destroyed it.
    PreModalInfo info = mPreModalInfoList.back();
    SetModalBase(info.mPrevBaseModalWidget, info.mPrevBelowModalFlagsMod);
    // The saved focus returns only if nothing has the focus now. Counting it as a move keeps a key
    // held since before from repeating into it.
    if (mFocusWidget == nullptr) {
      mFocusWidget = info.mPrevFocusWidget;
      ++mFocusMoves;
      if (mFocusWidget != nullptr) mFocusWidget->GotFocus();
    }
    mPreModalInfoList.pop_back();
    // A base that left the tree (cleared) unwinds to the entry before it.
    if (info.mPrevBaseModalWidget != nullptr || mPreModalInfoList.empty()) break;
  }
}

bool WidgetManager::UpdateTick() {
  ModalFlags flags = InitModalFlags();
  ++mUpdateCnt;
  mLastWMUpdateCount = mUpdateCnt;
  UpdateTree(&flags);
  return mDirty;
}

// Leaves mUpdateCnt alone: only ticks advance the count that input is stamped with.
bool WidgetManager::UpdateSmooth(float fraction) {
  ModalFlags flags = InitModalFlags();
  UpdateSmoothTree(&flags, fraction);
  return mDirty;
}

bool WidgetManager::DrawDirtyWidgets() { return mRepainter->DrawDirtyWidgets(); }

const DirtyRegion& WidgetManager::GetDrawnRegion() const { return mRepainter->GetDrawnRegion(); }

void WidgetManager::MarkDirtyRect(const Rect& r) {
  mRepainter->MarkDirtyRect(r);
  mDirty = true;
}

void WidgetManager::MarkAllDirty() {
  WidgetContainer::MarkAllDirty();
  // A screen that reports only its changes is repainted whole as well.
  mRepainter->ForgetRecordings();
}

}  // namespace Plix
