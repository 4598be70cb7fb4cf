// Services of the application that the rest of the program calls by name:
// message boxes and the screen-saver error log, the debug overlays, sound
// and volume with the nested mute, cursors, clipboard, URLs, the version,
// the hand-over to a running instance, and the dialog map.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <thread>

#include "framework/app/PerfTimer.h"
#include "framework/app/PlixAppBase.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/SysFont.h"
#include "framework/platform/Clock.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/platform/Instance.h"
#include "framework/platform/SdlWindow.h"
#include "framework/platform/WindowSystem.h"
#include "framework/sound/BassMusicInterface.h"
#include "framework/sound/FModMusicInterface.h"
#include "framework/sound/MusicInterface.h"
#include "framework/sound/SoundInstance.h"
#include "framework/sound/SoundManager.h"
#include "framework/util/Utilities.h"
#include "framework/widget/Dialog.h"
#include "framework/widget/WidgetManager.h"

namespace Plix {

// ------------------------------------------------------------ message boxes

void PlixAppBase::EnterMessageBox() {
  if (!mWindowedActual && mAppDisplay && mAppDisplay->mDD) {
    mAppDisplay->mDD->FlipToGDISurface();
    mMessageBoxOpen = true;
  }
}

void PlixAppBase::LeaveMessageBox() {
  if (!mWindowedActual) mMessageBoxOpen = false;
  ResetFrameTiming();
  ClearKeyState();
  if (mAppWidgets && mAppWidgets->mDownButtons != 0) {
    mAppWidgets->ReleaseMouseCapture();
    ReleaseCapture();
  }
}

int PlixAppBase::ShowMessageBoxW(const std::wstring& text, const std::wstring& caption, UINT flags) {
  if (mScreenSaverMode) {
    LogScreenSaverError(WStringToUtf8(text));
    return IDOK;
  }
  EnterMessageBox();
  const int result = MessageBoxW(mMainWindow, text, caption, flags);
  LeaveMessageBox();
  return result;
}

int PlixAppBase::ShowMessageBox(const std::string& text, const std::string& caption, UINT flags) {
  if (mScreenSaverMode) {
    LogScreenSaverError(text);
    return IDOK;
  }
  EnterMessageBox();
  const int result = MessageBoxA(mMainWindow, text, caption, flags);
  LeaveMessageBox();
  return result;
}

void PlixAppBase::ShowFatalErrorW(const std::wstring& text) {
  if (mScreenSaverMode) {
    LogScreenSaverError(WStringToUtf8(GetStringProperty("FATAL_ERROR", L"FATAL ERROR") + L": " + text));
    return;
  }
  const std::wstring caption = GetStringProperty("FATAL_ERROR", L"FATAL ERROR");
  // On standard error too: what launched the program sees why it ended.
  TellPlayer(WStringToUtf8(caption) + ": " + WStringToUtf8(text));
  EnterMessageBox();
  if (!mShuttingDown) MessageBoxW(mMainWindow, text, caption, MB_ICONERROR);
  LeaveMessageBox();
}

void PlixAppBase::ShowFatalError(const std::string& text) {
  const std::wstring caption = GetStringProperty("FATAL_ERROR", L"FATAL ERROR");
  if (mScreenSaverMode) {
    LogScreenSaverError(WStringToUtf8(caption) + ": " + text);
    return;
  }
  // Standard error gets the bytes as given: a path that is not UTF-8 is
  // still that path, and only the box needs it read as text.
  TellPlayer(WStringToUtf8(caption) + ": " + text);
  EnterMessageBox();
  if (!mShuttingDown) MessageBoxW(mMainWindow, Utf8ToWString(text), caption, MB_ICONERROR);
  LeaveMessageBox();
}

void PlixAppBase::EndAtFatalBox(const std::wstring& text, int code) { EndAtFatalBox(WStringToUtf8(text), code); }

void PlixAppBase::EndAtFatalBox(const std::string& text, int code) {
  const std::wstring caption = GetStringProperty("FATAL_ERROR", L"FATAL ERROR");
  // On standard error too: what launched the program sees why it ended.
  if (!mScreenSaverMode) TellPlayer(WStringToUtf8(caption) + ": " + text);
  ShowFatalBox(text, false);
  Exit(code);
}

void PlixAppBase::CloseToFatalBox(const std::string& text) {
  const std::wstring caption = GetStringProperty("FATAL_ERROR", L"FATAL ERROR");
  if (!mScreenSaverMode) TellPlayer(WStringToUtf8(caption) + ": " + text);
  {
    std::lock_guard<std::mutex> hold(mFatalCloseLock);
    if (!mFatalAfterClose) mFatalAfterClose = text;
  }
  if (mExitCode == 0) mExitCode = 1;
  AskToQuit();
}

void PlixAppBase::FinishFatalClose() {
  std::optional<std::string> text;
  {
    std::lock_guard<std::mutex> hold(mFatalCloseLock);
    text.swap(mFatalAfterClose);
  }
  if (text) ShowFatalBox(*text, true);
}

void PlixAppBase::ShowFatalBox(const std::string& text, bool afterClose) {
  LetTheLockGo();
  const std::wstring caption = GetStringProperty("FATAL_ERROR", L"FATAL ERROR");
  if (mScreenSaverMode) {
    LogScreenSaverError(WStringToUtf8(caption) + ": " + text);
    return;
  }
  // A close's own failures show no box; the one kept for after it does,
  // owned by no window: the game's is gone from the screen.
  if (afterClose) {
    MessageBoxW(nullptr, Utf8ToWString(text), caption, MB_ICONERROR);
    return;
  }
  EnterMessageBox();
  if (!mShuttingDown) MessageBoxW(mMainWindow, Utf8ToWString(text), caption, MB_ICONERROR);
  LeaveMessageBox();
}

void PlixAppBase::LetTheLockGo() {
  // The lock outlives the last save.
  mFileWriter->Wait();
  if (mInstanceMutex) CloseHandle(mInstanceMutex);
  mInstanceMutex = nullptr;
}

void PlixAppBase::LogScreenSaverError(const std::string& text) {
  // Shown in no box: said on standard error, and added to the log in the
  // player's data folder, where the program's folder may not be writable
  // and an earlier run's lines are kept.
  if (!WasJustTold(text)) TellPlayer(text);
  const std::string folder = GetAppDataFolder();
  if (!folder.empty()) MkDir(folder);
  FILE* file = Fs::OpenFile(folder + "ScrError.txt", "a");
  if (!file) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char clock[16];
  std::strftime(clock, sizeof(clock), "%H:%M:%S", &local);
  std::fprintf(file, "%s %s %u\n", text.c_str(), clock, static_cast<unsigned>(GetTickCount()));
  std::fclose(file);
}

// ----------------------------------------------------------- debug overlays

namespace {

// The overlays' font, made on first use and kept for the run.
SysFont& OverlayFont() {
  static SysFont* font = new SysFont("Tahoma", 8);
  return *font;
}

PerfTimer& OverlayTimer() {
  static PerfTimer timer;
  return timer;
}

}  // namespace

void PlixAppBase::DrawOverlayText(DDImage* image, const std::wstring& text) {
  Graphics g(image);
  g.SetColor(Color(0, 0, 0));
  g.FillRect(0, 0, image->GetWidth(), image->GetHeight());
  g.SetFont(&OverlayFont());
  g.SetColor(Color(255, 255, 255));
  g.DrawString(text, 2, OverlayFont().GetAscent());
}

void PlixAppBase::DrawDebugOverlays() {
  ++mFpsFrames;
  if (!mAppDisplay) return;
  if (!mFpsImage) {
    mFpsImage = std::make_unique<DDImage>(mAppDisplay);
    mFpsImage->Create(50, OverlayFont().GetHeight() + 4);
  }
  PerfTimer& timer = OverlayTimer();
  if (!timer.IsRunning() || timer.GetDuration() >= 1000.0 || mFpsRestart) {
    if (mFpsRestart || !timer.IsRunning()) {
      mFpsRestart = false;
      mFpsValue = 0;
    } else {
      mFpsValue = static_cast<int32_t>(mFpsFrames * 1000 / timer.GetDuration());
    }
    timer.Start();
    mFpsFrames = 0;
    DrawOverlayText(mFpsImage.get(), WStrFormat(L"FPS: %d", mFpsValue));
  }
}

void PlixAppBase::DrawMousePositionOverlay(int x, int y) {
  if (!mAppDisplay) return;
  if (!mFpsImage) {
    mFpsImage = std::make_unique<DDImage>(mAppDisplay);
    mFpsImage->Create(50, OverlayFont().GetHeight() + 4);
  }
  DrawOverlayText(mFpsImage.get(), WStrFormat(L"%d,%d", x, y));
}

void PlixAppBase::DrawDemoTimeOverlay() {
  if (!mAppDisplay) return;
  if (mDemoTimeImage && GetTickCount() - mDemoTimeRefresh < static_cast<uint32_t>(1000.0 / mSpeedFactor)) return;
  mDemoTimeRefresh = GetTickCount();
  if (!mDemoTimeImage) {
    mDemoTimeImage = std::make_unique<DDImage>(mAppDisplay);
    mDemoTimeImage->Create(50, OverlayFont().GetHeight() + 4);
  }
  const int seconds = std::max(0, mTickMs * (static_cast<int32_t>(mDemoLength) - mTicksDone) / 1000);
  DrawOverlayText(mDemoTimeImage.get(),
                  WStrFormat(L"%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60));
}

// ------------------------------------------------------------ sound, music

MusicInterface* PlixAppBase::CreateMusicInterface(HWND) {
  if (mSoundWithoutWindow) return new MusicInterface();
  if (mPreferFmod) return new FModMusicInterface();
  return new BassMusicInterface(mHiddenWindow);
}

void PlixAppBase::PlaySound(int soundId) {
  if (!mAppSounds) return;
  if (SoundInstance* instance = mAppSounds->NewSoundInstance(static_cast<unsigned>(soundId)))
    instance->Play(false, true);
}

void PlixAppBase::PlaySoundPanned(int soundId, int pan) {
  if (!mAppSounds) return;
  if (SoundInstance* instance = mAppSounds->NewSoundInstance(static_cast<unsigned>(soundId))) {
    instance->SetPan(pan);
    instance->Play(false, true);
  }
}

double PlixAppBase::GetMasterVolume() { return mAppSounds ? mAppSounds->GetMasterVolume() : mMasterVolume; }
double PlixAppBase::GetMusicVolume() { return mMusicVolume; }
double PlixAppBase::GetSfxVolume() { return mSfxVolume; }
bool PlixAppBase::IsMuted() { return mMuteDepth > 0; }

void PlixAppBase::SetMasterVolume(double volume) {
  // The master volume has a field of its own: the effect volume the player
  // chose (and the settings store) stays as it was.
  mMasterVolume = volume;
  if (mAppSounds) mAppSounds->SetMasterVolume(volume);
}

void PlixAppBase::SetMusicVolume(double volume) {
  mMusicVolume = volume;
  if (mMusicOutput) mMusicOutput->SetVolume(mMuteDepth > 0 ? 0.0 : volume);
}

void PlixAppBase::SetSfxVolume(double volume) {
  mSfxVolume = volume;
  if (mAppSounds) mAppSounds->SetVolume(mMuteDepth > 0 ? 0.0 : volume);
}

void PlixAppBase::Mute(bool automatic) {
  ++mMuteDepth;
  if (automatic) ++mFocusMuteCount;
  SetMusicVolume(mMusicVolume);
  SetSfxVolume(mSfxVolume);
}

void PlixAppBase::Unmute(bool automatic) {
  if (mMuteDepth > 0) {
    --mMuteDepth;
    if (automatic) --mFocusMuteCount;
  }
  SetMusicVolume(mMusicVolume);
  SetSfxVolume(mSfxVolume);
}

// ------------------------------------------------------------------ cursors

void PlixAppBase::ApplyCursor() {
  if (!mAppDisplay) return;
  if (!mCrashInProgress && mMouseInside) {
    Image* image = mCursorNumber >= 0 && mCursorNumber <= 12 ? mCustomCursorImages[mCursorNumber] : nullptr;
    if (image && (mDemoPlaying || mCustomCursorsOn || mCursorNumber == 12)) {
      if (mAppDisplay->SetCursorImage(image)) mAppDisplay->ShowCursorChange();
      if (!mDemoPlaying) {
        Plix::SetCursor(nullptr);
      } else {
        // The real mouse over the window shows that it is not the one
        // that moves the recorded cursor.
        POINT p{0, 0}, topLeft{0, 0}, bottomRight{mScreenWidth, mScreenHeight};
        GetCursorPos(&p);
        ClientToScreen(mMainWindow, &topLeft);
        ClientToScreen(mMainWindow, &bottomRight);
        const bool over = p.x >= topLeft.x && p.y >= topLeft.y && p.x < bottomRight.x && p.y < bottomRight.y;
        Plix::SetCursor(LoadCursorA(over && !mDemoToolOpen ? IDC_NO : IDC_ARROW));
      }
      return;
    }
    switch (mCursorNumber) {
      case 1: Plix::SetCursor(mHandCursor); break;
      case 2: Plix::SetCursor(mDragCursor); break;
      case 3: Plix::SetCursor(LoadCursorA(IDC_IBEAM)); break;
      case 4: Plix::SetCursor(LoadCursorA(IDC_NO)); break;
      case 5: Plix::SetCursor(LoadCursorA(IDC_SIZEALL)); break;
      case 6: Plix::SetCursor(LoadCursorA(IDC_SIZENESW)); break;
      case 7: Plix::SetCursor(LoadCursorA(IDC_SIZENS)); break;
      case 8: Plix::SetCursor(LoadCursorA(IDC_SIZENWSE)); break;
      case 9: Plix::SetCursor(LoadCursorA(IDC_SIZEWE)); break;
      case 10: Plix::SetCursor(LoadCursorA(IDC_WAIT)); break;
      case 11:
      case 12: Plix::SetCursor(nullptr); break;
      default: Plix::SetCursor(LoadCursorA(IDC_ARROW)); break;
    }
  } else {
    Plix::SetCursor(LoadCursorA(IDC_ARROW));
  }
  if (mAppDisplay->SetCursorImage(nullptr)) mAppDisplay->ShowCursorChange();
}

void PlixAppBase::SetCursor(int cursorNumber) {
  if (cursorNumber == mCursorNumber) return;
  mCursorNumber = cursorNumber;
  ApplyCursor();
}

void PlixAppBase::SetCustomCursor(int cursorNumber, Image* image) {
  if (cursorNumber < 0 || cursorNumber > 12) return;
  mCustomCursorImages[cursorNumber] = image;
  ApplyCursor();
}

void PlixAppBase::EnableCustomCursors(bool enabled) {
  mCustomCursorsOn = enabled;
  ApplyCursor();
}

// ------------------------------------------------- clipboard, URL, version

void PlixAppBase::CopyToClipboard(const std::string& text) {
  if (mDemoPlaying) return;
  SetClipboardTextA(text);
}

std::string PlixAppBase::GetClipboardText() {
  // No clipboard (or no text on it) gives an empty text.
  std::string text;
  if (!mDemoPlaying && !GetClipboardTextA(&text)) text.clear();
  SyncStringWithDemo(text);
  return text;
}

bool PlixAppBase::OpenURL(const std::string& url, bool shutDownWhenOpened) {
  if (mUrlOpenPending && url == mUrlBeingOpened) return true;
  mQuitAfterUrl = shutDownWhenOpened;
  mUrlOpenPending = true;
  mUrlBeingOpened = url;
  mUrlOpenStart = GetTickCount();
  if (ShellExecuteA(nullptr, "open", url) > 32) return true;
  OnUrlOpenFailed(url);
  return false;
}

void PlixAppBase::OnUrlOpenFailed(const std::string&) { mUrlOpenPending = false; }

void PlixAppBase::OnUrlOpened(const std::string&) {
  mUrlOpenPending = false;
  if (mQuitAfterUrl) Shutdown();
}

// Linux programs carry no version block: the application sets its version.
std::string PlixAppBase::GetProductVersion(const std::string&) { return std::string(); }

bool PlixAppBase::NotifyOtherInstance(const std::vector<std::string>& guarded) {
  const auto began = std::chrono::steady_clock::now();
  // Since when a closing game has been seen saving nothing: a slow disk is
  // waited for however long it takes, a close that is stuck elsewhere not.
  auto idleSince = began;
  bool toldClosing = false;
  std::string running;
  // Once this start ends: its exit code, and what it says (a refusal in a
  // box).
  std::optional<int> endCode;
  std::string said, refusal;
  // One call and one look at the lock: false once the wait is over, the
  // lock held or this start ended.
  const auto waitOn = [&]() {
    const long holder = MutexHolder();
    running = mProductTitle + " is already running" + (holder > 0 ? " (process " + std::to_string(holder) + ")" : "");
    // A screen saver would save over the game's files, and must not bring
    // it forward either.
    if (mScreenSaverMode) {
      said = running + "; the screen saver does not start beside it.";
      endCode = 0;
      return false;
    }
    // A game that is stopped or hung takes no call: this start ends anyway.
    std::string why;
    const HolderAnswer answer = TellMutexHolder(StringToWString(mProductTitle) + L"Notify", 5000, &why);
    if (answer == HolderAnswer::kAnswered || answer == HolderAnswer::kInBox || answer == HolderAnswer::kNotDone) {
      said = running + (answer == HolderAnswer::kAnswered ? "; it was brought to the front."
                        : answer == HolderAnswer::kInBox
                            ? "; it shows a message box, and comes to the front once that is closed."
                            : "; it was asked to come to the front, but the window system still shows it minimised "
                              "or hidden.");
      endCode = 0;
      return false;
    }
    // Once it said it closes, a call cut or a socket gone is the rest of
    // its ending: the wait goes on, within its bound.
    const bool closing = answer == HolderAnswer::kClosing || answer == HolderAnswer::kSaving;
    if (!closing && !toldClosing) {
      refusal = running + (answer == HolderAnswer::kNoAnswer ? ", but the running game does not answer: "
                                                              : ", but it cannot be brought to the front: ") +
                why + ".";
      endCode = 1;
      return false;
    }
    // It saves and ends: this start runs after it.
    if (!toldClosing) TellPlayer(running + " and is closing; this start runs once it has ended.");
    toldClosing = true;
    const auto now = std::chrono::steady_clock::now();
    if (answer == HolderAnswer::kSaving) idleSince = now;
    if (now - idleSince >= std::chrono::milliseconds(ClosingWaitMs())) {
      // A second SIGTERM is ignored by a closing game: only a kill ends it.
      refusal = running + " and has been closing for " + std::to_string((ClosingWaitMs() + 999) / 1000) +
                " s without ending or saving. Start again once it has ended" +
                (holder > 0 ? " (or end it: kill -KILL " + std::to_string(holder) + ")." : ".");
      endCode = 1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CloseHandle(mInstanceMutex);
    mInstanceMutex = CreateMutexW(StringToWString(mProductTitle) + L"Mutex", true, guarded);
    return GetLastError() == ERROR_ALREADY_EXISTS;
  };
  // A start from a desktop menu has no standard error to read: a wait of
  // more than a moment is shown in a box, which closes itself as it ends.
  bool waiting = true;
  const auto step = [&] { return waiting = waiting && waitOn(); };
  bool shown = mScreenSaverMode;
  while (step()) {
    if (shown || std::chrono::steady_clock::now() - began < std::chrono::milliseconds(mWaitBoxAfterMs)) continue;
    shown = true;
    // Its OK closes only the box: the wait goes on.
    MessageBoxWhileA(nullptr, running + " and is closing; this start runs once it has ended.", mProductTitle, MB_OK,
                     step);
  }
  if (!endCode) return true;
  if (!refusal.empty()) EndAtFatalBox(refusal, *endCode);
  std::printf("%s\n", said.c_str());
  Exit(*endCode);
  return false;
}

bool PlixAppBase::KeepsTheLock() {
  // A crash's report has let the lock go: nothing more is saved, and the
  // report says why.
  if (mLockLost || mCrashInProgress) return false;
  std::string why;
  if (!mInstanceMutex || KeepMutex(mInstanceMutex, &why)) return true;
  mLockLost = true;
  mExitCode = 1;
  const std::string text = mProductTitle + " ends without saving anything more: " + why +
                           ". Another game runs, or ran, on the same files since this game's lock file was replaced "
                           "or removed.";
  if (mSavingForQuitSignal) {
    TellPlayer(text);
    return false;
  }
  ShowFatalError(text);
  AskToQuit();
  return false;
}

// ------------------------------------------------------------------ dialogs

Dialog* PlixAppBase::CreateDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                                  const std::wstring& footer, int buttonMode) {
  return new Dialog(nullptr, id, isModal, header, lines, footer, buttonMode);
}

Dialog* PlixAppBase::OpenDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                                const std::wstring& footer, int buttonMode) {
  CloseDialogById(id);
  Dialog* dialog = CreateDialog(id, isModal, header, lines, footer, buttonMode);
  AddDialog(id, dialog);
  return dialog;
}

Dialog* PlixAppBase::GetDialog(int id) {
  auto it = mOpenDialogs.find(id);
  return it == mOpenDialogs.end() ? nullptr : it->second;
}

void PlixAppBase::AddDialogByOwnId(Dialog* dialog) { AddDialog(dialog->mId, dialog); }

void PlixAppBase::AddDialog(int id, Dialog* dialog) {
  CloseDialogById(id);
  if (dialog->mWidth == 0) {
    const int width = mScreenWidth / 2;
    const int height = dialog->GetPreferredHeight(width);
    dialog->Resize((mScreenWidth - width) / 2, mScreenHeight / 5, width, height);
  }
  mOpenDialogs[id] = dialog;
  mAppWidgets->AddWidget(dialog);
  if (dialog->IsModal()) {
    mAppWidgets->PushModalBase(dialog);
    BeginModal();
  }
}

bool PlixAppBase::CloseDialogObject(Dialog* dialog) { return CloseDialogById(dialog->mId); }

bool PlixAppBase::CloseDialogById(int id) { return CloseDialog(id, true, true); }

bool PlixAppBase::CloseDialog(int id, bool removeWidget, bool deleteDialog) {
  auto it = mOpenDialogs.find(id);
  if (it == mOpenDialogs.end()) return false;
  Dialog* dialog = it->second;
  if (dialog->mResult == -1) dialog->mResult = 0;
  mOpenDialogs.erase(it);
  if (removeWidget || deleteDialog) mAppWidgets->RemoveWidget(dialog);
  if (dialog->IsModal()) {
    EndModal();
    mAppWidgets->PopModalBase(dialog);
  }
  if (deleteDialog) QueueWidgetDelete(dialog);
  return true;
}

int PlixAppBase::CountDialogs() { return static_cast<int>(mOpenDialogs.size()); }

void PlixAppBase::DialogButtonPressed(int dialogId, int buttonId) {
  if (buttonId == Dialog::ID_YES)
    ButtonPressed(dialogId + 2000);
  else if (buttonId == Dialog::ID_NO)
    ButtonPressed(dialogId + 3000);
}

void PlixAppBase::DialogButtonReleased(int dialogId, int buttonId) {
  if (buttonId == Dialog::ID_YES)
    ButtonReleased(dialogId + 2000);
  else if (buttonId == Dialog::ID_NO)
    ButtonReleased(dialogId + 3000);
}

}  // namespace Plix
