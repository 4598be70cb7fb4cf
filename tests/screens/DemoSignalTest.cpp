// A recording ended by a request to end (SIGTERM, SIGINT, SIGHUP), the main
// loop answering it or held up inside the window system, plays back as one
// the window's close ended: to the update it was ended at, holding the
// players the recording left in the players' file, told nothing, exit 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/Buffer.h"
#include "framework/app/DemoFile.h"
#include "framework/platform/CommandLine.h"
#include "framework/platform/Files.h"
#include "framework/platform/Threads.h"
#include "framework/platform/WindowSystem.h"
#include "game/app/AlphaButton.h"
#include "game/screens/MainMenu.h"
#include "game/screens/PlayerDialogs.h"
#include "tests/app/AppTestSupport.h"
#include "tests/screens/ScreenAppSupport.h"
#include "tests/support/HeldBackend.h"
#include "tests/support/TestSupport.h"

namespace Plix::Testing::demo_signal_test {
namespace {

// Hands the game input through the window system as a player gives it:
// each step is asked at every poll until it answers true.
class ScriptedBackend : public HeldBackend {
public:
  void PollEvents(std::vector<MSG>& out) override {
    while (mNext < mScript.size() && mScript[mNext]()) ++mNext;
    HeldBackend::PollEvents(out);
  }
  std::vector<std::function<bool()>> mScript;
  size_t mNext = 0;
};

// A playback that runs this far past its recorded length has lost its end.
constexpr int kOverrun = 500;

class PlaybackGame : public ScreenGame {
public:
  void UpdateTick() override {
    ScreenGame::UpdateTick();
    if (mDemoPlaying && mTicksDone > static_cast<int64_t>(mDemoLength) + kOverrun && !mOverran) {
      mOverran = true;
      AskToQuit();
    }
  }
  // The update of the close, as the shipped demos' replays take it: the
  // updates a fast playback runs on after it change nothing.
  void Shutdown() override {
    if (!IsShuttingDown() && mClosedAt < 0 && CurrentThreadId() == mMainThreadId) mClosedAt = mTicksDone;
    ScreenGame::Shutdown();
  }
  bool mOverran = false;
  int32_t mClosedAt = -1;
};

std::string Digest(const uint8_t* data, size_t size) {
  return std::to_string(size) + " bytes, digest " + std::to_string(DemoFileDigest(data, size));
}

class DemoSignalTest : public ScreenAppTest {
protected:
  std::string Folder() { return Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz")); }
  std::string Players() { return Folder() + "profdatavx.bin"; }

  void Mouse(ScriptedBackend& backend, UINT message, int x, int y) {
    POINT origin{0, 0};
    GetWindowClientOrigin(mApp->MainWindow(), &origin);
    backend.mCursorPos = POINT{origin.x + x, origin.y + y};
    backend.mMouseWindow = mApp->MainWindow();
    backend.Queue(message, 0, MakePointLParam(x, y), mApp->MainWindow());
  }

  // The recording: from the start through the main menu's Story Mode to a
  // new player's first screen, ended there by `signal` while the loop
  // answers or is held up in the window system. Its exit code.
  int Record(ScriptedBackend& backend, const std::string& demo, int signal, bool held) {
    ScopedWindowBackend scope(backend);
    ScopedCwd run(BinaryDir() + "/run");
    const std::string file = "-demofile=" + demo;
    const char* args[] = {"zovad", "-record", file.c_str()};
    SetCommandLineArgs(3, args);
    // A test run in the background inherits SIGINT ignored (nohup, SIGHUP),
    // and the game rightly leaves an ignored signal alone: this start is
    // one from a terminal.
    ::signal(signal, SIG_DFL);
    ScreenGame& g = Make<ScreenGame>();
    if (InitApp() != -1) return 90;
    int32_t away = -1;
    backend.mScript = {
        [&] {
          auto* menu = dynamic_cast<MainMenu*>(g.mMainMenu);
          if (!menu || menu->GetQuitOffset() != 0 || menu->GetBuildingOffset() != 0) return false;
          AlphaButton* sign = menu->FindButton(MainMenu::kStoryMode);
          const int x = sign->GetX() + sign->GetWidth() / 2, y = sign->GetY() + sign->GetHeight() / 2;
          Mouse(backend, WM_MOUSEMOVE, 1, 1);
          Mouse(backend, WM_MOUSEMOVE, x, y);
          Mouse(backend, WM_LBUTTONDOWN, x, y);
          Mouse(backend, WM_LBUTTONUP, x, y);
          return true;
        },
        [&] {
          auto* name = dynamic_cast<MMNewPlayerDialog*>(g.GetDialog(MMNewPlayerDialog::kDialogId));
          if (!name || name->IsSliding()) return false;
          for (wchar_t ch : std::wstring(L"Pemi\r")) backend.Queue(WM_CHAR, ch, 0, g.MainWindow());
          return true;
        },
        [&] {
          if (g.mMainMenu) return false;
          away = g.mTicksDone;
          return true;
        },
        // Some play on the next screen, then the end.
        [&] {
          if (g.mTicksDone < away + 150) return false;
          ::kill(::getpid(), signal);
          backend.mStuck = held;
          return true;
        },
    };
    g.Start();
    const bool ended = backend.mNext == backend.mScript.size();
    backend.mScript.clear();
    return ended ? g.ExitCode() : 91;
  }

  // The playback, headless at full speed; writes the update it closed at
  // and the players it holds to `outcome`. Its exit code.
  int Play(const std::string& demo, const std::string& outcome) {
    ScopedCwd run(BinaryDir() + "/run");
    const std::string file = "-demofile=" + demo;
    const char* args[] = {"zovad", "-play", file.c_str()};
    SetCommandLineArgs(3, args);
    PlaybackGame& g = Make<PlaybackGame>();
    if (InitApp() != -1) return 90;
    if (!g.mDemoPlaying) return 91;
    g.mSkipToTick = INT32_MAX;
    g.mSkipDrawTicks = 40;
    g.Start();
    Buffer players;
    g.GetProfiles().WriteFile(players);
    WriteFile(outcome, (g.mOverran ? "ran past its end, " : "") + std::string("closed at update ") +
                           std::to_string(g.mClosedAt) + ", players " +
                           Digest(players.GetDataPtr(), static_cast<size_t>(players.GetDataLen())));
    return g.ExitCode();
  }
};

TEST_F(DemoSignalTest, ARecordingEndedByASignalPlaysBackToItsEnd) {
  const struct {
    int signal;
    bool held;
  } cases[] = {
      {SIGTERM, false}, {SIGINT, false}, {SIGHUP, false},
      {SIGTERM, true},  {SIGINT, true},  {SIGHUP, true},
  };
  const std::string demo = mDir / "signal.dmo", outcome = mDir / "outcome";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.held ? ", the loop held up in the window system" : ""));
    std::filesystem::remove_all(Folder());
    std::filesystem::remove(demo);
    std::filesystem::remove(outcome);
    ScriptedBackend held;
    held.mFocusNewWindows = true;
    const ChildGame recording = RunGameInChild(held, [&] { return Record(held, demo, c.signal, c.held); });
    ASSERT_EQ(recording.exit, 0) << ::testing::PrintToString(recording.told);
    // What the recording left: its players, and the update it ended at.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Fs::ReadWholeFile(Players(), bytes, 1 << 20)) << "the recording saved no players";
    const std::string players = Digest(bytes.data(), bytes.size());
    std::string error;
    ASSERT_TRUE(ReadDemoFileBytes(demo, bytes, error)) << error;
    DemoFile file;
    ASSERT_TRUE(ParseDemoFile(bytes.data(), bytes.size(), Make<ScreenGame>().ProductVersion(), file, error)) << error;
    mApp.reset();

    // Played from the players it was recorded with: none.
    std::filesystem::remove_all(Folder());
    mBackend.mFocusNewWindows = true;
    const ChildGame playback = RunGameInChild(mBackend, [&] { return Play(demo, outcome); });
    EXPECT_EQ(playback.exit, 0);
    EXPECT_TRUE(playback.told.empty()) << ::testing::PrintToString(playback.told);
    EXPECT_TRUE(playback.boxes.empty()) << ::testing::PrintToString(playback.boxes);
    EXPECT_EQ(Fs::IsFile(outcome) ? ReadFile(outcome) : "(no playback)",
              "closed at update " + std::to_string(file.mLength) + ", players " + players);
    EXPECT_FALSE(Fs::Exists(Players())) << "the playback wrote the players' file";
  }
}

}  // namespace
}  // namespace Plix::Testing::demo_signal_test
