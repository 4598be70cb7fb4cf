// The window procedure and the deferred message queue: the procedure acts on
// painting, cursor and system messages at once and queues input and state
// changes; each main-loop step hands one queued record to the widgets.
// Also focus tracking, held keys, the debug keys and the video statistics.
#include <cctype>

#include "framework/app/PerfTimer.h"
#include "framework/app/PlixAppBase.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TextureData.h"
#include "framework/platform/Clock.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Instance.h"
#include "framework/platform/SdlWindow.h"
#include "framework/platform/WindowSystem.h"
#include "framework/sound/SoundManager.h"
#include "framework/util/Utilities.h"
#include "framework/widget/WidgetManager.h"

namespace Plix {

// Window messages enter through WindowProc and take one of two paths: an immediate answer, or a
// record at the back of mDeferredMessages that ProcessDeferredMessages later takes from the front,
// one per call. Raw window state such as mAppActive, mMinimisedNow and mCtrlHeld is set on
// arrival, while mIsMinimised, mHasFocus and the widgets' key state follow when the record is
// handled, so they change in queue order. UpdateFocusState derives focus from activation and
// minimising together. During demo playback records are still taken off the queue, but of them
// only a close is acted on.
std::atomic<uint32_t> gMonitorPowerTime{0};

LRESULT PlixAppBase::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (gApp && gApp->mScreenSaverMode) {
    LRESULT result = 0;
    // A true return means the filter has dealt with the message and its result is final.
    if (gApp->ScreenSaverFilter(hwnd, message, wParam, lParam, result)) return result;
  }
  auto* app = reinterpret_cast<PlixAppBase*>(GetWindowLongPtr(hwnd, GWL_USERDATA));
  // Windows sends messages while a window is still being created, before the user data holds the
  // application pointer.
  if (!app) return DefWindowProcW(hwnd, message, wParam, lParam);
  return app->HandleWindowMessage(hwnd, message, wParam, lParam);
}

LRESULT PlixAppBase::HandleWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto defaultRoad = [&]() -> LRESULT {
    // Zero means no id is registered; without that test WM_NULL, which is 0, would match.
    if (mNotifyMessageId != 0 && message == mNotifyMessageId && hwnd == mMainWindow) {
      RestoreAndActivateWindow(wParam, lParam);
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  };

  // The software cursor follows the mouse from its moves.
  if (message == WM_MOUSEMOVE) WakeCursorThread();

  // In this switch a return finishes the message, while a break sends it on to the queue.
  switch (message) {
    case WM_DESTROY:
      OutputDebugStringA(StrFormat("DESTROYED HWND: %d\r\n", static_cast<int>(reinterpret_cast<intptr_t>(hwnd))));
      return defaultRoad();
    case WM_ENABLE:
      mWindowDisabled = wParam == 0;
      return defaultRoad();
    case WM_PAINT:
      if (mInitDone && !mWindowHidden) {
        if (mMainLoopRunning) PresentScreen(false);
        return 0;
      }
      return defaultRoad();
    case WM_QUERYOPEN:
      return QueryOpen() ? defaultRoad() : 0;
    case WM_ERASEBKGND:
      // Nonzero claims the background is already erased, so nothing is wiped before the frame is
      // drawn.
      return 1;
    case WM_ENDSESSION:
      // Done here and not queued, because the process may be ended once this message returns.
      RecordDemoEnd();
      Shutdown();
      return defaultRoad();
    case WM_SETCURSOR:
      if (!mWindowHidden) ApplyCursor();
      // Returning 1 stops further cursor handling, which would put the default cursor back.
      return 1;
    case WM_NCLBUTTONDOWN: {
      // Default handling can run its own loop while the title bar is dragged, so the frame timing
      // is reset afterwards to leave that time out.
      const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
      ResetFrameTiming();
      return result;
    }
    case WM_SYSCHAR:
      return IsReservedAltKey(wParam) ? 0 : defaultRoad();
    case WM_SYSCOMMAND:
      // The system uses the low four bits itself, so they are masked off: 0xF172 becomes 0xF170,
      // SC_MONITORPOWER.
      if ((wParam & 0xFFF0) == SC_MONITORPOWER) {
        gMonitorPowerTime = GetTickCount();
        return mLoaderFinished ? defaultRoad() : 0;
      }
      // The screen saver is refused while loading and in full screen.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE) return mLoaderFinished && mWindowedActual ? defaultRoad() : 0;
      return defaultRoad();
    case WM_ACTIVATEAPP:
      // Set at once, but acted on only when the queued record reaches UpdateFocusState. A playback
      // ignores the real activation.
      if (!mDemoPlaying && hwnd == mMainWindow) mAppActive = wParam != 0;
      break;
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEWHEEL:
      break;
    default:
      // Covers moves and the left, right and middle buttons. The wheel message lies above this
      // range and so has its own case.
      if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP) break;
      return defaultRoad();
  }

  // The queue road.
  if (mMessageBoxOpen) return defaultRoad();
  // The modifiers are updated before PreviewKeyDown is asked, so it sees them as they are now, not
  // as they were at the record the queue has reached.
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP) {
    const bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (wParam == static_cast<WPARAM>(VK_CONTROL)) mCtrlHeld = press;
    if (wParam == static_cast<WPARAM>(VK_MENU)) mAltHeld = press;
    if (press && PreviewKeyDown(static_cast<int>(wParam), mCtrlHeld, mAltHeld)) return 0;
  }
  // Playback does not dispatch queued keys, so the keys that control it are handled on arrival.
  if (mDemoPlaying && !mDemoToolOpen) {
    if (message == WM_CHAR) HandleDemoPlaybackKey(wParam);
    if (message == WM_KEYDOWN) HandleDebugKey(static_cast<int>(wParam));
  }

  bool admit = true;
  // Nothing is admitted behind a close, so a queued close stays last until it is taken.
  if (!mDeferredMessages.empty() && mDeferredMessages.back().message == WM_CLOSE) {
    admit = false;
  } else if (message == WM_TIMER && !mDeferredMessages.empty() && mDeferredMessages.back().message == WM_TIMER) {
    // Only the last record is compared: timer, timer becomes one record, but timer, key, timer
    // stays three. A stalled loop therefore does not pile up timers.
    admit = false;
  } else if (message == WM_SYSCOLORCHANGE || message == WM_DISPLAYCHANGE) {
    // Both kinds get the same full refresh, so one record anywhere in the queue serves for either.
    for (const DeferredMessage& m : mDeferredMessages)
      if (m.message == WM_SYSCOLORCHANGE || m.message == WM_DISPLAYCHANGE) admit = false;
  }
  // A message refused here still gets its immediate answer in the switch below.
  if (admit) mDeferredMessages.push_back(DeferredMessage{hwnd, message, wParam, lParam, 0, {}});

  switch (message) {
    case WM_SIZE:
      mMinimisedNow = wParam == SIZE_MINIMIZED;
      return defaultRoad();
    case WM_SYSKEYDOWN:
      // Alt+F4 still closes the window.
      return wParam == static_cast<WPARAM>(VK_F4) ? defaultRoad() : 0;
    case WM_CLOSE:
      // Returning 0 keeps default handling from destroying the window; the shutdown comes when the
      // queued record is handled.
      OnCloseMessage();
      return 0;
    default:
      return defaultRoad();
  }
}

// Handles at most one record and returns true while more are waiting.
bool PlixAppBase::ProcessDeferredMessages() {
  if (mDeferredMessages.empty()) return false;
  // Copied, because pop_front destroys the element a reference would point to.
  const DeferredMessage m = mDeferredMessages.front();
  mDeferredMessages.pop_front();
  // Neither recorded nor handed on: a playback, which knows only the keys
  // the widgets got, could not tell it from a press.
  if (!mDemoPlaying && IsRepeatOfUnseenKey(m)) return !mDeferredMessages.empty();
  // Recorded before handling, so whatever a handler records itself comes after it.
  RecordDeferredMessage(m);

  if (!mDemoPlaying) {
    switch (m.message) {
      case WM_ACTIVATEAPP:
        if (m.window == mMainWindow && !mWindowHidden && !mShuttingDown) {
          UpdateFocusState();
          if (mAppActive && !mWindowedMode) mAppWidgets->MarkAllDirty();
          // Losing activation while a URL is pending is taken as the browser having come to the
          // front.
          if (mUrlOpenPending && !mAppActive) OnUrlOpened(mUrlBeingOpened);
        }
        break;
      case WM_MOVE:
        if (m.window == mMainWindow && mWindowedMode) {
          WINDOWPLACEMENT placement;
          // The position is kept only from a normally shown window, so minimising does not replace
          // it.
          if (GetWindowPlacement(mMainWindow, &placement) &&
              (placement.showCmd == static_cast<UINT>(SW_SHOWNORMAL) || placement.showCmd == static_cast<UINT>(SW_SHOW))) {
            mPreferredX = placement.rcNormalPosition.left;
            mPreferredY = placement.rcNormalPosition.top;
          }
          // Shown at its new place whole, like an uncovered window, even
          // when nothing on the screen changes.
          mRedrawAll = true;
        }
        break;
      case WM_SIZE: {
        if (m.window == mMainWindow) SetMinimised(m.wParam == SIZE_MINIMIZED);
        else UpdateFocusState();
        // Maximising the window switches to full screen.
        if (m.wParam == SIZE_MAXIMIZED) ChangeScreenModeTo(false);
        break;
      }
      case WM_SYSCOLORCHANGE:
      case WM_DISPLAYCHANGE:
        mAppWidgets->NotifySysColorChangedTree();
        mAppWidgets->MarkAllDirty();
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        // Input time is the tick of the last handled timer, not the present moment, so it is only
        // as fine as the timer.
        mLastInputTime = mLastTimerTime;
        const int key = static_cast<int>(m.wParam);
        if (key == VK_RETURN && m.message == WM_SYSKEYDOWN && !mFullScreenForced && !mWindowedForced) {
          ChangeScreenModeTo(!mWindowedMode);
          // The key releases may get lost in the switch, which would leave Alt held. The break
          // below also keeps this Enter from the widgets.
          ClearKeyState();
          break;
        }
        if (key == 'D' && mAppWidgets->IsKeyDown(VK_CONTROL) && mAppWidgets->IsKeyDown(VK_MENU))
          mDebugKeysEnabled = !mDebugKeysEnabled;
        // Only a true result withholds the key: F2 and F3 do their debug work and still reach the
        // widgets.
        if (!(mDebugKeysEnabled && HandleDebugKey(key))) {
          RecordDemoKeyDown(key);
          mAppWidgets->KeyDown(key);
        }
        break;
      }
      case WM_KEYUP:
      case WM_SYSKEYUP:
        mLastInputTime = mLastTimerTime;
        mAppWidgets->KeyUp(static_cast<int>(m.wParam));
        break;
      case WM_CHAR:
        mLastInputTime = mLastTimerTime;
        mAppWidgets->KeyChar(static_cast<wchar_t>(m.wParam));
        break;
      case WM_TIMER:
        HandleDeferredTimer(m);
        break;
      case WM_MOUSEWHEEL:
        // Counts whole notches: a delta of 240 gives 2, -120 gives -1, and 60 gives 0.
        mAppWidgets->MouseWheel(static_cast<int8_t>(GetWheelDeltaWParam(m.wParam) / WHEEL_DELTA));
        break;
      default:
        if (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONUP) HandleDeferredMouse(m);
        break;
    }
  }

  // Outside the playback test above, so a close also ends a playback.
  if (m.message == WM_CLOSE && (m.window == mMainWindow || m.window == mHiddenWindow)) {
    mUserClosed = true;
    Shutdown();
  }
  return !mDeferredMessages.empty();
}

// Bit 30 of lParam is set when the key was already down. After Alt+Enter, for example, the widgets
// never got the Enter, so its repeats carry the bit while IsKeyDown is false: they are dropped,
// and holding the keys does not switch the mode again and again.
bool PlixAppBase::IsRepeatOfUnseenKey(const DeferredMessage& m) {
  constexpr LPARAM kWasDown = LPARAM{1} << 30;
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
    mUnseenKeyRepeats = (m.lParam & kWasDown) != 0 && !mAppWidgets->IsKeyDown(static_cast<int>(m.wParam));
    return mUnseenKeyRepeats;
  }
  // A character record follows its key press, so it shares the verdict kept from the latest
  // key-down.
  return m.message == WM_CHAR && mUnseenKeyRepeats;
}

void PlixAppBase::HandleDeferredMouse(const DeferredMessage& m) {
  if (mWindowHidden) return;
  int x = GetXLParam(m.lParam), y = GetYLParam(m.lParam);
  mAppWidgets->ScaleMousePosition(x, y);
  mLastInputTime = mLastTimerTime;
  // Every mouse record moves the pointer first, so a press or release acts at its own position.
  mAppWidgets->MouseMove(x, y);
  if (!mMouseInside) {
    mMouseInside = true;
    ApplyCursor();
  }
  // Capture goes when no button but the one released is held.
  auto release = [&](int bit) {
    // Runs before MouseUp, so the released button may still be set and is masked out. With left
    // and right held (3), releasing left leaves 3 & ~1 = 2 and keeps the capture; with right
    // alone, 2 & ~2 = 0 lets it go.
    if ((mAppWidgets->mDownButtons & ~bit) == 0) ReleaseCapture();
  };
  // The capture taken on a press lets the release arrive even outside the window. The last
  // argument gives button and clicks: 1 and 2 for left, -1 and -2 for right, 3 for middle.
  switch (m.message) {
    case WM_LBUTTONDOWN: SetCapture(m.window); mAppWidgets->MouseDown(x, y, 1); break;
    case WM_LBUTTONDBLCLK: SetCapture(m.window); mAppWidgets->MouseDown(x, y, 2); break;
    case WM_RBUTTONDOWN: SetCapture(m.window); mAppWidgets->MouseDown(x, y, -1); break;
    case WM_RBUTTONDBLCLK: SetCapture(m.window); mAppWidgets->MouseDown(x, y, -2); break;
    case WM_MBUTTONDOWN: SetCapture(m.window); mAppWidgets->MouseDown(x, y, 3); break;
    case WM_LBUTTONUP: release(1); mAppWidgets->MouseUp(x, y, 1); break;
    case WM_RBUTTONUP: release(2); mAppWidgets->MouseUp(x, y, -1); break;
    case WM_MBUTTONUP: release(4); mAppWidgets->MouseUp(x, y, 3); break;
    default: break;
  }
}

void PlixAppBase::HandleDeferredTimer(const DeferredMessage&) {
  if (mWindowHidden || !mMainLoopRunning) return;
  const uint32_t now = GetTickCount();
  // A gap above 500 ms counts as a pause, and the URL check below starts its wait afresh. Unsigned
  // subtraction survives the tick counter's wrap: 0x10 - 0xFFFFFFF0 = 0x20, or 32 ms.
  if (now - mLastTimerTime > 500) mTimerResumeTime = now;
  mLastTimerTime = now;

  // Judged only after five seconds without a pause. At 9000 ms an inactive application means the
  // URL opened, while an active one waits on and counts as failed past 12000 ms.
  if (mUrlOpenPending && now - mTimerResumeTime > 5000) {
    const uint32_t elapsed = now - mUrlOpenStart;
    if (elapsed > 8000 && !mAppActive)
      OnUrlOpened(mUrlBeingOpened);
    else if (elapsed > 12000 && mAppActive)
      OnUrlOpenFailed(mUrlBeingOpened);
  }

  // Inside when the pointer is over this window and over the displayed
  // frame (a full-screen window shows the frame scaled: compare in frame
  // positions).
  POINT screen{0, 0};
  GetCursorPos(&screen);
  POINT frame = screen;
  ScreenToClient(mMainWindow, &frame);
  ClientToFrame(mMainWindow, &frame);
  const int width = mAppDisplay ? mAppDisplay->mWidth : mScreenWidth;
  const int height = mAppDisplay ? mAppDisplay->mHeight : mScreenHeight;
  // WindowFromPoint rules out a pointer that is within the frame but over another window covering
  // it.
  const bool inside = WindowFromPoint(screen) == mMainWindow && frame.x >= 0 && frame.y >= 0 && frame.x < width &&
                      frame.y < height;
  // Only a change goes further, so leaving is recorded and told to the widgets once.
  if (inside == mMouseInside) return;
  RecordDemoMouseInside(inside);
  if (!inside) {
    int x = frame.x, y = frame.y;
    mAppWidgets->ScaleMousePosition(x, y);
    mAppWidgets->MouseExit(x, y);
  }
  mMouseInside = inside;
  ApplyCursor();
}

// Mutes nest with those of UpdateFocusState. With mMuteWhenInactive on, minimising a focused
// window mutes here and again on losing focus, adding 2 to the depth; restoring it while active
// takes both away.
void PlixAppBase::SetMinimised(bool minimised) {
  if (!mShuttingDown && minimised != mIsMinimised) {
    mIsMinimised = minimised;
    if (minimised) {
      if (mMuteWhenInactive) Mute(true);
    } else {
      if (mMuteWhenInactive) Unmute(true);
      mAppWidgets->MarkAllDirty();
    }
  }
  UpdateFocusState();
}

void PlixAppBase::ResumeFocusAfterSwitch() {
  if (!mFocusCheckAfterSwitch) return;
  if (mAppActive || mDemoPlaying || mShuttingDown || !mMainWindow) {
    mFocusCheckAfterSwitch = false;
    return;
  }
  // The flag stays set, so a later call tries again until the window is active.
  if (GetActiveWindow() != mMainWindow) return;
  mFocusCheckAfterSwitch = false;
  // Through the queue, as the system's activation: recorded in demos.
  PostMessageA(mMainWindow, WM_ACTIVATEAPP, 1, 0);
}

void PlixAppBase::UpdateFocusState() {
  const bool focus = mAppActive && !mIsMinimised;
  // Acting only on a change keeps each Mute paired with an Unmute.
  if (focus == mHasFocus) return;
  mHasFocus = focus;
  if (focus) {
    if (mMuteWhenInactive) Unmute(true);
    mAppWidgets->GotFocus();
    GotFocus();
  } else {
    if (mMuteWhenInactive) Mute(true);
    mAppWidgets->LostFocus();
    LostFocus();
    // The button releases may now go to another window, so a capture kept here could stay stuck.
    ReleaseCapture();
    mAppWidgets->ReleaseMouseCapture();
  }
}

// Forgets held keys without sending KeyUp, so widgets get no release for them.
void PlixAppBase::ClearKeyState() {
  if (mAppWidgets) {
    for (uint8_t& k : mAppWidgets->mKeyDown) k = 0;
  }
  mCtrlHeld = false;
  mAltHeld = false;
}

void PlixAppBase::RestoreAndActivateWindow(WPARAM wParam, LPARAM) {
  if (wParam != 0) return;
  // Asked of the window system: the player may have minimised the window
  // while a box ran its own loop, unseen by the window's record.
  if (IsIconic(mMainWindow) || IsShownMinimised(mMainWindow)) ShowWindow(mMainWindow, SW_RESTORE);
  SetForegroundWindow(mMainWindow);
  // Keeps the time of the first request, so repeated ones do not extend the wait in AnswerStarts.
  if (!mFrontAskedAt) mFrontAskedAt = GetTickCount();
}

// Needs repeated calls: while a requested window is not yet shown it returns without answering,
// and a later call settles it.
void PlixAppBase::AnswerStarts() {
  // Calls a box or the close answered leave no wait behind.
  if (!TakenCallsWait()) {
    mFrontAskedAt.reset();
    return;
  }
  // A call that asked nothing of the window is answered as taken.
  if (!mFrontAskedAt) {
    AnswerTakenCalls(true);
    return;
  }
  // The window system restores a window in its own time: "brought to the
  // front" is said once it shows the window, or that it did not within a
  // bound far beyond what a restore takes.
  const bool shown = mMainWindow && IsWindowVisible(mMainWindow) && !IsIconic(mMainWindow) &&
                     !IsShownMinimised(mMainWindow);
  if (!shown && GetTickCount() - *mFrontAskedAt < kFrontWaitMs) return;
  AnswerTakenCalls(shown);
  mFrontAskedAt.reset();
}

bool PlixAppBase::IsReservedAltKey(WPARAM character) {
  // std::tolower is undefined for values beyond an unsigned char, so larger characters pass
  // unchanged. 'R' becomes 'r'.
  const WPARAM lower = character < 256 ? static_cast<WPARAM>(std::tolower(static_cast<int>(character))) : character;
  return lower == 13 || lower == 'r';
}

// True means the key is used up and is kept from the widgets.
bool PlixAppBase::HandleDebugKey(int key) {
  const bool shift = mAppWidgets->IsKeyDown(VK_SHIFT);
  switch (key) {
    case VK_F2:
      if (!SectionProfiler::IsRunning()) {
        ResetFrameTiming();
        SectionProfiler::Start();
      } else {
        SectionProfiler::Stop();
        ShowMessageBox(SectionProfiler::GetResults(), "Perf Results", 0);
        ResetFrameTiming();
      }
      return false;
    case VK_F3:
      if (!shift) {
        mFpsOverlayOn = !mFpsOverlayOn;
      } else {
        mFpsOverlayKind = mFpsOverlayKind == 0 ? 1 : 0;
        mFpsOverlayOn = true;
      }
      mAppWidgets->MarkAllDirty();
      // Makes DrawDebugOverlays start a new count from 0, leaving out frames counted before the
      // overlay was switched on.
      if (mFpsOverlayOn) mFpsRestart = true;
      return false;
    case VK_F8:
      if (!shift) {
        ShowVideoStats();
      } else {
        SetHardwareDrawing(!IsHardwareDrawing(), true);
        ShowMessageBox(StrFormat("3D-Mode: %s", IsHardwareDrawing() ? "ON" : "OFF"), "Mode Switch", 0);
      }
      return true;
    case VK_F10:
      return true;
    case VK_F11:
      if (!shift)
        TakeScreenshot();
      else
        DumpImages();
      return true;
    default:
      return false;
  }
}

void PlixAppBase::ShowVideoStats() {
  const char* system = IsHardwareRecommended() ? "Recommended" : IsHardwareSupported() ? "Supported" : "Unsupported";
  std::string text = StrFormat("3D-Mode is %s (3D is %s on this system)\r\n\r\n", IsHardwareDrawing() ? "On" : "Off",
                               system);
  size_t imageCount = 0;
  std::string textures;
  {
    AppImages& images = GetImages();
    // The lock covers only the reading of the image set; it is released before the message box,
    // which blocks until it is closed.
    AutoCrit lock(images.Lock());
    imageCount = images.mMemoryImageSet.size();
    textures = TextureStatsText(images.mMemoryImageSet);
  }
  text += StrFormat("Num Images: %d\r\n", static_cast<int>(imageCount));
  text += StrFormat("Num Sounds: %d\r\n", mAppSounds ? mAppSounds->GetNumSounds() : 0);
  // Without a display both stay 0 and the text reads as zero of zero.
  DWORD total = 0, free = 0;
  if (mAppDisplay && mAppDisplay->mDD) {
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    mAppDisplay->mDD->GetAvailableVidMem(&caps, &total, &free);
  }
  // Shifting by 10 turns bytes into KB: 1048576 >> 10 = 1024. Used memory is the total less the
  // free part.
  text += "Video Memory: " + WStringToString(CommaSeparate(static_cast<int>((total - free) >> 10))) + "/" +
          WStringToString(CommaSeparate(static_cast<int>(total >> 10))) + " KB\r\n";
  text += textures;
  ShowMessageBox(text, "Video Stats", 0);
}

}  // namespace Plix
