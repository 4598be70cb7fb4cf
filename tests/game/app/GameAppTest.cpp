// The game's application object on the fake platform: its identity and
// defaults, the start-up without a level table, the way from start-up to the
// main menu with the built data, the profile file written at the end and
// read at the next start, and the hooks that pass focus and display changes
// on to the screens.
#include "game/app/GameApp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <poll.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/Buffer.h"
#include "framework/platform/Clock.h"
#include "framework/platform/CommandLine.h"
#include "framework/graphics/DDInterface.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/EmulatedDisplay.h"
#include "framework/platform/Files.h"
#include "framework/platform/FakeWindowBackend.h"
#include "framework/platform/Registry.h"
#include "framework/platform/Utf8.h"
#include "framework/platform/WindowSystem.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sound/MusicInterface.h"
#include "framework/util/Utilities.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/LevelTable.h"
#include "game/app/Loader.h"
#include "tests/game/ScreenTestSupport.h"
#include "game/app/ProfileManager.h"
#include "game/app/Splash.h"
#include "tests/app/AppTestSupport.h"
#include "tests/game/ScreenTestSupport.h"
#include "tests/support/ChildTask.h"
#include "tests/support/HeldBackend.h"
#include "tests/support/TestSupport.h"

namespace Plix::game_app_test {
namespace {

class TestGame : public GameApp {
public:
  TestGame() { SetSoundWithoutWindow(true); }
  bool HandleChangeDir(const std::string&) override { return true; }
};

class GameAppTest : public Testing::AppFixture {
protected:
  TestGame& Game() { return static_cast<TestGame&>(*mApp); }
  // Loop steps until the condition holds; false after a minute of real time.
  template <class Condition>
  bool StepUntil(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end || !mApp->MainLoopStep(nullptr)) return false;
    }
    return true;
  }
  std::string ProfilePath() { return GetAppDataFolder() + "profdatavx.bin"; }
  // The same before start-up has set the application-data folder.
  std::string StoredPath() { return Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz") + "profdatavx.bin"; }
  // Saves two players, Pemi and Ana, then damages Ana's name length in the
  // stored file; `damaged` gets the file's bytes.
  void WriteDamagedProfileFile(std::string& damaged) {
    ProfileManager first;
    first.SetFolder(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"));
    LevelTable none;
    first.LoadProfiles(none);
    first.CreateProfile(L"Pemi");
    first.CreateProfile(L"Ana");
    ASSERT_TRUE(first.SaveProfiles()) << first.GetError();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Fs::ReadWholeFile(StoredPath(), bytes, ProfileManager::kMaxFileBytes));
    damaged.assign(bytes.begin(), bytes.end());
    damaged[4 + 2 + 4 + 784] = '\x7f';  // Ana's name length: beyond the limit
    ASSERT_TRUE(Fs::WriteFileAtomic(StoredPath(), damaged.data(), damaged.size()));
  }

  // Debug output lines holding `part`.
  int Count(const std::string& part) const {
    int n = 0;
    for (const std::string& line : DebugLines()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  Testing::OfflineAudio mAudio;
};

TEST_F(GameAppTest, IdentityAndDefaults) {
  TestGame& g = Make<TestGame>();
  EXPECT_EQ(g.CompanyWord(), "VARNOK");
  EXPECT_EQ(g.ProductTitle(), "Zovad Uda Vodiz");
  EXPECT_EQ(g.WindowTitle(), L"Zovad Uda Vodiz");
  EXPECT_EQ(g.ProductVersion(), "1.03");
  EXPECT_EQ(g.RegKeyPath(), "VARNOK\\Zovad Uda Vodiz");
  EXPECT_EQ(g.mMusicVolume, 0.5);
  EXPECT_EQ(g.mSfxVolume, 0.8);
  EXPECT_EQ(g.GetAppWidth(), 800);
  EXPECT_EQ(g.GetAppHeight(), 600);
  EXPECT_FALSE(g.IsWindowed());
  EXPECT_FALSE(g.DebugKeysEnabled());
  EXPECT_FALSE(g.LoaderStartsWithLoop());
  EXPECT_TRUE(g.PacesByRefresh());
  EXPECT_TRUE(g.Uses3DWhenRecommended());
  EXPECT_EQ(g.GetFadeState(), 0);
  EXPECT_EQ(g.GetCurrentSong(), 0);
  EXPECT_TRUE(g.GetProfiles().GetOptionByte());
  EXPECT_EQ(GetGameApp(), &g);
}

// A table with its last day cut off is refused at start-up, naming the
// file and the line, and the program ends with code 1.
TEST_F(GameAppTest, ALevelTableCutShortIsRefusedAtStartUp) {
  const std::string shipped = Testing::ReadFile(Testing::SourceDir() + "/data/levels.txt");
  const std::string cut = shipped.substr(0, shipped.find("LEVEL 50\n"));
  Testing::ScopedCwd cwd(mDir.Path());
  std::filesystem::create_directories("data");
  Testing::WriteFile("data/levels.txt", cut);
  TestGame& g = Make<TestGame>();
  ASSERT_EQ(InitApp(), -1);
  EXPECT_TRUE(g.IsQuitAsked());
  // The box once the close has saved, the lock let go.
  EXPECT_TRUE(mBackend.mBoxes.empty());
  g.Start();
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  const std::string box = WStringToString(mBackend.mBoxes[0].text);
  const std::string line = std::to_string(1 + std::count(cut.begin(), cut.end(), '\n'));
  EXPECT_EQ(box.rfind("Could not load levels!", 0), 0u) << box;
  EXPECT_NE(box.find("data/levels.txt:" + line + ": the table ends after 49 levels; the game needs 50"),
            std::string::npos)
      << box;
  EXPECT_EQ(g.ExitCode(), 1);
}

TEST_F(GameAppTest, WithoutALevelTableItSaysSoAndQuitsKeepingTheStoredPlayers) {
  TestGame& g = Make<TestGame>();
  ASSERT_EQ(InitApp(), -1);
  // A player's file from an earlier run.
  const std::string stored = "precious progress";
  std::filesystem::create_directories(Fs::NativePath(GetAppDataFolder()));
  ASSERT_TRUE(Fs::WriteFileAtomic(ProfilePath(), stored.data(), stored.size()));

  EXPECT_TRUE(g.IsQuitAsked());
  EXPECT_FALSE(g.Resources()->IsGroupReady("First"));
  EXPECT_EQ(g.mSplash, nullptr);

  g.Start();  // the main loop ends the program in the ordinary way
  EXPECT_TRUE(g.IsShuttingDown());
  // The box once the close has saved.
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  EXPECT_EQ(mBackend.mBoxes[0].text.rfind(L"Could not load levels!", 0), 0u) << WStringToString(mBackend.mBoxes[0].text);
  EXPECT_NE(mBackend.mBoxes[0].text.find(L"data/levels.txt"), std::wstring::npos);  // names the file
  EXPECT_EQ(g.ExitCode(), 1);  // but a launcher can tell
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(Fs::ReadWholeFile(ProfilePath(), bytes, ProfileManager::kMaxFileBytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), stored);
}

// From start-up to the main menu with the data the build made, then the
// players saved at the end and read back at the next start.
TEST_F(GameAppTest, StartsUpToTheMainMenuAndKeepsThePlayersAcrossRuns) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  std::vector<std::string> screens;
  Testing::RecordingFactory factory(screens);
  {
    TestGame& g = Make<TestGame>();
    g.SetScreenFactory(&factory);
    ASSERT_EQ(InitApp(), -1);
    ASSERT_FALSE(g.IsQuitAsked());
    EXPECT_TRUE(g.Resources()->IsGroupReady("First"));
    EXPECT_TRUE(g.Resources()->IsGroupReady("Loading"));
    ASSERT_NE(g.mSplash, nullptr);
    EXPECT_EQ(g.mSplash->GetLogoCount(), 2);
    EXPECT_EQ(g.mResourcesToLoad,
              g.Resources()->CountGroupResources("Permanent") + g.Resources()->CountGroupResources("MainMenu"));
    EXPECT_EQ(g.GetLevelCount(), 50);

    g.SplashToLoader();  // the logos' timing is tested on its own
    Loader* loader = g.mLoader;
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(StepUntil([&] { return g.mMainMenu != nullptr; }));
    EXPECT_EQ(g.mLoader, nullptr);
    EXPECT_EQ(g.mResourcesLoaded.load(), g.mResourcesToLoad.load());
    EXPECT_EQ(g.GetLoadingProgress(), 1.0);
    EXPECT_EQ(g.Widgets()->mFocusWidget, g.mMainMenu);
    EXPECT_EQ(g.GetCurrentSong(), 1);
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.front(), "create MainMenu()");
    StepUntil([&] { return !g.Resources()->IsGroupReady("Loading"); });  // freed with the loader
    EXPECT_FALSE(g.Resources()->IsGroupReady("Loading"));

    const int pemi = g.CreateProfile(L"Pemi");
    const int ana = g.CreateProfile(L"Ana");
    g.SetCurrentProfile(ana);
    EXPECT_EQ(pemi, 0);
    g.Shutdown();
    EXPECT_FALSE(g.Widgets()->HasWidget(g.mMainMenu));
    EXPECT_TRUE(Fs::IsFile(ProfilePath()));
  }
  mApp.reset();
  {
    TestGame& g = Make<TestGame>();
    ASSERT_EQ(InitApp(), -1);
    EXPECT_EQ(g.GetCurrentProfileIndex(), 1);
    EXPECT_EQ(g.GetCurrentProfile()->GetName(), L"Ana");
    EXPECT_EQ(g.GetProfile(0)->GetName(), L"Pemi");
    g.Shutdown();
  }
}

using Testing::HeldBackend;

// SIGTERM in play, the main loop answering it or held up inside the window
// system: the game ends with the players it has, read back at the next
// start.
TEST_F(GameAppTest, SigtermEndsTheGameWithThePlayersSaved) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  for (const bool stuck : {false, true}) {
    SCOPED_TRACE(stuck ? "held up in the window system" : "answering");
    std::remove(Fs::NativePath(ProfilePath()).c_str());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = Testing::ForkDyingWithParent();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      HeldBackend backend;
      ScopedWindowBackend scope(backend);
      std::vector<std::string> screens;
      Testing::RecordingFactory factory(screens);
      TestGame& g = Make<TestGame>();
      g.SetScreenFactory(&factory);
      if (InitApp() != -1) _exit(90);
      g.SplashToLoader();
      if (!StepUntil([&] { return g.mMainMenu != nullptr; })) _exit(91);
      // Players made in play, which only the close saves.
      g.CreateProfile(L"Pemi");
      g.SetCurrentProfile(g.CreateProfile(L"Ana"));
      backend.mReady = ready[1];
      backend.mStuck = stuck;
      g.Start();
      _exit(g.ExitCode());
    }
    ::close(ready[1]);
    // Bounds far beyond what it needs, so that a busy machine passes.
    pollfd wait{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 120000), 1) << "the main loop never polled";
    ::close(ready[0]);
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "the game did not end";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    TestGame& g = Make<TestGame>();
    ASSERT_EQ(InitApp(), -1);
    EXPECT_EQ(g.GetProfile(0)->GetName(), L"Pemi");
    EXPECT_EQ(g.GetProfile(1)->GetName(), L"Ana");
    EXPECT_EQ(g.GetCurrentProfileIndex(), 1);
    g.Shutdown();
    mApp.reset();
  }
}

// Lets go of whoever waits on a FIFO (as a writer that comes and goes would)
// once a generous bound has passed, so that a start-up waiting there fails
// the test instead of hanging it.
class FifoRelease {
public:
  explicit FifoRelease(std::string fifo) : mFifo(std::move(fifo)), mThread([this] { Run(); }) {}
  ~FifoRelease() { Stop(); }
  // True when the bound passed first: someone waited on the FIFO.
  bool Stop() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mStopped = true;
    }
    mChanged.notify_all();
    if (mThread.joinable()) mThread.join();
    return mWaited;
  }

private:
  void Run() {
    std::unique_lock<std::mutex> lock(mMutex);
    if (mChanged.wait_for(lock, std::chrono::seconds(60), [this] { return mStopped; })) return;
    mWaited = true;
    while (!mStopped) {
      lock.unlock();
      const int fd = ::open(mFifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      lock.lock();
    }
  }

  const std::string mFifo;
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mStopped = false;
  bool mWaited = false;
  std::thread mThread;
};

// A profile path taken by what is no regular file (a folder, a FIFO, a link
// to an endless device): start-up goes on at once, the player is told, and
// shut-down leaves it as it is.
TEST_F(GameAppTest, AProfilePathThatIsNoRegularFileIsToldAboutAndLeftAsItIs) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  using Testing::HostileFile;
  int round = 0;
  for (HostileFile kind : {HostileFile::kFolder, HostileFile::kFifo, HostileFile::kZeroDevice}) {
    ++round;
    SCOPED_TRACE(Testing::HostileFileName(kind));
    std::filesystem::create_directories(Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz")));
    Testing::MakeHostileFile(kind, StoredPath());
    if (kind == HostileFile::kFolder) Testing::WriteFile(StoredPath() + "/inner", "");
    mBackend.mBoxes.clear();
    TestGame& g = Make<TestGame>();
    std::optional<FifoRelease> release;
    if (kind == HostileFile::kFifo) release.emplace(StoredPath());
    ASSERT_EQ(InitApp(), -1);
    if (release) {
      EXPECT_FALSE(release->Stop()) << "the start-up waited for a writer";
    }
    ASSERT_FALSE(g.IsQuitAsked());
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_EQ(mBackend.mBoxes[0].text, L"The players' file " + StringToWString(StoredPath()) +
                                           L" could not be read (it is not a regular file); it is left as it is.");
    EXPECT_TRUE(g.GetProfile(0)->GetName().empty());
    g.CreateProfile(L"Pemi");
    g.Shutdown();
    EXPECT_FALSE(Fs::IsFile(StoredPath()));
    // Each warning once a run, not again by the application.
    EXPECT_EQ(Count("cannot read " + StoredPath()), round);
    EXPECT_EQ(Count("cannot save the players"), round);
    mApp.reset();
    std::filesystem::remove_all(Fs::NativePath(StoredPath()));
  }
}

// The game names its own players' file: a recording there is refused at
// start, the players' file named, whether it holds players or is not made
// yet, and whatever it holds stays byte for byte.
TEST_F(GameAppTest, TheGameRefusesToRecordADemoOverItsPlayersFile) {
  const std::string folder = Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz");
  const struct {
    const char* name;
    std::string asked;
    bool stored;
  } cases[] = {
      {"the stored players", StoredPath(), true},
      {"the stored players, by another way", "../Zovad Uda Vodiz/profdatavx.bin", true},
      {"a first run", "../Zovad Uda Vodiz/profdatavx.bin", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Fs::NativePath(folder));
    const std::string stored("\0\0\0\0precious players", 20);
    if (c.stored) {
      std::filesystem::create_directories(Fs::NativePath(folder));
      Testing::WriteFile(StoredPath(), stored);
    }
    mBackend.mBoxes.clear();
    Make<TestGame>();
    SetCommandLineText("zovad -record \"-demofile=" + c.asked + "\"");
    EXPECT_EQ(InitApp(), 1);
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    const std::string named = c.asked[0] == '/' ? c.asked : folder + c.asked;
    EXPECT_EQ(WStringToString(mBackend.mBoxes[0].text),
              "The demo cannot be recorded to " + named + ": it is the players' file, " + StoredPath() + ".");
    mApp.reset();
    if (c.stored) {
      EXPECT_EQ(Testing::ReadFile(StoredPath()), stored);
    } else {
      EXPECT_FALSE(Fs::Exists(StoredPath()));
    }
  }
}

// One corrupt length field: the file is kept aside, the player is told in
// one line, and the players that could be read whole are saved again.
TEST_F(GameAppTest, ADamagedProfileFileIsKeptAsideAndTheRestSaved) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  std::string damaged;
  ASSERT_NO_FATAL_FAILURE(WriteDamagedProfileFile(damaged));
  ASSERT_EQ(::chmod(StoredPath().c_str(), 0600), 0);
  TestGame& g = Make<TestGame>();
  ASSERT_EQ(InitApp(), -1);
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  EXPECT_EQ(mBackend.mBoxes[0].text, L"The players' file is damaged (player 2's name length is past the limit); it is kept as " +
                                         StringToWString(StoredPath()) + L".broken.");
  // A private file's copy is private too.
  struct stat copy {};
  ASSERT_EQ(::stat((StoredPath() + ".broken").c_str(), &copy), 0);
  EXPECT_EQ(copy.st_mode & 07777, 0600u);
  EXPECT_EQ(g.GetProfile(0)->GetName(), L"Pemi");
  EXPECT_TRUE(g.GetProfile(1)->GetName().empty());
  EXPECT_EQ(Count("is damaged"), 1);
  g.Shutdown();
  std::vector<uint8_t> aside, saved;
  ASSERT_TRUE(Fs::ReadWholeFile(StoredPath() + ".broken", aside, ProfileManager::kMaxFileBytes));
  EXPECT_EQ(std::string(aside.begin(), aside.end()), damaged);
  ASSERT_TRUE(Fs::ReadWholeFile(StoredPath(), saved, ProfileManager::kMaxFileBytes));
  EXPECT_NE(std::string(saved.begin(), saved.end()), damaged);
  mApp.reset();
  mBackend.mBoxes.clear();
  TestGame& again = Make<TestGame>();
  ASSERT_EQ(InitApp(), -1);
  EXPECT_TRUE(mBackend.mBoxes.empty());
  EXPECT_EQ(again.GetProfile(0)->GetName(), L"Pemi");
  again.Shutdown();
}

// A playback answers the copy aside from its recording and writes nothing:
// over a damaged players' file it says that nothing was copied, and no
// copy is there.
TEST_F(GameAppTest, APlaybackOverADamagedProfileFileSaysNothingWasCopied) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  std::string damaged;
  ASSERT_NO_FATAL_FAILURE(WriteDamagedProfileFile(damaged));
  const std::string demo = mDir / "damaged.dmo";
  SetCommandLineText("zovad -record \"-demofile=" + demo + "\"");
  TestGame& recording = Make<TestGame>();
  ASSERT_EQ(InitApp(), -1);
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  recording.Shutdown();
  mApp.reset();
  ASSERT_TRUE(Fs::IsFile(demo));
  // The recording's copy and save gone: the damaged file as it was.
  ASSERT_TRUE(Fs::DeleteFile(StoredPath() + ".broken"));
  ASSERT_TRUE(Fs::WriteFileAtomic(StoredPath(), damaged.data(), damaged.size()));

  mBackend.mBoxes.clear();
  const int toldBefore = Count("is damaged");
  SetCommandLineText("zovad -play \"-demofile=" + demo + "\"");
  TestGame& playback = Make<TestGame>();
  ASSERT_EQ(InitApp(), -1);
  ASSERT_TRUE(playback.mDemoPlaying);
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  EXPECT_EQ(mBackend.mBoxes[0].text, L"The players' file " + StringToWString(StoredPath()) +
                                         L" is damaged (player 2's name length is past the limit); a demo playback "
                                         L"copies nothing aside: it is left as it is.");
  EXPECT_EQ(Count("is damaged"), toldBefore + 1);
  EXPECT_EQ(Count("a demo playback copies nothing aside"), 1);
  EXPECT_FALSE(Fs::Exists(StoredPath() + ".broken"));
  playback.Shutdown();
  mApp.reset();
  std::vector<uint8_t> left;
  ASSERT_TRUE(Fs::ReadWholeFile(StoredPath(), left, ProfileManager::kMaxFileBytes));
  EXPECT_EQ(std::string(left.begin(), left.end()), damaged);
  EXPECT_FALSE(Fs::Exists(StoredPath() + ".broken"));
}

// A damaged players' file the recording could not copy aside was never
// saved over; its playback, answered that the copy failed, saves no more
// than the recording did, so it keeps in step and leaves the file as it is.
TEST_F(GameAppTest, APlaybackOverAFileThatCouldNotBeCopiedAsideKeepsInStep) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  std::string damaged;
  ASSERT_NO_FATAL_FAILURE(WriteDamagedProfileFile(damaged));
  // Where its copy would go, a loop: no copy can be made.
  const std::string aside = StoredPath() + ".broken";
  ASSERT_EQ(::symlink(aside.c_str(), aside.c_str()), 0);
  const std::string demo = mDir / "uncopied.dmo";
  SetCommandLineText("zovad -record \"-demofile=" + demo + "\"");
  TestGame& recording = Make<TestGame>();
  ASSERT_EQ(InitApp(), -1);
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  recording.Shutdown();
  const int recordedExit = recording.ExitCode();
  mApp.reset();
  ASSERT_TRUE(Fs::IsFile(demo));

  mBackend.mBoxes.clear();
  SetCommandLineText("zovad -play \"-demofile=" + demo + "\"");
  TestGame& playback = Make<TestGame>();
  ASSERT_EQ(InitApp(), -1);
  ASSERT_TRUE(playback.mDemoPlaying);
  playback.Shutdown();
  EXPECT_EQ(Count("out of step"), 0);
  EXPECT_EQ(playback.ExitCode(), recordedExit);
  mApp.reset();
  std::vector<uint8_t> left;
  ASSERT_TRUE(Fs::ReadWholeFile(StoredPath(), left, ProfileManager::kMaxFileBytes));
  EXPECT_EQ(std::string(left.begin(), left.end()), damaged);
  ::unlink(aside.c_str());
}

// The players' file goes to the file writer: a save returns while the disk
// still holds every write, and the exit waits for the last snapshot, which
// is then what the file holds.
TEST_F(GameAppTest, ASaveNeverWaitsForTheDiskAndTheExitLeavesTheLastSnapshot) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  TestGame& g = Make<TestGame>();
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  int writes = 0;
  g.mFileWriter = std::make_unique<BackgroundFileWriter>(
      [&](const std::string& path, const std::vector<uint8_t>& bytes, std::string* error, Fs::ReplaceCheck* check) {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [&] { return open; });
        ++writes;
        return Fs::WriteFileAtomic(path, bytes.data(), bytes.size(), error, check);
      });
  ASSERT_EQ(InitApp(), -1);
  std::filesystem::create_directories(Fs::NativePath(GetAppDataFolder()));
  for (const wchar_t* name : {L"Pemi", L"Ana", L"Vida", L"Oto"}) {
    g.SetCurrentProfile(g.CreateProfile(name));
    ASSERT_TRUE(g.SaveProfiles());
  }
  EXPECT_FALSE(Fs::Exists(ProfilePath()));
  {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
  }
  opened.notify_all();
  g.Shutdown();
  EXPECT_LE(writes, 3);  // the first, the newest of those waiting, the exit's
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(Fs::ReadWholeFile(ProfilePath(), bytes, ProfileManager::kMaxFileBytes));
  Buffer file;
  file.SetData(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(g.GetProfiles().DescribeDifference(file), "");
  EXPECT_EQ(g.ExitCode(), 0);
}

// A players' file in `folder` holding the one player `name`.
void SaveOnePlayer(const std::string& folder, const wchar_t* name) {
  ProfileManager players;
  players.SetFolder(folder);
  players.CreateProfile(name);
  ASSERT_TRUE(players.SaveProfiles()) << players.GetError();
}

// The files beside the players' file in `folder`, with their bytes, but
// the record of what was kept aside, which stays until a start's box about
// it is answered.
std::vector<std::pair<std::string, std::string>> CopiesBeside(const std::string& folder) {
  return Testing::FilesBeside(folder, "profdatavx", "profdatavx.bin");
}

// The players' names in the stored file (of the data folder `folder`), in
// their slots' order.
std::vector<std::wstring> StoredNames(const std::string& folder = Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz")) {
  ProfileManager stored;
  stored.SetFolder(folder);
  LevelTable none;
  stored.LoadProfiles(none);
  std::vector<std::wstring> names;
  for (int i = 0; i < ProfileManager::kProfileCount; ++i)
    if (!stored.GetProfile(i)->GetName().empty()) names.push_back(stored.GetProfile(i)->GetName());
  return names;
}

// The fake platform of the fixture, for a second game in a program of its
// own: a plain fork's copy could hang on a lock the first game's threads
// held at the fork. The folders come with the environment and the working
// folder.
struct SecondGamePlatform {
  SecondGamePlatform() {
    backend.mFocusNewWindows = true;
    const char* args[] = {"/opt/plix/app"};
    SetCommandLineArgs(1, args);
    SetExitHandler([](int code) { throw Testing::ExitCalled{code}; });
  }
  FakeClock clock{5000};
  ScopedClock scopedClock{clock};
  FakeWindowBackend backend;
  ScopedWindowBackend scopedBackend{backend};
  RegistryStore registry;
  ScopedRegistryStore scopedRegistry{registry};
  ScopedEmulatedDisplay display;
  Testing::OfflineAudio audio;
};

// A second game that makes Bob and saves him, says so with a byte on the
// descriptor of its first argument, and ends when the descriptor of its
// second reads its end. 0 when all went well.
int SecondGameKeepsBob(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  const int ready = std::atoi(args[0].c_str()), hold = std::atoi(args[1].c_str());
  SecondGamePlatform platform;
  int code = 2;
  try {
    TestGame game;
    game.Init();
    game.SetCurrentProfile(game.CreateProfile(L"Bob"));
    code = game.SaveProfiles() && game.FinishBackgroundWrites().empty() ? 0 : 3;
    char byte = 'r';
    if (::write(ready, &byte, 1) != 1) return 5;
    (void)!::read(hold, &byte, 1);  // runs until the first game is done
    game.Shutdown();
    if (code == 0 && game.ExitCode() != 0) code = 4;
  } catch (const Testing::ExitCalled& e) {
    code = 10 + e.code;
  }
  return code;
}
const Testing::ChildTask kSecondGameKeepsBob("game_app_test.second_game_keeps_bob", SecondGameKeepsBob);

// A second game, Bob made in it, run to its end. 0 when all went well.
int SecondGameMakesBob(const std::vector<std::string>&) {
  SecondGamePlatform platform;
  int code = 2;
  try {
    TestGame game;
    game.Init();
    game.SetCurrentProfile(game.CreateProfile(L"Bob"));
    game.Shutdown();
    code = game.ExitCode() == 0 ? 0 : 3;
  } catch (const Testing::ExitCalled& e) {
    code = 10 + e.code;
  }
  return code;
}
const Testing::ChildTask kSecondGameMakesBob("game_app_test.second_game_makes_bob", SecondGameMakesBob);

// A game on the data folder of its own under its first argument (as
// XDG_DATA_HOME): says 'i' on the descriptor of its second argument once it
// runs; at a byte from the descriptor of its third it makes Bob, saves him
// and says 'r'; it ends at that descriptor's end. 0 when all went well.
int GameOnItsOwnFolderKeepsBob(const std::vector<std::string>& args) {
  if (args.size() != 3) return 2;
  ::setenv("XDG_DATA_HOME", args[0].c_str(), 1);
  const int say = std::atoi(args[1].c_str()), hear = std::atoi(args[2].c_str());
  SecondGamePlatform platform;
  int code = 2;
  try {
    TestGame game;
    game.Init();
    char byte = 'i';
    if (::write(say, &byte, 1) != 1 || ::read(hear, &byte, 1) != 1) return 5;
    game.SetCurrentProfile(game.CreateProfile(L"Bob"));
    code = game.SaveProfiles() && game.FinishBackgroundWrites().empty() ? 0 : 3;
    byte = 'r';
    if (::write(say, &byte, 1) != 1) return 5;
    (void)!::read(hear, &byte, 1);  // runs until the first game is done
    game.Shutdown();
    if (code == 0 && game.ExitCode() != 0) code = 4;
  } catch (const Testing::ExitCalled& e) {
    code = 10 + e.code;
  }
  return code;
}
const Testing::ChildTask kGameOnItsOwnFolderKeepsBob("game_app_test.game_on_its_own_folder_keeps_bob",
                                                     GameOnItsOwnFolderKeepsBob);

// Two games on one data folder after the lock file was removed: the second
// takes the lock's name and saves a player. The first learns that it lost
// the lock at its check once a second, or at its next save, whichever
// comes first; it then saves nothing more and ends. The second game's
// player is kept.
TEST_F(GameAppTest, APlayerMadeInTheGameThatTookARemovedLockIsKept) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  for (const bool savesFirst : {false, true}) {
    SCOPED_TRACE(savesFirst ? "the first game saves a player first" : "the first game checks first");
    ::unlink(StoredPath().c_str());  // each row starts without players
    TestGame& first = Make<TestGame>();
    ASSERT_EQ(InitApp(), -1);
    first.SetCurrentProfile(first.CreateProfile(L"Ana"));
    ASSERT_TRUE(first.SaveProfiles());
    ASSERT_EQ(first.FinishBackgroundWrites(), "");
    const std::vector<Fs::DirEntry> locks = Fs::FindFiles(GetAppDataFolder() + "plix-*.lock");
    ASSERT_EQ(locks.size(), 1u);
    ASSERT_EQ(::unlink((GetAppDataFolder() + locks[0].name).c_str()), 0);
    int toSecond[2], fromSecond[2];
    ASSERT_EQ(pipe2(toSecond, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(fromSecond, O_CLOEXEC), 0);
    // Only the second game's ends reach it.
    ::fcntl(toSecond[0], F_SETFD, 0);
    ::fcntl(fromSecond[1], F_SETFD, 0);
    // The first game's listener runs: the second is a program of its own.
    const pid_t second = Testing::StartChildTask("game_app_test.second_game_keeps_bob",
                                                 {std::to_string(fromSecond[1]), std::to_string(toSecond[0])});
    ASSERT_GT(second, 0);
    ::close(toSecond[0]);
    ::close(fromSecond[1]);
    char ready = 'x';
    const bool running = ::read(fromSecond[0], &ready, 1) == 1;
    ::close(fromSecond[0]);
    bool saved = false;
    if (running && savesFirst) {
      first.SetCurrentProfile(first.CreateProfile(L"Cid"));
      saved = first.SaveProfiles();
      first.FinishBackgroundWrites();
    }
    const std::vector<std::wstring> meanwhile = running ? StoredNames() : std::vector<std::wstring>{};
    // Two seconds of the first game's loop, or until it ends.
    const uint32_t end = mClock.Milliseconds() + 2000;
    while (running && !first.IsShuttingDown() && static_cast<int32_t>(mClock.Milliseconds() - end) < 0 &&
           first.MainLoopStep(nullptr)) {
    }
    const bool ended = first.IsShuttingDown();
    ::close(toSecond[1]);
    int status = -1;
    waitpid(second, &status, 0);
    first.Shutdown();
    first.FinishBackgroundWrites();
    EXPECT_TRUE(running);
    EXPECT_FALSE(saved);
    EXPECT_EQ(meanwhile, (std::vector<std::wstring>{L"Ana", L"Bob"}));
    EXPECT_TRUE(ended) << "the first game went on beside the second";
    EXPECT_EQ(first.ExitCode(), 1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{L"Ana", L"Bob"}));
    mApp.reset();
  }
}

// Two data folders whose players' files are one file by a hard link (a
// backup made with `cp -al`, or progress shared so between two builds):
// each folder has its own lock, so a game runs on each at once. A save
// replaces the file's name and never writes into the file, so each folder
// gets a file of its own at its first save, the other keeps what it held,
// and neither game saves over the other's players.
TEST_F(GameAppTest, TwoDataFoldersSharingThePlayersFileByAHardLinkKeepEachGamesSaves) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  const std::string first = Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"));
  const std::string secondHome = mDir / "second";
  std::string second;
  {
    Testing::ScopedEnv home("XDG_DATA_HOME", secondHome);
    second = Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"));
  }
  const std::vector<std::wstring> before{L"Ana"}, firstsOwn{L"Ana", L"Cid"}, secondsOwn{L"Ana", L"Bob"};
  for (const bool firstSavesFirst : {true, false}) {
    SCOPED_TRACE(firstSavesFirst ? "the game on the first folder saves first" : "the other game saves first");
    std::filesystem::remove_all(first);
    std::filesystem::remove_all(secondHome);
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    ASSERT_NO_FATAL_FAILURE(SaveOnePlayer(first, L"Ana"));
    ASSERT_EQ(::link((first + "profdatavx.bin").c_str(), (second + "profdatavx.bin").c_str()), 0);

    TestGame& game = Make<TestGame>();
    ASSERT_EQ(InitApp(), -1);
    int toOther[2], fromOther[2];
    ASSERT_EQ(pipe2(toOther, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(fromOther, O_CLOEXEC), 0);
    // Only the other game's ends reach it.
    ::fcntl(toOther[0], F_SETFD, 0);
    ::fcntl(fromOther[1], F_SETFD, 0);
    // The first game's listener runs: the other is a program of its own.
    const pid_t other = Testing::StartChildTask("game_app_test.game_on_its_own_folder_keeps_bob",
                                                {secondHome, std::to_string(fromOther[1]), std::to_string(toOther[0])});
    ::close(toOther[0]);
    ::close(fromOther[1]);
    auto hear = [&] {
      pollfd said{fromOther[0], POLLIN, 0};
      char c = 'x';
      return ::poll(&said, 1, 60000) == 1 && ::read(fromOther[0], &c, 1) == 1 ? c : 'x';
    };
    const bool bothRun = other > 0 && hear() == 'i';
    bool firstSaved = false, otherSaved = false;
    auto firstSaves = [&] {
      game.SetCurrentProfile(game.CreateProfile(L"Cid"));
      firstSaved = game.SaveProfiles() && game.FinishBackgroundWrites().empty();
    };
    auto otherSaves = [&] { otherSaved = ::write(toOther[1], "s", 1) == 1 && hear() == 'r'; };
    // What the folder whose game had not saved yet held after the other's save.
    std::vector<std::wstring> unsavedHeld;
    if (bothRun && firstSavesFirst) {
      firstSaves();
      unsavedHeld = StoredNames(second);
      otherSaves();
    } else if (bothRun) {
      otherSaves();
      unsavedHeld = StoredNames(first);
      firstSaves();
    }
    ::close(toOther[1]);
    ::close(fromOther[0]);
    int status = -1;
    if (other > 0) waitpid(other, &status, 0);
    game.Shutdown();
    EXPECT_TRUE(bothRun) << "the game on the second folder was refused beside the first";
    EXPECT_TRUE(firstSaved);
    EXPECT_TRUE(otherSaved);
    EXPECT_EQ(unsavedHeld, before) << "a save wrote into the file the other folder shares";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(game.ExitCode(), 0);
    // The next start on each folder.
    EXPECT_EQ(StoredNames(first), firstsOwn);
    EXPECT_EQ(StoredNames(second), secondsOwn);
    // Each game found its own file at its save: nothing was kept aside.
    for (const std::string& folder : {first, second}) {
      const auto beside = CopiesBeside(folder);
      EXPECT_TRUE(beside.empty()) << folder << beside[0].first;
    }
    mApp.reset();
  }
}

// Another program's save lands between the game's read of its players and
// its save: a sync tool's copy renamed over the file, a second game that ran
// while the first stalled, or while it waited in its box about a damaged
// file (the lock files removed meanwhile, and the second's removed after it,
// so that only the save's own check stands between them). The game's own
// players land at the name, the other save is moved aside whole, the
// player is told once where it is (standard error and a box), and the exit
// code is 0.
TEST_F(GameAppTest, AnotherProgramsSaveBetweenTheReadAndTheSaveIsKept) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  using Other = Testing::OtherSave;
  const std::string folder = Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"));
  auto removeLocks = [&] {
    for (const Fs::DirEntry& lock : Fs::FindFiles(folder + "plix-*.lock"))
      ASSERT_EQ(::unlink((folder + lock.name).c_str()), 0);
  };
  for (const auto& c : Testing::kOtherSaves) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (c.other == Other::SecondGameWhileInABox) {
      std::string damaged;
      ASSERT_NO_FATAL_FAILURE(WriteDamagedProfileFile(damaged));
    } else {
      ASSERT_NO_FATAL_FAILURE(SaveOnePlayer(folder, L"Ana"));
    }
    std::string theirs;  // what the other program saved
    std::vector<std::wstring> theirNames;
    int secondExit = -1;
    // A second game, Bob made in it, run to its end in a child process.
    auto secondGame = [&] {
      removeLocks();
      // The first game's listener runs: the second is a program of its own.
      const pid_t second = Testing::StartChildTask("game_app_test.second_game_makes_bob", {});
      int status = -1;
      waitpid(second, &status, 0);
      secondExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      removeLocks();
      theirs = Testing::ReadFile(StoredPath());
      theirNames = StoredNames();
    };
    std::vector<std::string> told;
    std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                    [&](const std::string& line) { told.push_back(line); }};
    mBackend.mBoxes.clear();
    if (c.other == Other::SecondGameWhileInABox) {
      mBackend.mOnBox = [&, parent = getpid()](const FakeWindowBackend::Box&) {
        if (getpid() == parent) secondGame();
      };
    }
    TestGame& first = Make<TestGame>();
    ASSERT_EQ(InitApp(), -1);
    mBackend.mOnBox = nullptr;
    if (c.other == Other::SyncCopy) {
      ProfileManager copy;
      copy.SetFolder(mDir / "synced");
      copy.CreateProfile(L"Ana");
      copy.CreateProfile(L"Bob");
      ASSERT_TRUE(copy.SaveProfiles()) << copy.GetError();
      ASSERT_EQ(::rename((mDir / "synced/profdatavx.bin").c_str(), StoredPath().c_str()), 0);
      theirs = Testing::ReadFile(StoredPath());
      theirNames = StoredNames();
      secondExit = 0;
    } else if (c.other == Other::SecondGameAfterAStall) {
      secondGame();
    }
    EXPECT_EQ(secondExit, 0);
    ASSERT_NE(theirs, "");
    first.SetCurrentProfile(first.CreateProfile(L"Cid"));
    first.SaveProfiles();
    first.Shutdown();
    EXPECT_EQ(first.ExitCode(), 0);
    const std::string beside = folder + "profdatavx-2.bin";
    EXPECT_TRUE(Testing::ReadFile(beside) == theirs) << "the other program's file was not kept whole";
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(Fs::ReadWholeFile(StoredPath(), bytes, ProfileManager::kMaxFileBytes)) << "nothing saved";
    Buffer saved;
    saved.SetData(bytes.data(), static_cast<int>(bytes.size()));
    if (!bytes.empty()) {
      EXPECT_EQ(first.GetProfiles().DescribeDifference(saved), "");
    }
    Testing::ExpectToldOnceNaming(told, mBackend.mBoxes, beside, "rename it to profdatavx.bin");
    // The next start tells it again.
    told.clear();
    EXPECT_NE(StoredNames(), theirNames);
    EXPECT_EQ(std::count_if(told.begin(), told.end(),
                            [&](const std::string& line) { return line.find(beside) != std::string::npos; }),
              1)
        << ::testing::PrintToString(told);
    sink.reset();
    mApp.reset();
  }
}

// Whatever happened to the players' file between the game's read and its
// save at the close, the player's own players land at the file's name and
// the next start shows them; what another program put there is kept aside
// whole under a free name beside it, told once (standard error and a box)
// with where it is and how to take it instead; the exit code is 0.
TEST_F(GameAppTest, WhateverHappenedToThePlayersFileTheSaveLandsAtItsName) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  const std::string folder = Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"));
  const std::string file = folder + "profdatavx.bin";
  // Another program's version: another player, of the same length.
  ASSERT_NO_FATAL_FAILURE(SaveOnePlayer(mDir / "other", L"Bob"));
  const std::string other = Testing::ReadFile(mDir / "other/profdatavx.bin");
  for (const auto& c : Testing::kMeanwhiles) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(folder.substr(0, folder.size() - 1) + ".moved");
    ASSERT_NO_FATAL_FAILURE(SaveOnePlayer(folder, L"Ana"));
    ASSERT_EQ(Testing::ReadFile(file).size(), other.size());
    const std::string theirsPath = mDir / "theirs";
    const Testing::ChildGame game = Testing::RunGameInChild(mBackend, [&] {
      TestGame& g = Make<TestGame>();
      if (InitApp() != -1) return 90;
      g.SetCurrentProfile(g.CreateProfile(L"Cid"));
      Testing::WriteFile(theirsPath, Testing::DoMeanwhile(c.what, file, other));
      g.Shutdown();
      return g.ExitCode();
    });
    const std::string theirs = Testing::ReadFile(theirsPath);
    EXPECT_EQ(game.exit, c.what == Testing::Meanwhile::KilledInsideTheSwap ? -SIGKILL : 0)
        << ::testing::PrintToString(game.told);
    // The next start.
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{L"Ana", L"Cid"}));
    const auto beside = CopiesBeside(folder);
    if (theirs.empty()) {
      EXPECT_EQ(beside.size(), 0u) << beside[0].first;
      for (const auto& lines : {game.told, game.boxes})
        for (const std::string& line : lines) EXPECT_EQ(line.find("profdatavx"), std::string::npos) << line;
      continue;
    }
    if (beside.size() != 1) {
      ADD_FAILURE() << "another program's file was not kept aside: " << beside.size() << " files beside";
      continue;
    }
    EXPECT_TRUE(beside[0].second == theirs) << "the file kept aside, " << beside[0].first << ", is not theirs";
    if (c.what == Testing::Meanwhile::KilledInsideTheSwap) continue;
    const std::string aside = folder + beside[0].first;
    for (const auto& lines : {game.told, game.boxes}) {
      const auto naming = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(aside) != std::string::npos && line.find("rename") != std::string::npos;
      });
      EXPECT_EQ(naming, 1) << ::testing::PrintToString(lines);
    }
  }
}

// Lines of `lines` that name `part`.
long Naming(const std::vector<std::string>& lines, const std::string& part) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// Screens recorded, and each warning shown in play.
class WarningFactory : public Testing::RecordingFactory {
public:
  WarningFactory(std::vector<std::string>& screens, std::vector<std::string>& warnings,
                 std::function<void(const std::string&)> shown = {})
      : RecordingFactory(screens), mWarnings(warnings), mShown(std::move(shown)) {}
  void ShowWarning(const std::wstring& text) override {
    mWarnings.push_back(WStringToUtf8(text));
    if (mShown) mShown(mWarnings.back());
  }

private:
  std::vector<std::string>& mWarnings;
  std::function<void(const std::string&)> mShown;
};

// A save during play that keeps another program's players' file aside
// tells the player in the game at once, not only at the close.
TEST_F(GameAppTest, ASaveInPlayThatKeepsAFileAsideTellsItAtOnce) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  const std::string folder = Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"));
  ASSERT_NO_FATAL_FAILURE(SaveOnePlayer(folder, L"Ana"));
  std::vector<std::string> screens, warnings;
  WarningFactory factory(screens, warnings);
  TestGame& g = Make<TestGame>();
  g.SetScreenFactory(&factory);
  ASSERT_EQ(InitApp(), -1);
  g.SplashToLoader();
  ASSERT_TRUE(StepUntil([&] { return g.mMainMenu != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(SaveOnePlayer(mDir / "other", L"Bob"));
  ASSERT_EQ(::rename((mDir / "other/profdatavx.bin").c_str(), (folder + "profdatavx.bin").c_str()), 0);
  g.SetCurrentProfile(g.CreateProfile(L"Cid"));
  ASSERT_TRUE(g.SaveProfiles());
  const std::string aside = folder + "profdatavx-2.bin";
  EXPECT_TRUE(StepUntil([&] { return !warnings.empty(); })) << "no warning in play";
  EXPECT_EQ(Naming(warnings, aside), 1) << ::testing::PrintToString(warnings);
  g.Shutdown();
}

// What another program did to the players' file during play, and what the
// player then meets: what is at the name, what is beside it, what was told
// at the close and at the next start (standard error and a box), the exit
// code and the file's mode. The file read is private (0600); another
// program's file comes with its own mode (0644).
enum class During { Nothing, Removed, Touched, SameBytes, Newer };
enum class Holds { Nothing, Read, Theirs, Progress };
enum class Kill { None, WhileWriting, BeforeTheFirstRename, BeforeTheSwap, AfterTheSwap };
enum class Close { Shutdown, Sigterm };
struct SaveRow {
  const char* name;
  During during;
  bool progress;  // the player changed something
  int sessions;
  Kill kill;
  Close close;
  Holds atName;
  Holds beside;  // the one file beside it, if any
  bool toldAtClose;
  bool toldAtNextStart;
  int exit;
  mode_t mode;  // at the name
};
constexpr SaveRow kSaveRows[] = {
    {"nothing", During::Nothing, true, 1, Kill::None, Close::Shutdown, Holds::Progress, Holds::Nothing, false, false, 0,
     0600},
    {"nothing, no change of the game's", During::Nothing, false, 1, Kill::None, Close::Shutdown, Holds::Read,
     Holds::Nothing, false, false, 0, 0600},
    {"removed", During::Removed, true, 1, Kill::None, Close::Shutdown, Holds::Progress, Holds::Nothing, false, false, 0,
     0600},
    {"removed, no change of the game's", During::Removed, false, 1, Kill::None, Close::Shutdown, Holds::Read,
     Holds::Nothing, false, false, 0, 0600},
    {"touched", During::Touched, true, 1, Kill::None, Close::Shutdown, Holds::Progress, Holds::Nothing, false, false, 0,
     0600},
    {"the same bytes", During::SameBytes, true, 1, Kill::None, Close::Shutdown, Holds::Progress, Holds::Nothing, false,
     false, 0, 0600},
    {"newer bytes with no change of the game's", During::Newer, false, 1, Kill::None, Close::Shutdown, Holds::Theirs,
     Holds::Nothing, false, false, 0, 0644},
    {"newer bytes and the player's progress", During::Newer, true, 1, Kill::None, Close::Shutdown, Holds::Progress,
     Holds::Theirs, true, true, 0, 0600},
    {"newer bytes and the player's progress, closed by SIGTERM held up", During::Newer, true, 1, Kill::None,
     Close::Sigterm, Holds::Progress, Holds::Theirs, true, true, 0, 0600},
    {"the same backup put back in ten sessions", During::Newer, true, 10, Kill::None, Close::Shutdown, Holds::Progress,
     Holds::Theirs, true, true, 0, 0600},
    // A kill at any step of the save: the next start finishes it.
    {"newer bytes and progress, a kill while the save is written", During::Newer, true, 1, Kill::WhileWriting,
     Close::Shutdown, Holds::Progress, Holds::Theirs, false, true, -SIGKILL, 0600},
    {"newer bytes and progress, a kill before the first rename", During::Newer, true, 1, Kill::BeforeTheFirstRename,
     Close::Shutdown, Holds::Progress, Holds::Theirs, false, true, -SIGKILL, 0600},
    {"newer bytes and progress, a kill before the swap", During::Newer, true, 1, Kill::BeforeTheSwap, Close::Shutdown,
     Holds::Progress, Holds::Theirs, false, true, -SIGKILL, 0600},
    {"newer bytes and progress, a kill after the swap", During::Newer, true, 1, Kill::AfterTheSwap, Close::Shutdown,
     Holds::Progress, Holds::Theirs, false, true, -SIGKILL, 0600},
    {"progress, a kill while the save is written", During::Nothing, true, 1, Kill::WhileWriting, Close::Shutdown,
     Holds::Progress, Holds::Nothing, false, false, -SIGKILL, 0600},
    {"progress, a kill before the first rename", During::Nothing, true, 1, Kill::BeforeTheFirstRename, Close::Shutdown,
     Holds::Progress, Holds::Nothing, false, false, -SIGKILL, 0600},
    {"progress, a kill before the swap", During::Nothing, true, 1, Kill::BeforeTheSwap, Close::Shutdown,
     Holds::Progress, Holds::Nothing, false, false, -SIGKILL, 0600},
    {"progress, a kill after the swap", During::Nothing, true, 1, Kill::AfterTheSwap, Close::Shutdown, Holds::Progress,
     Holds::Nothing, false, false, -SIGKILL, 0600},
};

TEST_F(GameAppTest, WhatAnotherProgramDidDuringPlayAndWhatThePlayerMeets) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  const std::string folder = Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"));
  const std::string file = folder + "profdatavx.bin";
  ASSERT_NO_FATAL_FAILURE(SaveOnePlayer(mDir / "other", L"Bob"));
  const std::string theirs = Testing::ReadFile(mDir / "other/profdatavx.bin");
  for (const SaveRow& row : kSaveRows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(folder);
    ASSERT_NO_FATAL_FAILURE(SaveOnePlayer(folder, L"Ana"));
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    const std::string progressPath = mDir / "progress";
    std::string read;
    Testing::ChildGame game;
    for (int session = 0; session < row.sessions; ++session) {
      read = Testing::ReadFile(file);
      Testing::HeldBackend held;
      game = Testing::RunGameInChild(row.close == Close::Sigterm ? held : mBackend, [&] {
        std::optional<ScopedWindowBackend> scope;
        std::vector<std::string> screens, warnings;
        // A warning or box is told as it opens: the process may end on the
        // signal's path.
        WarningFactory factory(screens, warnings, [](const std::string& text) { TellPlayer("warning shown: " + text); });
        if (row.close == Close::Sigterm) scope.emplace(held);
        TestGame& g = Make<TestGame>();
        if (row.close == Close::Sigterm) g.SetScreenFactory(&factory);
        if (InitApp() != -1) return 90;
        if (row.close == Close::Sigterm) {
          g.SplashToLoader();
          if (!StepUntil([&] { return g.mMainMenu != nullptr; })) return 91;
        }
        if (row.progress) {
          if (session == 0) g.SetCurrentProfile(g.CreateProfile(L"Cid"));
          g.GetCurrentProfile()->SetTotalScore(1000 + session);
        }
        Buffer progress;
        g.GetProfiles().WriteFile(progress);
        Testing::WriteFile(progressPath, std::string(reinterpret_cast<const char*>(progress.GetDataPtr()),
                                                     static_cast<size_t>(progress.GetDataLen())));
        struct stat was {};
        if (::stat(file.c_str(), &was) != 0) return 92;
        switch (row.during) {
          case During::Nothing: break;
          case During::Removed: ::unlink(file.c_str()); break;
          case During::Touched: ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0); break;
          case During::SameBytes:
          case During::Newer:
            Testing::WriteFile(file + ".sync", row.during == During::Newer ? theirs : Testing::ReadFile(file));
            ::chmod((file + ".sync").c_str(), row.during == During::Newer ? 0644 : was.st_mode & 07777);
            if (::rename((file + ".sync").c_str(), file.c_str()) != 0) return 93;
            break;
        }
        auto& limits = Fs::FileSystemLimitsForTesting();
        if (row.kill == Kill::WhileWriting) Fs::SaveStepForTesting() = [](int) { ::kill(::getpid(), SIGKILL); };
        if (row.kill == Kill::BeforeTheFirstRename) limits.beforeSwap = [](const char*) { ::kill(::getpid(), SIGKILL); };
        if (row.kill == Kill::BeforeTheSwap) limits.partnerMade = [](const char*) { ::kill(::getpid(), SIGKILL); };
        if (row.kill == Kill::AfterTheSwap) limits.afterSwap = [](const char*) { ::kill(::getpid(), SIGKILL); };
        if (row.close == Close::Shutdown) {
          g.Shutdown();
          return g.ExitCode();
        }
        // A SIGTERM once the main loop runs, held up in the window system:
        // the signal's watcher saves.
        int ready[2];
        if (::pipe(ready) != 0) return 94;
        std::thread signal([&] {
          char byte = 0;
          if (::read(ready[0], &byte, 1) == 1) ::kill(::getpid(), SIGTERM);
        });
        held.mReady = ready[1];
        held.mStuck = true;
        held.mOnBox = [](const FakeWindowBackend::Box& box) { TellPlayer("box opened: " + WStringToUtf8(box.text)); };
        g.Start();
        signal.join();
        return g.ExitCode();
      });
      EXPECT_EQ(game.exit, row.exit) << ::testing::PrintToString(game.told);
    }
    const std::string progress = Testing::ReadFile(progressPath);
    auto holding = [&](Holds h) {
      return h == Holds::Read ? read : h == Holds::Theirs ? theirs : h == Holds::Progress ? progress : "";
    };
    auto named = [&](const std::string& bytes) -> std::string {
      return bytes == read ? "what was read" : bytes == theirs ? "theirs" : bytes == progress ? "the progress" : "other";
    };
    const std::string keptName = folder + "profdatavx-";
    // At the close (a start's notice says "found when the game last saved").
    const std::string atClose = "Another program changed your players' file";
    EXPECT_EQ(Naming(game.told, keptName), Naming(game.told, atClose) + (row.sessions > 1 ? 1 : 0));
    EXPECT_EQ(Naming(game.told, atClose), row.toldAtClose ? 1 : 0) << ::testing::PrintToString(game.told);
    EXPECT_EQ(Naming(game.boxes, atClose), row.toldAtClose && row.close == Close::Shutdown ? 1 : 0)
        << ::testing::PrintToString(game.boxes);
    // No box or warning is built on the quit signal's watcher thread.
    EXPECT_EQ(Naming(game.told, "box opened: ") + Naming(game.told, "warning shown: "), 0)
        << ::testing::PrintToString(game.told);
    // What the session left at the name, where it ended as it does.
    auto atName = [&] {
      EXPECT_EQ(Fs::Exists(file), row.atName != Holds::Nothing);
      if (row.atName == Holds::Nothing) return;
      EXPECT_EQ(named(Testing::ReadFile(file)), named(holding(row.atName)));
      struct stat st {};
      EXPECT_EQ(::stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, row.mode);
    };
    if (row.kill == Kill::None) atName();
    // The next start, and the players it shows.
    const std::string shownPath = mDir / "shown";
    const Testing::ChildGame next = Testing::RunGameInChild(mBackend, [&] {
      TestGame& g = Make<TestGame>();
      if (InitApp() != -1) return 90;
      Buffer shown;
      g.GetProfiles().WriteFile(shown);
      Testing::WriteFile(shownPath, std::string(reinterpret_cast<const char*>(shown.GetDataPtr()),
                                                static_cast<size_t>(shown.GetDataLen())));
      g.Shutdown();
      return g.ExitCode();
    });
    EXPECT_EQ(next.exit, 0);
    // What is at the name then (a killed save finished by that start).
    if (row.atName != Holds::Nothing) {
      EXPECT_EQ(named(Testing::ReadFile(shownPath)), named(holding(row.atName)));
      atName();
    }
    for (const auto& lines : {next.told, next.boxes}) {
      EXPECT_EQ(Naming(lines, keptName), row.toldAtNextStart ? 1 : 0) << ::testing::PrintToString(lines);
      EXPECT_EQ(Naming(lines, "rename it to profdatavx.bin"), row.toldAtNextStart ? 1 : 0);
    }
    // What is beside it then.
    const auto beside = CopiesBeside(folder);
    EXPECT_EQ(beside.size(), row.beside == Holds::Nothing ? 0u : 1u) << ::testing::PrintToString(beside);
    if (beside.size() == 1 && row.beside != Holds::Nothing) {
      EXPECT_EQ(beside[0].first, "profdatavx-2.bin");
      EXPECT_EQ(named(beside[0].second), named(holding(row.beside)));
    }
    mApp.reset();
  }
}

// What the last save kept aside, of the players' or the settings file, is
// told at every start until the player answers the box: a start killed or
// asked to end at the box tells nothing it can take back, and the start
// after it tells it again; once answered, it is not told again.
// Of each file apart, so that test shards can run the two side by side.
class KeptAsideToldTest : public GameAppTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeptAsideToldTest, WhatWasKeptAsideIsToldAtEveryStartUntilTheBoxIsAnswered) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  const std::string folder = Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"));
  ASSERT_NO_FATAL_FAILURE(SaveOnePlayer(folder, L"Ana"));
  {
    const bool settings = GetParam();
    ASSERT_NO_FATAL_FAILURE(SaveOnePlayer(mDir / "other", L"Bob"));
    // Each session reads and saves the settings in a file, as the game does.
    const std::string settingsFile = mDir / "registry.txt";
    std::optional<RegistryStore> store;
    std::optional<ScopedRegistryStore> scopedStore;
    auto useSettingsFile = [&] {
      if (!settings) return;
      store.emplace(settingsFile);
      scopedStore.emplace(*store);
    };
    const std::string file = settings ? settingsFile : folder + "profdatavx.bin";
    const std::string aside = file.substr(0, file.rfind('.')) + "-2" + file.substr(file.rfind('.'));
    // A session whose save keeps another program's file aside.
    const Testing::ChildGame kept = Testing::RunGameInChild(mBackend, [&] {
      useSettingsFile();
      TestGame& g = Make<TestGame>();
      if (InitApp() != -1) return 90;
      g.SetCurrentProfile(g.CreateProfile(L"Cid"));
      if (::rename((mDir / "other/profdatavx.bin").c_str(), file.c_str()) != 0) return 91;
      g.Shutdown();
      return g.ExitCode();
    });
    ASSERT_EQ(kept.exit, 0);
    ASSERT_TRUE(Fs::IsFile(aside)) << aside;
    enum class End { KilledAtTheBox, AskedToEndAtTheBox, Answered, Later };
    for (const End end : {End::KilledAtTheBox, End::AskedToEndAtTheBox, End::Answered, End::Later}) {
      SCOPED_TRACE(static_cast<int>(end));
      Testing::HeldBackend backend;
      const Testing::ChildGame start = Testing::RunGameInChild(backend, [&] {
        useSettingsFile();
        std::optional<ScopedWindowBackend> scope;
        scope.emplace(backend);
        if (end == End::KilledAtTheBox)
          backend.mOnBox = [](const FakeWindowBackend::Box&) { ::kill(::getpid(), SIGKILL); };
        // As SIGTERM ends a box: it closes, and the request waits for the loop.
        if (end == End::AskedToEndAtTheBox)
          backend.mOnBox = [&backend](const FakeWindowBackend::Box&) {
            backend.Queue(WM_ENDSESSION, 1, 0, HWND_BROADCAST);
          };
        // Screens of their own: the loader then leads to a main menu.
        std::vector<std::string> screens;
        Testing::RecordingFactory factory(screens);
        TestGame& g = Make<TestGame>();
        g.SetScreenFactory(&factory);
        if (InitApp() != -1) return 90;
        // The game goes on: its main loop takes the request to end, or runs.
        if (end == End::AskedToEndAtTheBox) {
          if (backend.mBoxes.empty()) return 92;  // nothing asked it to end
          g.Start();
          return g.ExitCode();
        }
        g.SplashToLoader();
        if (!StepUntil([&] { return g.mMainMenu != nullptr; })) return 91;
        g.Shutdown();
        return g.ExitCode();
      });
      EXPECT_EQ(start.exit, end == End::KilledAtTheBox ? -SIGKILL : 0);
      // Told on standard error as the box opens; the box itself is seen only
      // of a start that ended as it does.
      EXPECT_EQ(Naming(start.told, aside), end == End::Later ? 0 : 1) << ::testing::PrintToString(start.told);
      if (end == End::Answered || end == End::Later) {
        EXPECT_EQ(Naming(start.boxes, aside), end == End::Later ? 0 : 1) << ::testing::PrintToString(start.boxes);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, KeptAsideToldTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Settings" : "Players";
                         });

TEST_F(GameAppTest, ShutDownWhileLoadingTakesTheLoaderAwayAndStillSavesThePlayers) {
  Testing::ScopedCwd run(Testing::BinaryDir() + "/run");
  TestGame& g = Make<TestGame>();
  ASSERT_EQ(InitApp(), -1);
  g.SplashToLoader();
  Loader* loader = g.mLoader;
  g.Shutdown();
  EXPECT_FALSE(g.Widgets()->HasWidget(loader));
  EXPECT_TRUE(Fs::IsFile(ProfilePath()));
  g.WaitForLoadingThread();
  EXPECT_EQ(g.mMainMenu, nullptr);
}

TEST_F(GameAppTest, FocusAndDisplayChangesReachTheScreens) {
  TestGame& g = Make<TestGame>();
  ASSERT_EQ(InitApp(), -1);  // no level table here, but a display
  std::vector<std::string> log;
  Testing::RecordingScreen menu(log, "MainMenu"), board(log, "Board");
  g.LostFocus();  // no screen: nothing
  g.ChangeScreenModeTo(true);
  EXPECT_TRUE(log.empty());
  g.mMainMenu = &menu;
  g.LostFocus();
  g.GotFocus();
  g.mBoard = &board;  // a day in play comes first
  g.LostFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"pause MainMenu", "resume MainMenu", "pause Board"}));
  // The day's back image follows each change (the base's own operations may
  // call each other, so it may be refreshed more than once).
  for (auto change : {+[](GameApp& a) { a.ChangeScreenModeTo(false); }, +[](GameApp& a) { a.ReapplyScreenMode(); },
                      +[](GameApp& a) { a.ChangeScreenMode(true, false); }}) {
    log.clear();
    change(g);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "back image Board");
  }
  g.mMainMenu = nullptr;
  g.mBoard = nullptr;
}

// Scoop prices follow the day the board plays: a flavour the day does not
// offer yet costs 3, the others 2; without a day in play nothing is new.
TEST_F(GameAppTest, ScoopPriceFollowsTheBoardsDay) {
  struct DayBoard : GameScreen {
    int mLevel = 0;
    int GetLevelIndex() const override { return mLevel; }
  };
  TestGame& g = Make<TestGame>();
  Testing::TempDir dir;
  Testing::WriteFile(dir / "levels.txt", "L 1 v 1 1\nL 2 v 1 1 newf newf\n");  // one, then three flavours
  ASSERT_TRUE(g.LoadLevels(dir / "levels.txt"));
  DayBoard board;
  struct Case {
    int level, item, price;
  } cases[] = {{0, 13, 2}, {0, 14, 3}, {1, 15, 2}, {1, 16, 3}, {1, 18, 3}, {-1, 18, 2}, {7, 18, 2}};
  g.mBoard = &board;
  for (const Case& c : cases) {
    board.mLevel = c.level;
    EXPECT_EQ(g.GetScoopPrice(c.item), c.price) << c.level << " " << c.item;
  }
  g.mBoard = nullptr;
  EXPECT_EQ(g.GetScoopPrice(16), 2);
}

// The song of the current player's song index; loading the same song again
// reads nothing.
TEST_F(GameAppTest, SongChoiceAndLoading) {
  TestGame& g = Make<TestGame>();
  const std::pair<int, int> songs[] = {{0, 1}, {1, 4}, {2, 2}, {3, 3}, {4, 4}};
  for (auto [index, song] : songs) {
    while (g.GetCurrentProfile()->GetSongIndex() != index) g.GetCurrentProfile()->AdvanceSongIndex();
    EXPECT_EQ(g.ChooseSong(), song) << index;
  }

  struct RecordingMusic : MusicInterface {
    bool LoadMusic(int id, const std::string& file) override {
      calls.push_back("load " + std::to_string(id) + " " + file);
      return true;
    }
    void UnloadMusic(int id) override { calls.push_back("unload " + std::to_string(id)); }
    std::vector<std::string> calls;
  };
  auto* music = new RecordingMusic();  // the application deletes it
  g.ReplaceMusic(music);
  g.LoadSong(4);
  g.LoadSong(4);
  g.LoadSong(2);
  EXPECT_EQ(music->calls,
            (std::vector<std::string>{"load 1 data/song4.ogg", "unload 1", "load 1 data/song2.ogg"}));
  EXPECT_EQ(g.GetCurrentSong(), 2);
}

}  // namespace
}  // namespace Plix::game_app_test
