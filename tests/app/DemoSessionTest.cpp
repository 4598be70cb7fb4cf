// A recorded session replays update for update: the application runs over
// the fake platform through a scripted session, is recorded, and is played
// back with other real input, another clipboard, missing files and a slower
// loading thread. Everything its widgets and hooks see must come at the same
// update with the same values, and the replay must leave the registry and
// the files alone.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/DemoFile.h"
#include "framework/platform/CRand.h"
#include "framework/platform/CommandLine.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/platform/Registry.h"
#include "framework/platform/WindowSystem.h"
#include "framework/util/Utilities.h"
#include "framework/widget/WidgetManager.h"
#include "tests/app/AppTestSupport.h"

namespace Plix::Testing::demo_session_test {
namespace {

using Log = std::vector<std::string>;

// Input handed out when the fake clock reaches each step's time; a step
// that answers false is asked again at the next poll, and the steps behind
// it wait.
class ScriptedBackend : public FakeWindowBackend {
public:
  struct Step {
    uint32_t at;
    std::function<bool()> act;
  };

  void PollEvents(std::vector<MSG>& out) override {
    const uint32_t now = mClock->Milliseconds() - mStart;
    while (mNext < mScript.size() && mScript[mNext].at <= now && mScript[mNext].act()) ++mNext;
    FakeWindowBackend::PollEvents(out);
  }

  FakeClock* mClock = nullptr;
  uint32_t mStart = 0;
  std::vector<Step> mScript;
  size_t mNext = 0;
};

class SessionApp : public TestApp {
public:
  void Note(const std::string& what) { mLog.push_back(std::to_string(mTicksDone) + " " + what); }

  // Loading lasts mLoadMs of the test's clock, which the loop's waits run
  // on, however fast the machine runs the loop (bounded in real time).
  void LoadOnThread() override {
    const uint32_t start = timeGetTime();
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (timeGetTime() - start < static_cast<uint32_t>(mLoadMs)) {
      if (std::chrono::steady_clock::now() > bound) {
        ADD_FAILURE() << "the test's clock did not move on while loading";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void OnLoadingDone() override {
    // Outside values inside the hand-over come back inside it.
    Note("loaded, file " + std::to_string(FileExists("data/there.txt")) + ", stored " +
         std::to_string(WriteRegistryInteger("LoadedAt", mTicksDone)));
  }
  void GotFocus() override { Note("app focus, muted " + std::to_string(IsMuted())); }
  void LostFocus() override { Note("app lost focus, muted " + std::to_string(IsMuted())); }

  int mLoadMs = 0;
  Log mLog;
};

// Writes down every call that reaches it, with the widget manager's mouse.
class SessionWidget : public Widget {
public:
  explicit SessionWidget(SessionApp* app) : mApp(app) {}

  void Note(const std::string& what) {
    mApp->Note(what + " at " + std::to_string(mApp->Widgets()->mLastMouseX) + "," +
               std::to_string(mApp->Widgets()->mLastMouseY));
  }
  void Update() override {
    if (++mUpdates % 37 == 0) mApp->Note("draw " + std::to_string(Rand()));
  }
  bool AcceptsFocus() override { return true; }
  void GotFocus() override { Note("focus"); }
  void LostFocus() override { Note("lost focus"); }
  void MouseEnter() override { Note("enter"); }
  void MouseLeave() override { Note("leave"); }
  void MouseMove(int x, int y) override { Note("move " + std::to_string(x) + "," + std::to_string(y)); }
  void MouseDrag(int x, int y) override { Note("drag " + std::to_string(x) + "," + std::to_string(y)); }
  void MouseDown(int x, int y, int clicks) override { Note("down " + std::to_string(clicks)); }
  void MouseUp(int x, int y, int clicks) override { Note("up " + std::to_string(clicks)); }
  void MouseWheel(int delta) override { Note("wheel " + std::to_string(delta)); }
  void KeyDown(int key) override { Note("key down " + std::to_string(key)); }
  void KeyUp(int key) override { Note("key up " + std::to_string(key)); }
  void KeyChar(wchar_t ch) override {
    Note("char " + std::to_string(static_cast<int>(ch)));
    int32_t value = 0;
    switch (ch) {
      case 'w':
        mWritten = mApp->mTicksDone;
        Note("write " + std::to_string(mApp->WriteRegistryInteger("Counter", mWritten)));
        break;
      case 'r': {
        const bool read = mApp->ReadRegistryInteger("Counter", value);
        Note("read " + std::to_string(read) + (value == mWritten ? " as written" : " " + std::to_string(value)));
        break;
      }
      case 'f':
        Note("files " + std::to_string(mApp->FileExists("data/there.txt")) +
             std::to_string(mApp->FileExists("data/missing.txt")));
        break;
      case 's': Note("saved " + std::to_string(mApp->WriteBytesToFile(GetAppDataFolder() + "save.bin", "ok", 2))); break;
      case 'l': {
        Buffer read;
        Note("loaded " + std::to_string(mApp->ReadBufferFromFile(GetAppDataFolder() + "missing.bin", read, 100)));
        break;
      }
      case 'c': Note("clipboard " + mApp->GetClipboardText()); break;
      default: break;
    }
  }

  SessionApp* mApp;
  int mUpdates = 0;
  int32_t mWritten = -1;
};

class DemoSessionTest : public AppFixture {
protected:
  ~DemoSessionTest() override { EndRun(); }

  // Runs the application until it shuts down, with the script as its
  // input; returns what it saw.
  Log Run(bool play, int loadMs, const std::vector<ScriptedBackend::Step>& script,
          const std::string& demoFile = "") {
    mBackend2 = std::make_unique<ScriptedBackend>();
    mBackend2->mFocusNewWindows = true;
    mBackend2->mHasClipboard = true;
    mBackend2->mClipboard = play ? L"something else" : L"pasted";
    mBackend2->mClipboardHasText = true;
    mScope = std::make_unique<ScopedWindowBackend>(*mBackend2);
    auto& app = Make<SessionApp>();
    app.mLoadMs = loadMs;
    app.mPlayersFile = mPlayersFile;
    SetCommandLineText(std::string("app ") + (play ? "-play" : "-record") + " \"-demofile=" +
                       (demoFile.empty() ? mDir / "session.dmo" : demoFile) + "\"");
    // A start refused ends here: its loop would never end.
    mExitCodeAfterRun = InitApp();
    if (!mStartMayBeRefused) {
      EXPECT_EQ(mExitCodeAfterRun, -1);
    }
    if (mExitCodeAfterRun != -1) {
      EndRun();
      return {};
    }
    mRegistryAfterInit = GetRegistryStore().Serialize();
    mWidget = std::make_unique<SessionWidget>(&app);
    mWidget->Resize(0, 0, 800, 600);
    app.Widgets()->AddWidget(mWidget.get());
    app.Widgets()->SetFocus(mWidget.get());
    mBackend2->mClock = &mClock;
    mBackend2->mStart = mClock.Milliseconds();
    mBackend2->mScript = script;
    app.Start();
    // What main hands back: read before the application is deleted.
    mExitCodeAfterRun = app.ExitCode();
    mDemoFileAfterRun = app.mDemoFilePath;
    Log log = app.mLog;
    EndRun();
    return log;
  }

  // A start recording to `demoFile` is refused before play, its box
  // saying `why`.
  void ExpectRecordingRefused(const std::string& players, const std::string& demoFile, const std::string& why) {
    // A run before put its own backend in, and took it out.
    const ScopedWindowBackend boxes(mBackend);
    mBackend.mBoxes.clear();
    auto& app = Make();
    app.mPlayersFile = players;
    SetCommandLineText("app -record \"-demofile=" + demoFile + "\"");
    EXPECT_EQ(InitApp(), 1);
    EXPECT_FALSE(app.mDemoRecording);
    EXPECT_EQ(mBackend.mBoxes.empty() ? L"" : mBackend.mBoxes.back().text,
              StringToWString("The demo cannot be recorded to " + demoFile + ": " + why + "."));
    mApp.reset();
  }

  void EndRun() {
    if (mApp && mWidget) mApp->Widgets()->RemoveWidget(mWidget.get());
    mApp.reset();
    mWidget.reset();
    mScope.reset();
    mBackend2.reset();
  }

  // Script steps.
  ScriptedBackend::Step Msg(uint32_t at, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return {at, [=, this] {
              mBackend2->Queue(message, wParam, lParam, mApp->MainWindow());
              return true;
            }};
  }
  // The mouse at a point of the window: where the system says it is, and
  // the message.
  ScriptedBackend::Step Mouse(uint32_t at, UINT message, int x, int y) {
    return {at, [=, this] {
              POINT origin{0, 0};
              GetWindowClientOrigin(mApp->MainWindow(), &origin);
              mBackend2->mCursorPos = POINT{origin.x + x, origin.y + y};
              mBackend2->mMouseWindow = mApp->MainWindow();
              mBackend2->Queue(message, 0, MakePointLParam(x, y), mApp->MainWindow());
              return true;
            }};
  }
  ScriptedBackend::Step Char(uint32_t at, wchar_t ch) { return Msg(at, WM_CHAR, static_cast<WPARAM>(ch)); }

  std::unique_ptr<ScriptedBackend> mBackend2;
  std::unique_ptr<ScopedWindowBackend> mScope;
  std::unique_ptr<SessionWidget> mWidget;
  std::string mRegistryAfterInit;
  int mExitCodeAfterRun = -1;
  // While a start the system may refuse now and then is tried again.
  bool mStartMayBeRefused = false;
  std::string mDemoFileAfterRun;  // where the application last had its demo
  std::string mPlayersFile;       // the players' file of the next run's application
};

TEST_F(DemoSessionTest, ARecordedSessionReplaysUpdateForUpdate) {
  MkDir(mDir / "data");
  WriteFile(mDir / "data/there.txt", "here");

  std::vector<ScriptedBackend::Step> session = {
      Mouse(100, WM_MOUSEMOVE, 100, 100),
      Mouse(150, WM_MOUSEMOVE, 110, 95),
      Mouse(200, WM_MOUSEMOVE, 400, 300),
      Mouse(250, WM_LBUTTONDOWN, 400, 300),
      Mouse(260, WM_LBUTTONUP, 400, 300),
      // A drag that leaves the window to the left and above it.
      Mouse(300, WM_LBUTTONDOWN, 420, 310),
      Mouse(320, WM_MOUSEMOVE, 430, 320),
      Mouse(340, WM_MOUSEMOVE, -30, 320),
      Mouse(350, WM_MOUSEMOVE, -30, 320),
      Mouse(360, WM_MOUSEMOVE, -30, -40),
      Mouse(380, WM_LBUTTONUP, -30, -40),
      Mouse(400, WM_MOUSEMOVE, 200, 200),
      Mouse(410, WM_LBUTTONDOWN, 200, 200),
      Mouse(412, WM_LBUTTONUP, 200, 200),
      Mouse(415, WM_LBUTTONDBLCLK, 200, 200),
      Mouse(418, WM_LBUTTONUP, 200, 200),
      Mouse(450, WM_RBUTTONDOWN, 210, 200),
      Mouse(460, WM_RBUTTONUP, 210, 200),
      Mouse(470, WM_MBUTTONDOWN, 210, 205),
      Mouse(480, WM_MBUTTONUP, 210, 205),
      Msg(500, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-240)) << 16),
      Msg(550, WM_KEYDOWN, 'A'),
      Char(551, 'a'),
      Msg(560, WM_KEYUP, 'A'),
      Char(600, 'w'),
      Char(610, 'r'),
      Char(620, 'f'),
      Char(630, 's'),
      Char(635, 'l'),
      Char(640, 'c'),
      Char(650, 0x20AC),
      Msg(700, WM_ACTIVATEAPP, 0),
      Msg(800, WM_ACTIVATEAPP, 1),
      Msg(900, WM_SIZE, SIZE_MINIMIZED),
      Msg(1000, WM_SIZE, SIZE_RESTORED),
      // The mouse leaves the window: the timer finds it gone.
      {1100, [this] {
         mBackend2->mMouseWindow = nullptr;
         return true;
       }},
      Mouse(1200, WM_MOUSEMOVE, 300, 300),
      // The rest comes once loading is over.
      {1300, [this] { return mApp->mLoadingHookDone.load(); }},
      Mouse(1310, WM_LBUTTONDOWN, 310, 300),
      Mouse(1330, WM_LBUTTONUP, 310, 300),
      Char(1340, 'r'),
      Msg(1500, WM_CLOSE),
  };
  const Log recorded = Run(false, 20, session);
  const std::string saved = GetAppDataFolder() + "save.bin";
  ASSERT_TRUE(Fs::Exists(mDir / "session.dmo"));
  ASSERT_TRUE(Fs::Exists(saved));
  const std::string demo = ReadFile(mDir / "session.dmo");

  // The replay: the files are gone, and the real input is other input.
  Fs::DeleteFile(saved);
  Fs::DeleteFile(mDir / "data/there.txt");
  const std::vector<ScriptedBackend::Step> noise = {
      Mouse(120, WM_MOUSEMOVE, 500, 500), Mouse(130, WM_LBUTTONDOWN, 500, 500), Mouse(140, WM_LBUTTONUP, 500, 500),
      Msg(700, WM_KEYDOWN, 'X'), Char(701, 'x'), Msg(702, WM_KEYUP, 'X'), Msg(900, WM_ACTIVATEAPP, 0),
      // Ends a replay that lost its step instead of hanging: far beyond
      // the recording's end, even with the slower loading held for.
      Msg(600000, WM_CLOSE)};
  std::string debug;
  SetDebugOutputSink([&](const std::string& text) { debug += text; });
  const Log replayed = Run(true, 80, noise);
  SetDebugOutputSink(nullptr);

  EXPECT_EQ(replayed, recorded);
  if (getenv("DEMO_SESSION_LOG")) for (const std::string& line : recorded) printf("%s\n", line.c_str());
  EXPECT_EQ(debug.find("Demo out of step"), std::string::npos) << debug;
  EXPECT_EQ(GetRegistryStore().Serialize(), mRegistryAfterInit);
  EXPECT_FALSE(Fs::Exists(saved));
  EXPECT_FALSE(Fs::Exists(mDir / "data/there.txt"));
  EXPECT_EQ(ReadFile(mDir / "session.dmo"), demo);

  // The session did what it was meant to: every kind of input arrived.
  std::string all;
  for (const std::string& line : recorded) all += line + "\n";
  for (const char* what : {"move 110,95", "down 1", "down 2", "down -1", "down 3", "drag -30,-40", "up 1 at -30,-40",
                           "wheel -2", "key down 65", "char 97", "write 1", "read 1 as written", "files 10", "saved 1", "loaded 0",
                           "clipboard pasted", "char 8364", "app lost focus, muted 1", "app focus, muted 0", "leave",
                           "loaded, file 1, stored 1", "draw "}) {
    EXPECT_NE(all.find(what), std::string::npos) << what << "\n" << all;
  }
}

// A recording that cannot be saved at the end (its place taken by a folder,
// or its folder by a file) is told by its file and why, and the exit code
// main reads says so, as after a failed settings write.
TEST_F(DemoSessionTest, ARecordingThatCannotBeSavedIsToldAndEndsWithCodeOne) {
  const struct {
    const char* name;
    std::function<void(const std::string& folder, const std::string& file)> spoil;
    const char* why;
  } cases[] = {
      {"a folder in its place", [](const std::string&, const std::string& file) { MkDir(file); }, "Is a directory"},
      {"a file in place of its folder",
       [](const std::string& folder, const std::string&) {
         DeleteTree(folder);
         WriteFile(folder, "x");
       },
       "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = mDir / "recordings";
    MkDir(folder);
    const std::string file = folder + "/session.dmo";
    std::vector<std::string> told;
    std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                    [&](const std::string& line) { told.push_back(line); }};
    Run(false, 0,
        {{100,
          [&] {
            c.spoil(folder, file);
            return true;
          }},
         Msg(200, WM_CLOSE)},
        file);
    sink.reset();
    EXPECT_EQ(mExitCodeAfterRun, 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("The demo could not be saved"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(file), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(c.why), std::string::npos) << told[0];
    DeleteTree(folder);
    std::remove(folder.c_str());
  }
}

// A demo file that can never be written is refused before play begins: a
// fatal error naming the file and why, and exit code 1, nothing made. The
// data folder alone may be missing (a first run): it is made.
TEST_F(DemoSessionTest, ADemoFileThatCannotBeWrittenIsRefusedAtStart) {
  MkDir(mDir / "taken.dmo");
  WriteFile(mDir / "file.txt", "x");
  // A name as long as a folder takes leaves no room for the save's
  // temporary name beside it.
  const std::string longest(static_cast<size_t>(::pathconf(mDir.Path().c_str(), _PC_NAME_MAX)), 'l');
  const std::string folderName = "so the system takes it for a folder; name a file";
  const struct {
    std::string file;
    std::string why;
  } refused[] = {
      {mDir / "taken.dmo", "it is a folder"},
      {mDir / "nowhere/run.dmo", "the folder " + (mDir / "nowhere") + " does not exist"},
      {mDir / "file.txt/run.dmo", mDir / "file.txt" + " is not a folder"},
      {mDir / "new.dmo/", "it ends in \"/\", " + folderName},
      {mDir / "new.dmo/.", "it ends in \"/.\", " + folderName},
      {mDir / "file.txt/", mDir / "file.txt" + " is not a folder"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.file);
    mBackend.mBoxes.clear();
    auto& app = Make();
    SetCommandLineText("app -record \"-demofile=" + c.file + "\"");
    EXPECT_EQ(InitApp(), 1);
    EXPECT_EQ(app.MainWindow(), nullptr);
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_EQ(mBackend.mBoxes[0].text,
              StringToWString("The demo cannot be recorded to " + c.file + ": " + c.why + "."));
    mApp.reset();
  }
  EXPECT_TRUE(Fs::IsDirectory(mDir / "taken.dmo"));
  EXPECT_EQ(ReadFile(mDir / "file.txt"), "x");
  EXPECT_FALSE(Fs::Exists(mDir / "nowhere"));
  EXPECT_FALSE(Fs::Exists(mDir / "new.dmo"));

  // The name is blamed, not its folder, and the length it names is one a
  // recording takes.
  mBackend.mBoxes.clear();
  Make();
  SetCommandLineText("app -record \"-demofile=" + (mDir / longest) + "\"");
  EXPECT_EQ(InitApp(), 1);
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  const std::string told = WStringToString(mBackend.mBoxes[0].text);
  std::smatch most;
  ASSERT_TRUE(std::regex_match(told, most,
                               std::regex("The demo cannot be recorded to .*: its name is too long: a save writes it "
                                          "first under a name [0-9]+ bytes longer, and names in .* have at most " +
                                          std::to_string(longest.size()) +
                                          " bytes; take a name of at most ([0-9]+) bytes\\.")))
      << told;
  mApp.reset();
  EXPECT_FALSE(Fs::Exists(mDir / longest));
  const std::string fits(static_cast<size_t>(std::stoi(most[1])), 'f');
  Make();
  SetCommandLineText("app -record \"-demofile=" + (mDir / fits) + "\"");
  EXPECT_EQ(InitApp(), -1);
  mApp.reset();

  // The default name in a data folder not made yet (each start above made
  // it for its lock).
  ASSERT_TRUE(DeleteTree(mDir / "data"));
  ASSERT_FALSE(Fs::Exists(mDir / "data"));
  auto& app = Make();
  SetCommandLineText("app -record");
  EXPECT_EQ(InitApp(), -1);
  EXPECT_TRUE(app.mDemoRecording);
  EXPECT_TRUE(Fs::IsDirectory(GetFileDir(app.mDemoFilePath)));
}

// The players' file and the settings file are never recorded over: the
// demo is saved after them and would replace what they hold. Refused at
// start, naming the file, however the path is spelt; and before a file
// that is not there yet is made.
TEST_F(DemoSessionTest, ThePlayersOrSettingsFileIsRefusedAsADemoFile) {
  const std::string data = Fs::UserDataFolder("TestCo", "PlixTest");
  const std::string config = mDir / "user-config/TestCo/PlixTest/";
  MkDir(data);
  MkDir(config);
  WriteFile(data + "players.bin", "players");
  ASSERT_EQ(::symlink((data + "players.bin").c_str(), (mDir / "link.bin").c_str()), 0);
  RegistryStore settings(config + "registry.txt");
  ScopedRegistryStore scopedSettings(settings);
  const std::string players = "the players' file, " + data + "players.bin";
  const std::string registry = "the settings file, " + config + "registry.txt";
  const struct {
    std::string asked;
    std::string file;  // as the message names it
    std::string what;
  } refused[] = {
      {"players.bin", data + "players.bin", players},
      {"PLAYERS.BIN", data + "PLAYERS.BIN", players},
      {mDir / "data/TestCo/../TestCo/./PlixTest/players.bin", mDir / "data/TestCo/../TestCo/./PlixTest/players.bin",
       players},
      {mDir / "link.bin", mDir / "link.bin", players},
      {config + "registry.txt", config + "registry.txt", registry},
      {mDir / "user-config/TestCo/PlixTest/../PlixTest/Registry.TXT",
       mDir / "user-config/TestCo/PlixTest/../PlixTest/Registry.TXT", registry},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.asked);
    mBackend.mBoxes.clear();
    auto& app = Make();
    app.mPlayersFile = data + "players.bin";
    SetCommandLineText("app -record \"-demofile=" + c.asked + "\"");
    EXPECT_EQ(InitApp(), 1);
    EXPECT_FALSE(app.mDemoRecording);
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_EQ(mBackend.mBoxes[0].text,
              StringToWString("The demo cannot be recorded to " + c.file + ": it is " + c.what + "."));
    mApp.reset();
  }
  EXPECT_EQ(ReadFile(data + "players.bin"), "players");

  // Beside them, another name is recorded as asked.
  auto& app = Make();
  app.mPlayersFile = data + "players.bin";
  SetCommandLineText("app -record -demofile=players.bin.dmo");
  EXPECT_EQ(InitApp(), -1);
  EXPECT_TRUE(app.mDemoRecording);
}

// What -demofile names decides what a recording may do to it: it makes a
// new file, or replaces a demo or an empty file. Anything else is refused
// before play starts, named with why, exit code 1, and left as it was; the
// players' and settings files are named as such however they are reached,
// and a file whose name only differs from one of them in case is another.
TEST_F(DemoSessionTest, ARecordingReplacesOnlyADemoOrAnEmptyFile) {
  const std::string data = Fs::UserDataFolder("TestCo", "PlixTest");  // not made: a first run
  const std::string config = mDir / "user-config/TestCo/PlixTest/";
  MkDir(config);
  WriteFile(config + "registry.txt", RegistryStore().Serialize());
  RegistryStore settings(config + "registry.txt");
  ScopedRegistryStore scopedSettings(settings);
  const std::vector<uint8_t> demoBytes = SerializeDemoFile(DemoFile());
  const std::string oldDemo(demoBytes.begin(), demoBytes.end());
  WriteFile(mDir / "old.dmo", oldDemo);
  WriteFile(mDir / "empty.dmo", "");
  WriteFile(mDir / "notes.txt", "my notes\n");
  WriteFile(config + "REGISTRY.TXT", oldDemo);
  ASSERT_EQ(::symlink((config + "registry.txt").c_str(), (mDir / "settings-link").c_str()), 0);
  ASSERT_EQ(::link((config + "registry.txt").c_str(), (mDir / "settings-hard").c_str()), 0);
  ASSERT_EQ(::mkfifo((mDir / "fifo.dmo").c_str(), 0644), 0);
  // A device of our own where the system lets us make one (as root, whom
  // nothing else would keep from replacing /dev/null); else /dev/null.
  const std::string device =
      ::mknod((mDir / "null.dmo").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? mDir / "null.dmo" : "/dev/null";
  ASSERT_EQ(::symlink(device.c_str(), (mDir / "device-link").c_str()), 0);
  WriteFile(mDir / "linked.dmo", oldDemo);
  ASSERT_EQ(::symlink("linked.dmo", (mDir / "demo-link").c_str()), 0);
  const std::string settingsFile = "it is the settings file, " + config + "registry.txt";
  const std::string onlyThose = "it is neither a demo nor empty, and only those are replaced";
  const struct {
    std::string asked;  // as -demofile gives it
    std::string file;   // where it leads
    std::string why;    // empty: recorded
  } cases[] = {
      // Refused first: a recording's close saves the settings anew.
      // Each start saves the settings anew, which a hard link does not follow.
      {mDir / "settings-hard", mDir / "settings-hard", settingsFile},
      {"../PlixTest/players.bin", data + "../PlixTest/players.bin", "it is the players' file, " + data + "players.bin"},
      {config + "registry.txt", config + "registry.txt", settingsFile},
      {config + "../PlixTest/registry.txt", config + "registry.txt", settingsFile},
      {mDir / "settings-link", mDir / "settings-link", settingsFile},
      {mDir / "fifo.dmo", mDir / "fifo.dmo", "it is a FIFO, not a demo"},
      {device, device, "it is a device, not a demo"},
      {mDir / "device-link", device, "it is a device, not a demo"},
      {mDir / "notes.txt", mDir / "notes.txt", onlyThose},
      {mDir / "new.dmo", mDir / "new.dmo", ""},
      {mDir / "old.dmo", mDir / "old.dmo", ""},
      {mDir / "empty.dmo", mDir / "empty.dmo", ""},
      {config + "REGISTRY.TXT", config + "REGISTRY.TXT", ""},
      {mDir / "demo-link", mDir / "demo-link", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    struct stat before {};
    const bool there = ::lstat(c.file.c_str(), &before) == 0;
    const std::string bytes = there && S_ISREG(before.st_mode) ? ReadFile(c.file) : "";
    if (c.why.empty()) {
      Run(false, 0, {Msg(100, WM_CLOSE)}, c.asked);
      EXPECT_EQ(mExitCodeAfterRun, 0);
      std::vector<uint8_t> saved;
      std::string error;
      EXPECT_TRUE(ReadDemoFileBytes(c.file, saved, error)) << error;
      // A link stays one: the recording went to its target.
      struct stat after {};
      EXPECT_EQ(::lstat(c.file.c_str(), &after), 0);
      EXPECT_EQ(S_ISLNK(after.st_mode), there && S_ISLNK(before.st_mode));
      continue;
    }
    mBackend.mBoxes.clear();
    auto& app = Make();
    app.mPlayersFile = data + "players.bin";
    SetCommandLineText("app -record \"-demofile=" + c.asked + "\"");
    EXPECT_EQ(InitApp(), 1);
    EXPECT_FALSE(app.mDemoRecording);
    const std::string named = c.asked[0] == '/' ? c.asked : data + c.asked;
    EXPECT_EQ(mBackend.mBoxes.empty() ? L"" : mBackend.mBoxes.back().text,
              StringToWString("The demo cannot be recorded to " + named + ": " + c.why + "."));
    mApp.reset();
    struct stat after {};
    EXPECT_EQ(::lstat(c.file.c_str(), &after) == 0, there);
    if (!there) continue;
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The settings file itself is saved anew at every start (the mark of a
    // run in progress), as a new file: its bytes tell that it was kept.
    if (c.file != config + "registry.txt") {
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
    if (S_ISREG(before.st_mode)) {
      EXPECT_EQ(ReadFile(c.file), bytes);
    }
  }
  // The settings were saved beside the demo of the other case.
  EXPECT_EQ(ReadFile(config + "registry.txt").find(oldDemo.substr(0, 4)), std::string::npos);
}

// A demo file is reached only as the system itself follows links: a way it
// refuses (a loop, more links than it follows, another user's link in a
// shared sticky folder while the system protects those) is refused before
// play, naming the file and the system's reason, with exit code 1; a way it
// follows is recorded through. The players' file at the end of any of them
// keeps its bytes.
TEST_F(DemoSessionTest, ADemoFileIsReachedOnlyAsTheSystemFollowsLinks) {
  const std::string data = Fs::UserDataFolder("TestCo", "PlixTest");
  MkDir(data);
  const std::string players = data + "players.bin";
  WriteFile(players, "players");
  const std::vector<uint8_t> demoBytes = SerializeDemoFile(DemoFile());
  const std::string oldDemo(demoBytes.begin(), demoBytes.end());
  const std::string loop = "Too many levels of symbolic links";
  auto chain = [&](const std::string& name, int links, const std::string& to) {
    std::string next = to;
    for (int i = 1; i <= links; ++i) {
      const std::string link = mDir / (name + std::to_string(i));
      EXPECT_EQ(::symlink(next.c_str(), link.c_str()), 0) << link;
      next = link;
    }
    return next;
  };
  // A folder anyone may write in, kept to their own names (/tmp's kind),
  // holding a link another user made.
  auto othersLink = [&](const std::string& to) {
    const std::string shared = mDir / "shared";
    MkDir(shared);
    EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string link = shared + "/run.dmo";
    EXPECT_EQ(::symlink(to.c_str(), link.c_str()), 0);
    EXPECT_EQ(::lchown(link.c_str(), 4321, 4321), 0);
    return link;
  };
  std::string protectedLinks = ReadFile("/proc/sys/fs/protected_symlinks");
  protectedLinks = protectedLinks.substr(0, protectedLinks.find('\n'));
  const bool root = ::geteuid() == 0;
  const struct {
    const char* way;
    std::function<std::string()> make;  // the -demofile it gives
    std::string why;                    // empty: recorded, at `recordedTo`
    std::string recordedTo;
    std::string unlessSetUp;            // why the machine cannot give this way
  } cases[] = {
      {"a loop", [&] {
         EXPECT_EQ(::symlink((mDir / "loop-b").c_str(), (mDir / "loop-a").c_str()), 0);
         EXPECT_EQ(::symlink((mDir / "loop-a").c_str(), (mDir / "loop-b").c_str()), 0);
         return mDir / "loop-a";
       }, loop, "", ""},
      {"41 links to the players' file", [&] { return chain("far", 41, players); }, loop, "", ""},
      {"a folder that loops", [&] {
         EXPECT_EQ(::symlink((mDir / "dir-b").c_str(), (mDir / "dir-a").c_str()), 0);
         EXPECT_EQ(::symlink((mDir / "dir-a").c_str(), (mDir / "dir-b").c_str()), 0);
         return mDir / "dir-a/run.dmo";
       }, mDir / "dir-a: " + loop, "", ""},
      {"40 links to a demo", [&] {
         WriteFile(mDir / "old.dmo", oldDemo);
         return chain("near", 40, mDir / "old.dmo");
       }, "", mDir / "old.dmo", ""},
      {"another user's link in a sticky folder, protected", [&] {
         WriteFile(mDir / "old.dmo", oldDemo);
         return othersLink(mDir / "old.dmo");
       }, "Permission denied", "",
       !root ? "only root can give a link to another user"
       : protectedLinks != "1" ? "fs.protected_symlinks is " + protectedLinks + " here, not 1" : ""},
      {"another user's link in a sticky folder, unprotected", [&] {
         WriteFile(mDir / "old.dmo", oldDemo);
         return othersLink(mDir / "old.dmo");
       }, "", mDir / "old.dmo",
       !root ? "only root can give a link to another user"
       : protectedLinks != "0" ? "fs.protected_symlinks is " + protectedLinks + " here, not 0" : ""},
      {"a link at the temporary file's name", [&] {
         const std::string tmp = data + "run.dmo.tmp" + std::to_string(::getpid());
         EXPECT_EQ(::symlink(players.c_str(), tmp.c_str()), 0);
         return data + "run.dmo";
       }, "", data + "run.dmo", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    if (!c.unlessSetUp.empty()) {
      std::printf("Not tried here, %s: %s.\n", c.way, c.unlessSetUp.c_str());
      continue;
    }
    const std::string asked = c.make();
    if (c.why.empty()) {
      // At its limit on links the system refuses now and then (a lookup it
      // starts again counts the links twice): a way it must follow is
      // asked again after a refusal.
      for (int again = 0; again < 20; ++again) {
        mStartMayBeRefused = again < 19;
        Run(false, 0, {Msg(100, WM_CLOSE)}, asked);
        if (mExitCodeAfterRun == 0) break;
      }
      mStartMayBeRefused = false;
      EXPECT_EQ(mExitCodeAfterRun, 0);
      std::vector<uint8_t> saved;
      std::string error;
      EXPECT_TRUE(ReadDemoFileBytes(c.recordedTo, saved, error)) << error;
      EXPECT_NE(saved, demoBytes);
    } else {
      ExpectRecordingRefused(players, asked, c.why);
    }
    EXPECT_EQ(ReadFile(players), "players");
    DeleteTree(mDir / "shared");
    for (const char* name : {"loop-a", "loop-b", "dir-a", "dir-b", "old.dmo"}) std::remove((mDir / name).c_str());
    for (int i = 1; i <= 41; ++i) {
      std::remove((mDir / ("far" + std::to_string(i))).c_str());
      std::remove((mDir / ("near" + std::to_string(i))).c_str());
    }
  }
  EXPECT_EQ(Fs::FindFiles(data + "*.tmp*").size(), 1u) << "only the link planted";
}

// What stands at a name, as a test reads it back: a link and where it
// points, or a file and its bytes.
std::string WhatIsAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  if (!S_ISLNK(st.st_mode)) return "a file holding " + ReadFile(path);
  char to[4096];
  const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
  return "a link to " + std::string(to, n > 0 ? static_cast<size_t>(n) : 0);
}

// A link to nothing is judged where it leads, as a write through it would
// go: to where the players' file will be, it is the players' file; into a
// folder not there, it can never be written; else the demo is made there.
TEST_F(DemoSessionTest, ALinkToNothingIsJudgedWhereItLeads) {
  const std::string data = Fs::UserDataFolder("TestCo", "PlixTest");
  MkDir(data);
  const std::string players = data + "players.bin";  // not there yet
  const struct {
    std::string to;
    std::string why;  // empty: recorded there
  } cases[] = {
      {players, "it is the players' file, " + players},
      {mDir / "gone/run.dmo", "the folder " + mDir / "gone" + " does not exist"},
      {mDir / "new.dmo", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const std::string link = mDir / "link.dmo";
    std::remove(link.c_str());
    ASSERT_EQ(::symlink(c.to.c_str(), link.c_str()), 0);
    if (c.why.empty()) {
      Run(false, 0, {Msg(100, WM_CLOSE)}, link);
      EXPECT_EQ(mExitCodeAfterRun, 0);
      std::vector<uint8_t> saved;
      std::string error;
      EXPECT_TRUE(ReadDemoFileBytes(c.to, saved, error)) << error;
      EXPECT_EQ(WhatIsAt(link), "a link to " + c.to);
      continue;
    }
    ExpectRecordingRefused(players, link, c.why);
    EXPECT_FALSE(Fs::Exists(c.to));
  }
}

// A file that appears under the demo's name while it is recorded is not
// replaced unless it is a demo or empty: the recording is kept under a free
// name beside it (not one a link to nothing holds), and the player is told
// where and why. A link that came is kept as well when the system will not
// follow it, when it leads to a folder not there, or to the players' file.
TEST_F(DemoSessionTest, AFileMadeWhileRecordingIsKeptAndTheDemoSavedBesideIt) {
  const std::vector<uint8_t> demoBytes = SerializeDemoFile(DemoFile());
  const std::string oldDemo(demoBytes.begin(), demoBytes.end());
  mPlayersFile = mDir / "players.bin";
  WriteFile(mPlayersFile, "players");
  WriteFile(mDir / "take-2.dmo", "taken\n");
  ASSERT_EQ(::symlink("elsewhere.dmo", (mDir / "take-3.dmo").c_str()), 0);
  const std::string file = mDir / "take.dmo";
  const std::string onlyThose = "it is neither a demo nor empty, and only those are replaced";
  const struct {
    const char* what;
    std::function<void()> make;  // what appears during the recording
    std::string why;             // empty: the recording replaces it
  } cases[] = {
      {"notes", [&] { WriteFile(file, "my notes\n"); }, onlyThose},
      {"a demo", [&] { WriteFile(file, oldDemo); }, ""},
      {"an empty file", [&] { WriteFile(file, ""); }, ""},
      {"a link to nothing in a folder not there",
       [&] { EXPECT_EQ(::symlink((mDir / "l/d.dmo").c_str(), file.c_str()), 0); },
       "the folder " + mDir / "l" + " does not exist"},
      {"a loop", [&] { EXPECT_EQ(::symlink("take.dmo", file.c_str()), 0); }, "Too many levels of symbolic links"},
      {"a link to the players' file", [&] { EXPECT_EQ(::symlink(mPlayersFile.c_str(), file.c_str()), 0); },
       "it is the players' file, " + mPlayersFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> told;
    std::string made;
    std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                    [&](const std::string& line) { told.push_back(line); }};
    Run(false, 0,
        {{100,
          [&] {
            c.make();
            made = WhatIsAt(file);
            return true;
          }},
         Msg(200, WM_CLOSE)},
        file);
    sink.reset();
    std::vector<uint8_t> saved;
    std::string error;
    if (c.why.empty()) {
      EXPECT_EQ(mExitCodeAfterRun, 0);
      EXPECT_TRUE(told.empty());
      EXPECT_TRUE(ReadDemoFileBytes(file, saved, error)) << error;
      EXPECT_EQ(mDemoFileAfterRun, file);
      Fs::DeleteFile(file);
      continue;
    }
    const std::string keptAs = mDir / "take-4.dmo";
    EXPECT_EQ(mExitCodeAfterRun, 1);
    EXPECT_EQ(WhatIsAt(file), made);
    EXPECT_EQ(ReadFile(mDir / "take-2.dmo"), "taken\n");
    EXPECT_EQ(WhatIsAt(mDir / "take-3.dmo"), "a link to elsewhere.dmo");
    EXPECT_FALSE(Fs::Exists(mDir / "elsewhere.dmo"));
    EXPECT_EQ(ReadFile(mPlayersFile), "players");
    EXPECT_TRUE(ReadDemoFileBytes(keptAs, saved, error)) << error;
    // Where the recording now is, for a crash report to attach.
    EXPECT_EQ(mDemoFileAfterRun, keptAs);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "The demo was not saved as " + file + ": " + c.why + "; it was saved as " + keptAs + ".");
    Fs::DeleteFile(file);
    Fs::DeleteFile(keptAs);
  }
}

// The value of a setting under /proc/sys, for the scope of the object
// (restored after); Set() says why not where it cannot be had.
class ScopedSysctl {
public:
  explicit ScopedSysctl(std::string path) : mPath(std::move(path)) {
    mOld = ReadFile(mPath);
    mOld = mOld.substr(0, mOld.find('\n'));
  }
  ~ScopedSysctl() {
    if (mChanged) Write(mOld);
  }
  std::string Set(const std::string& value) {
    if (mOld.empty()) return mPath + " cannot be read here";
    if (value == mOld) return "";
    if (::geteuid() != 0) return "only root can set " + mPath + " (it is " + mOld + ")";
    if (!Write(value)) return mPath + " cannot be written here (it is " + mOld + ")";
    mChanged = true;
    return "";
  }

private:
  bool Write(const std::string& value) {
    FILE* f = std::fopen(mPath.c_str(), "w");
    if (!f) return false;
    const bool written = std::fputs(value.c_str(), f) >= 0;
    return std::fclose(f) == 0 && written;
  }
  std::string mPath, mOld;
  bool mChanged = false;
};

// Another user's file at the demo's name in a shared folder, there before
// the start or made during play, is not the player's to replace, whether
// the system would let it (a folder a group shares) or not (a sticky
// folder, /tmp's kind): the recording is saved beside it, the player told
// where and why, exit code 1, and their file kept as it was. Names planted
// where an earlier build put its temporary files take nothing: the
// recording is saved under its name. So at every level of the system's
// protection of such files.
TEST_F(DemoSessionTest, ADemoWhoseNameAnotherUserHoldsIsSavedBeside) {
  const std::vector<uint8_t> demoBytes = SerializeDemoFile(DemoFile());
  const std::string oldDemo(demoBytes.begin(), demoBytes.end());
  const bool root = ::geteuid() == 0;
  const std::string shared = mDir / "shared", file = shared + "/x.dmo", beside = shared + "/x-2.dmo";
  auto theirs = [](const std::string& path, const std::string& bytes) {
    WriteFile(path, bytes);
    EXPECT_EQ(::chown(path.c_str(), 4321, 4321), 0) << path;
  };
  const std::string tmp = file + ".tmp" + std::to_string(::getpid());
  const struct {
    const char* what;
    bool duringPlay;
    std::function<void()> plant;
    bool savedBeside;
    bool onlyRoot;  // another user's file only root can give
  } planted[] = {
      {"another user's empty file", false, [&] { theirs(file, ""); }, true, true},
      {"another user's demo", false, [&] { theirs(file, oldDemo); }, true, true},
      {"another user's demo made during play", true, [&] { theirs(file, oldDemo); }, true, true},
      {"every temporary name an earlier build would take", false,
       [&] {
         WriteFile(tmp, "planted");
         for (int n = 2; n <= 999; ++n) WriteFile(tmp + "." + std::to_string(n), "planted");
       },
       false, false},
  };
  const struct {
    const char* what;
    mode_t mode;
  } folders[] = {{"a sticky folder", 01777}, {"a folder a group shares", 02775}};
  for (const char* level : {"0", "1", "2"}) {
    ScopedSysctl protection("/proc/sys/fs/protected_regular");
    if (const std::string why = protection.Set(level); !why.empty()) {
      std::printf("Not tried here at fs.protected_regular %s: %s.\n", level, why.c_str());
      continue;
    }
    for (const auto& folder : folders)
    for (const auto& p : planted) {
      SCOPED_TRACE(std::string(p.what) + " in " + folder.what + ", fs.protected_regular " + level);
      if (p.onlyRoot && !root) {
        std::printf("Not tried here, %s: only root can give a file to another user.\n", p.what);
        continue;
      }
      DeleteTree(shared);
      MkDir(shared);
      ASSERT_EQ(::chmod(shared.c_str(), folder.mode), 0);
      // Root acts as a user does there: it may not replace others' names.
      if (root) {
        ASSERT_EQ(::chown(shared.c_str(), 4322, 4322), 0);
      }
      const ScopedWithoutCapability user(CAP_FOWNER);
      if (!p.duringPlay) p.plant();
      const std::string before = WhatIsAt(file);
      std::vector<std::string> told;
      std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                      [&](const std::string& line) { told.push_back(line); }};
      Run(false, 0,
          {{100,
            [&] {
              if (p.duringPlay) p.plant();
              return true;
            }},
           Msg(200, WM_CLOSE)},
          file);
      sink.reset();
      std::vector<uint8_t> saved;
      std::string error;
      if (!p.savedBeside) {
        EXPECT_EQ(mExitCodeAfterRun, 0);
        EXPECT_TRUE(told.empty()) << told[0];
        EXPECT_TRUE(ReadDemoFileBytes(file, saved, error)) << error;
        EXPECT_EQ(ReadFile(tmp + ".999"), "planted");
        EXPECT_EQ(Fs::FindFiles(shared + "/*").size(), 2u + 1u + 999u);
        continue;
      }
      EXPECT_EQ(mExitCodeAfterRun, 1);
      EXPECT_EQ(WhatIsAt(file), p.duringPlay ? "a file holding " + oldDemo : before);
      struct stat st {};
      EXPECT_EQ(::stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, 4321u);
      EXPECT_TRUE(ReadDemoFileBytes(beside, saved, error)) << error;
      EXPECT_NE(saved, demoBytes);
      EXPECT_EQ(mDemoFileAfterRun, beside);
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].rfind("The demo was not saved as " + file + ": ", 0), 0u) << told[0];
      EXPECT_NE(told[0].find("it belongs to user 4321, not to this user; it was saved as " + beside + "."),
                std::string::npos)
          << told[0];
      // Nothing else left there.
      EXPECT_EQ(Fs::FindFiles(shared + "/*").size(), 4u);
    }
  }
  DeleteTree(shared);
}

// A damaged demo can never keep the program from ending. The playback runs
// on a thread of its own with a generous bound, so that a soft lock fails
// the test instead of hanging it.
class DamagedDemoTest : public DemoSessionTest {
protected:
  ~DamagedDemoTest() override {
    mLoaderRelease = true;
    EndRun();
  }

  // Plays `records` (the demo claims `length` updates) with the loading
  // thread held until the end, or not started at all; `whenWaiting` is
  // queued once the playback waits for the loading its records say is
  // done. False when the playback could not start.
  bool Play(const Buffer& records, uint32_t length, bool startLoader, UINT whenWaiting,
            const std::function<void()>& beforeStart = {}) {
    mLoaderRelease = false;
    mBackend2 = std::make_unique<ScriptedBackend>();
    mBackend2->mFocusNewWindows = true;
    mScope = std::make_unique<ScopedWindowBackend>(*mBackend2);
    auto& app = Make<HeldLoaderApp>();
    app.mRelease = &mLoaderRelease;
    app.SetLoaderStartsWithLoop(startLoader);
    DemoFile file;
    file.mVersionText = app.ProductVersion();
    file.mLength = length;
    file.mRecords.assign(records.GetDataPtr(), records.GetDataPtr() + records.GetDataLen());
    const std::vector<uint8_t> bytes = SerializeDemoFile(file);
    WriteFile(mDir / "damaged.dmo", std::string(bytes.begin(), bytes.end()));
    SetCommandLineText("app -play \"-demofile=" + (mDir / "damaged.dmo") + "\"");
    if (InitApp() != -1) return false;
    mBackend2->mClock = &mClock;
    mBackend2->mStart = mClock.Milliseconds();
    // Queued once the playback has held its updates for some ticks: by
    // then the loop owes updates it cannot run, and only a loop that still
    // goes back to the message pump ever gets here.
    if (whenWaiting != 0)
      mBackend2->mScript = {{0, [this, whenWaiting, heldSince = std::optional<uint32_t>()]() mutable {
                               if (!mApp->mDemoLoadingSeen || mApp->mLoadingHookDone) return false;
                               const uint32_t now = mClock.Milliseconds();
                               if (!heldSince) heldSince = now;
                               if (now - *heldSince < 5u * static_cast<uint32_t>(mApp->mTickMs)) return false;
                               mBackend2->Queue(whenWaiting, 1, 0, mApp->MainWindow());
                               return true;
                             }}};
    if (beforeStart) beforeStart();
    std::mutex lock;
    std::condition_variable changed;
    bool ended = false;
    // Time passes as it does for the game, whatever the loop does.
    std::thread watchdog([&] {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      std::unique_lock<std::mutex> hold(lock);
      while (!changed.wait_for(hold, std::chrono::milliseconds(1), [&] { return ended; })) {
        mClock.Advance(1);
        if (std::chrono::steady_clock::now() < limit) continue;
        std::fprintf(stderr, "The playback of a damaged demo never ended.\n");
        std::abort();
      }
    });
    app.Start();
    {
      std::lock_guard<std::mutex> hold(lock);
      ended = true;
    }
    changed.notify_all();
    watchdog.join();
    mLoaderRelease = true;
    return true;
  }

  class HeldLoaderApp : public SessionApp {
  public:
    void LoadOnThread() override {
      while (!*mRelease) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The end waits for the loading thread.
    void OnShutdown() override {
      *mRelease = true;
      SessionApp::OnShutdown();
    }
    std::atomic<bool>* mRelease = nullptr;
  };

  static void Record(Buffer& b, int delta, int type) {
    b.WriteBits(static_cast<uint32_t>(delta), 4);
    b.WriteBits(0, 1);
    b.WriteBits(static_cast<uint32_t>(type), 5);
  }

  std::atomic<bool> mLoaderRelease{false};
};

// While a playback holds its updates (its records say loading is done and
// the loading thread still works, or no loading ever comes), a close or the
// end of the session (the quit a SIGTERM becomes) still ends the program.
TEST_F(DamagedDemoTest, HeldUpdatesStillHearACloseOrTheSessionsEnd) {
  for (bool loading : {true, false})
    for (UINT message : {static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_ENDSESSION)}) {
      SCOPED_TRACE(std::to_string(loading) + " " + std::to_string(message));
      Buffer records;
      Record(records, 2, loading ? DEMO_LOADING_DONE : DEMO_FILLER);
      Record(records, 15, DEMO_FILLER);
      Record(records, 3, DEMO_CLOSE);
      // Without loading, the hand-over is waited for from the start.
      ASSERT_TRUE(Play(records, 20, loading, message, [&] { mApp->mDemoLoadingSeen = !loading; }));
      EXPECT_TRUE(mApp->IsShuttingDown());
      EXPECT_EQ(mApp->mTicksDone, loading ? 2 : 0);
      EndRun();
    }
}

// A loading-done record before loading has begun (a damaged record) is out
// of step: the player is told once, by the demo's name, and the playback
// goes on to the demo's close.
TEST_F(DamagedDemoTest, LoadingDoneBeforeLoadingBeganIsToldOnceAndPlayedPast) {
  Buffer records;
  Record(records, 2, DEMO_LOADING_DONE);
  Record(records, 3, DEMO_LOADING_DONE);
  Record(records, 15, DEMO_CLOSE);
  std::vector<std::string> told;
  std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                  [&](const std::string& line) { told.push_back(line); }};
  const bool ended = Play(records, 20, false, 0);
  sink.reset();
  ASSERT_TRUE(ended);
  EXPECT_EQ(mApp->mTicksDone, 20);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(mDir / "damaged.dmo"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("update 2"), std::string::npos) << told[0];
}

}  // namespace
}  // namespace Plix::Testing::demo_session_test
