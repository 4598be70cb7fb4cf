#pragma once
// The fake platform an application runs on in these tests: a manual clock,
// the fake window backend (scripted messages, recorded boxes), a registry in
// memory, the emulated display, and temporary folders for the working
// directory, the data, settings and cache folders and the instance lock.
// Exit throws ExitCalled.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "framework/app/PlixAppBase.h"
#include "framework/platform/Clock.h"
#include "framework/platform/DDraw.h"
#include "framework/platform/EmulatedDisplay.h"
#include "framework/platform/FakeWindowBackend.h"
#include "framework/platform/Registry.h"
#include "framework/widget/Widget.h"
#include "tests/support/TestSupport.h"

namespace Plix::Testing {

struct ExitCalled {
  int code;
};

// The application under test: the settings of a small program, silent
// sound, and a record of the hooks it saw.
class TestApp : public PlixAppBase {
public:
  TestApp();
  void FinishInit() override { mHooks.push_back("FinishInit"); }
  void OnShutdown() override { mHooks.push_back("OnShutdown"); }
  void OnLoadingDone() override { mHooks.push_back("OnLoadingDone"); }
  void GotFocus() override { mHooks.push_back("GotFocus"); }
  void LostFocus() override { mHooks.push_back("LostFocus"); }
  void ButtonPressed(int id) override { mHooks.push_back("ButtonPressed " + std::to_string(id)); }
  void ButtonReleased(int id) override { mHooks.push_back("ButtonReleased " + std::to_string(id)); }
  void SaveSettings() override {
    mHooks.push_back("SaveSettings");
    PlixAppBase::SaveSettings();
  }
  bool HandleChangeDir(const std::string&) override { return true; }
  std::string GetPlayersFilePath() override { return mPlayersFile; }

  std::vector<std::string> mHooks;
  std::string mPlayersFile;
};

// A widget that records its input and can stay dirty every tick.
class ProbeWidget : public Widget {
public:
  void Update() override {
    ++mUpdates;
    if (mAlwaysDirty) MarkDirty();
  }
  void Draw(Graphics*) override { ++mDraws; }
  void KeyDown(int key) override { mEvents.push_back("down " + std::to_string(key)); }
  void KeyUp(int key) override { mEvents.push_back("up " + std::to_string(key)); }
  void KeyChar(wchar_t ch) override { mEvents.push_back("char " + std::to_string(static_cast<int>(ch))); }
  void MouseDown(int x, int y, int clicks) override {
    mEvents.push_back("press " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(clicks));
  }
  void MouseUp(int x, int y, int clicks) override {
    mEvents.push_back("release " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(clicks));
  }
  void MouseWheel(int delta) override { mEvents.push_back("wheel " + std::to_string(delta)); }
  bool AcceptsFocus() override { return true; }

  bool mAlwaysDirty = false;
  int mUpdates = 0;
  int mDraws = 0;
  std::vector<std::string> mEvents;
};

// Who saves a file between a game's read of it and the game's own save:
// the rows of the tests that the other save is kept.
enum class OtherSave { SyncCopy, SecondGameAfterAStall, SecondGameWhileInABox };
struct OtherSaveCase {
  const char* name;
  OtherSave other;
};
inline constexpr OtherSaveCase kOtherSaves[] = {
    {"a sync tool's copy renamed over it", OtherSave::SyncCopy},
    {"a second game after a stall", OtherSave::SecondGameAfterAStall},
    {"a second game while the first waits in a box", OtherSave::SecondGameWhileInABox},
};

// What happens to a file the game keeps (the players', the settings)
// between the game's read or last save of it and its save at the close:
// the rows of the tests of what that save does.
enum class Meanwhile {
  Nothing,
  Removed,
  FolderRemoved,
  FolderMovedAway,
  Touched,
  SameBytesNewInode,  // cp -p, then mv
  Chmod,
  CopyRenamedOver,     // another program's bytes, copied and renamed over it
  InPlaceKeepingTime,  // another program's bytes written into it, the time put back
  KilledInsideTheSwap,  // another program's bytes renamed over it, the game killed inside its swap
  TemporaryFileRemoved,  // the game's own temporary file removed by a cleaner before the swap
};
struct MeanwhileCase {
  const char* name;
  Meanwhile what;
};
inline constexpr MeanwhileCase kMeanwhiles[] = {
    {"nothing changed", Meanwhile::Nothing},
    {"removed", Meanwhile::Removed},
    {"its folder removed", Meanwhile::FolderRemoved},
    {"its folder moved away", Meanwhile::FolderMovedAway},
    {"touched", Meanwhile::Touched},
    {"the same bytes under a new inode", Meanwhile::SameBytesNewInode},
    {"chmod", Meanwhile::Chmod},
    {"another program's bytes copied and renamed over it", Meanwhile::CopyRenamedOver},
    {"another program's bytes written in place, its time kept", Meanwhile::InPlaceKeepingTime},
    {"another program's bytes, the game killed inside the swap", Meanwhile::KilledInsideTheSwap},
    {"the game's temporary file removed", Meanwhile::TemporaryFileRemoved},
};
// Does `what` to `file`, whose folder is only the game's. `other` is
// another program's version of the file, of the size of the one there.
// Returns the bytes another program left at the name (empty when none).
// The two swap rows set the save's hooks (for the rest of the process).
std::string DoMeanwhile(Meanwhile what, const std::string& file, const std::string& other);
// What a game run in a child process reports: its exit code (or the signal
// that ended it, negated), and each line it told on standard error and in a
// box, in order ("told: ...", "box: ...", newlines as spaces).
struct ChildGame {
  int exit = 0;
  std::vector<std::string> told;
  std::vector<std::string> boxes;
};
// Runs `game` in a child process, whose lines told and boxes shown (from
// `backend`) are reported back; `game` returns the exit code.
ChildGame RunGameInChild(FakeWindowBackend& backend, const std::function<int()>& game);
// The names in `folder` that start with `stem` but are not `keep`, nor its
// record of what was kept aside (`keep`.kept), with their bytes.
std::vector<std::pair<std::string, std::string>> FilesBeside(const std::string& folder, const std::string& stem,
                                                             const std::string& keep);

// Expects a message about two files told once: one line of `told` (what
// reached standard error) and one of `boxes` name both `a` and `b`.
void ExpectToldOnceNaming(const std::vector<std::string>& told, const std::vector<FakeWindowBackend::Box>& boxes,
                          const std::string& a, const std::string& b);

class AppFixture : public ::testing::Test {
protected:
  AppFixture();
  ~AppFixture() override;

  // Makes the application (not initialised).
  template <class App = TestApp>
  App& Make() {
    auto app = std::make_unique<App>();
    App& ref = *app;
    mApp = std::move(app);
    return ref;
  }
  TestApp& App() { return static_cast<TestApp&>(*mApp); }
  // Init with the exit handler armed; the code when it ended the process,
  // -1 when Init returned.
  int InitApp();
  // Runs loop steps until the fake clock has moved by `ms`.
  void RunFor(uint32_t ms);
  // Dispatches what the backend has queued and hands every deferred
  // record on.
  void Pump();
  // Adds a focused probe covering the screen.
  ProbeWidget& AddProbe();

  std::vector<std::string> DebugLines() const;

  FakeClock mClock{5000};
  TempDir mDir;
  FakeWindowBackend mBackend;
  std::unique_ptr<PlixAppBase> mApp;
  std::unique_ptr<ProbeWidget> mProbe;

private:
  ScopedClock mScopedClock{mClock};
  ScopedWindowBackend mScopedBackend{mBackend};
  RegistryStore mRegistry;
  ScopedRegistryStore mScopedRegistry{mRegistry};
  ScopedEmulatedDisplay mDisplay;
  // The application's folders are the test's own.
  ScopedEnv mRuntime;
  ScopedEnv mData;
  ScopedEnv mConfig;
  ScopedEnv mCache;
  ScopedCwd mCwd;
  std::string mDebug;
};

}  // namespace Plix::Testing
