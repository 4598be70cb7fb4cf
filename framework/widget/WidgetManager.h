#pragma once
// The root of the widget tree. The application feeds it mouse and keyboard
// input (already in widget coordinates), focus changes, update ticks and
// the draw pass; it picks the widget for each event (hit testing, mouse
// capture, hover, keyboard focus, Tab) and keeps the stack of modal states
// that cut off input behind a modal widget. Its Repainter draws what
// changed.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/widget/DirtyRegion.h"
#include "framework/widget/WidgetContainer.h"

namespace Plix {

class Image;
class Repainter;

class WidgetManager : public WidgetContainer {
public:
  struct PreModalInfo {
    Widget* mBaseModalWidget = nullptr;
    Widget* mPrevBaseModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    FlagsMod mPrevBelowModalFlagsMod;
  };

  Widget* mDefaultTab = nullptr;  // takes Tab typed with Ctrl
  Image* mImage = nullptr;         // what the tree is drawn into
  Widget* mPopupCommandWidget = nullptr;
  bool mHasFocus = true;
  Widget* mFocusWidget = nullptr;
  Widget* mLastDownWidget = nullptr;  // holds the mouse while buttons are down
  Widget* mOverWidget = nullptr;
  Widget* mBaseModalWidget = nullptr;
  std::vector<PreModalInfo> mPreModalInfoList;
  bool mMouseIn = false;
  int32_t mLastMouseX = 0;
  int32_t mLastMouseY = 0;
  int32_t mDownButtons = 0;    // held since their press went to mLastDownWidget
  uint8_t mKeyDown[255] = {};
  int32_t mLastDownButtonId = 0;

  WidgetManager();
  ~WidgetManager() override;

  void DisableWidget(Widget* widget) override;
  void SetFocus(Widget* widget) override;

  // destRect: the screen in widget space (the manager becomes its size plus
  // twice its offset); sourceRect: the window's picture rectangle that maps
  // onto it. ScaleMousePosition maps a window position through the two.
  void Resize(const Rect& destRect, const Rect& sourceRect);
  void ScaleMousePosition(int& x, int& y);
  // Where the drawn picture's top left corner lies in widget space (the
  // screen's offset given to Resize): every draw is moved back by it.
  Point GetPictureOffset() const { return Point(mMouseDestRect.mX, mMouseDestRect.mY); }

  bool MouseMove(int x, int y);
  // A press whose click began before the click was ended (EndClick) is
  // delivered nowhere, neither it nor its release: the second press of a
  // double-click whose first press put something new under the mouse.
  bool MouseDown(int x, int y, int clickCount);
  bool MouseUp(int x, int y, int clickCount);
  bool MouseExit();
  // The position of the leave is not used.
  bool MouseExit(int x, int y) { return MouseExit(); }
  bool MouseWheel(int delta);
  bool KeyChar(wchar_t ch);
  bool KeyDown(int key);
  bool KeyUp(int key);
  // Whether the key down being delivered, or the character that follows
  // it, repeats a key already held: its press came before, maybe before
  // what takes it now was shown. A repeat reaches only a widget that takes
  // them (text entry) and had the focus since the key's press: anywhere
  // else a held key acts once.
  bool IsKeyRepeat() const { return mKeyRepeat; }
  void GotFocus();
  void LostFocus();
  void ReleaseMouseCapture();
  // What lies under the mouse is no longer what the click in progress was
  // aimed at: a widget came or went (the tree calls it), or the program put
  // up something new there. The click's follow-ups go nowhere; a new click
  // is delivered.
  void EndClick() { mClickEndedAt = mLastPress; }
  // The press just made began a click and acted once for a double-click
  // (turned a page): the click's second press, a double-click's, goes
  // nowhere; its third and later presses are delivered.
  void EndDoubleClick() { mDoubleClickEndedAt = mLastPress; }

  void PushModalBase(Widget* widget);
  void PushModalBaseWithModifiers(Widget* widget, const FlagsMod& belowFlagsMod);
  void SetModalBase(Widget* widget, const FlagsMod& belowFlagsMod);
  void PopModalBase(Widget* widget);

  bool UpdateTick();
  // The whole tree's smooth step (a widget's own takes a double).
  using WidgetContainer::UpdateSmooth;
  bool UpdateSmooth(float fraction);
  // The draw passes, their region and their check (Repainter.h).
  Repainter& GetRepainter() { return *mRepainter; }
  // Redraws what changed into mImage; true when anything was drawn.
  bool DrawDirtyWidgets();
  // What the last draw pass repainted, in the image's coordinates: the
  // rectangles to present.
  const DirtyRegion& GetDrawnRegion() const;
  // Part of the screen changed (in manager coordinates).
  void MarkDirtyRect(const Rect& r) override;
  // Every widget is repainted whole, also one that reports its changes.
  void MarkAllDirty() override;
  // Calls f on every direct child (a screen), back to front, through a walk
  // that survives changes to the list.
  template <typename F>
  void ForEachScreen(F f) {
    ForEachChild(f);
  }

  // The frontmost enabled widget that takes the mouse at (x, y), with the
  // point in its own coordinates; null for none.
  Widget* GetWidgetAt(int x, int y, int* localX, int* localY);

  // The flags of a pass: the defaults, changed while the window has no focus.
  int32_t GetWidgetFlags();
  ModalFlags InitModalFlags();
  bool IsKeyDown(int key) const { return key >= 0 && key < 255 && mKeyDown[key] != 0; }
  // After the tree changed under the mouse.
  void RehupMouse();

  // Hover: leave the old widget, enter the new one, then move.
  void SetMousePosition(int x, int y);

private:
  Widget* FindWidgetAt(WidgetContainer* node, int flags, int x, int y, int* localX, int* localY);
  void EnterWidget(Widget* widget);
  void LeaveWidget(Widget* widget);
  void ReleaseHeldButtons(Widget* widget, int buttons);
  // Numbers the press; false when its click was ended.
  bool CountPress(int clickCount);

  FlagsMod mLostFocusFlagsMod;
  FlagsMod mBelowModalFlagsMod;
  FlagsMod mDefaultBelowModalFlagsMod{0, FlagAllowMouse | FlagAllowFocus};
  Rect mMouseDestRect;
  Rect mMouseSourceRect;
  int32_t mActualDownButtons = 0;  // physically down as far as the manager knows
  int32_t mLastInputUpdateCnt = 0;
  // Presses are numbered from 1. A click is known by its first press; a
  // follow-up (click count 2) belongs to its button's last click.
  uint32_t mLastPress = 0;
  uint32_t mClickOf[3] = {};  // left, right, middle
  uint32_t mClickEndedAt = 0;
  uint32_t mDoubleClickEndedAt = 0;
  int32_t mRunPresses[3] = {};  // the presses of each button's click so far
  bool mKeyRepeat = false;
  int32_t mLastKey = -1;
  // Counts the focus's moves to a widget; a key's press keeps the count it
  // came at, so its repeats know whether the focus is still where it went.
  uint32_t mFocusMoves = 0;
  uint32_t mKeyPressedAt[255] = {};
  bool DeliversKey() const;
  int32_t mWidgetFlags = FlagUpdate | FlagDraw | FlagClip | FlagAllowMouse | FlagAllowFocus;
  std::unique_ptr<Repainter> mRepainter;
};

}  // namespace Plix
