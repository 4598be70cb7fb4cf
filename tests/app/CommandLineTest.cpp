#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/platform/CommandLine.h"
#include "framework/platform/EmulatedDisplay.h"
#include "framework/platform/Files.h"
#include "framework/platform/Instance.h"
#include "framework/util/Utilities.h"
#include "tests/app/AppTestSupport.h"

namespace Plix::Testing::command_line_test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Records the pairs instead of applying them.
class PairApp : public TestApp {
public:
  void ApplyCommandLineSwitch(const std::string& name, const std::string& value) override {
    mPairs.emplace_back(name, value);
  }
  Pairs mPairs;
};

class CommandLineTest : public AppFixture {
protected:
  CommandLineTest() { SetAppDataFolder("/home/p/.local/share/TestCo/PlixTest/"); }
  void Touch(const std::string& name) { WriteFile(mDir / name, "x"); }
};

// Parses the command line set; the exit code it ended the program with, or
// -1 when it went on.
int ParseForExitCode(TestApp& app) {
  try {
    app.ParseCommandLine();
  } catch (const ExitCalled& e) {
    return e.code;
  }
  return -1;
}

TEST_F(CommandLineTest, CutsTheLineIntoPairsAsTheOriginalParser) {
  const struct {
    const char* line;
    Pairs pairs;
  } cases[] = {
      {"app", {}},
      {"\"C:\\Program Files\\app.exe\" -play", {{"-play", ""}}},
      {"\"unterminated -play", {}},
      {"app -demofile=\"my demo.dmo\" -play", {{"-demofile", "my demo.dmo"}, {"-play", ""}}},
      {"app \"-demofile=my demo.dmo\"", {{"-demofile", "my demo.dmo"}}},
      {"app -recnum=3  -screensaver", {{"-recnum", "3"}, {"-screensaver", ""}}},
      {"app -demofile d.dmo", {{"-demofile", ""}, {"d.dmo", ""}}},
      // Only the first '=' parts the name from the value.
      {"app -a=b=c", {{"-a", "b=c"}}},
      {"app -demofile=/x/a=b.dmo -play", {{"-demofile", "/x/a=b.dmo"}, {"-play", ""}}},
      {"app \"-demofile=/my x/=.dmo\"", {{"-demofile", "/my x/=.dmo"}}},
      {"app -a= -play", {{"-a", ""}, {"-play", ""}}},
      {"app\t-play", {}},
  };
  for (const auto& c : cases) {
    auto& app = Make<PairApp>();
    SetCommandLineText(c.line);
    app.ParseCommandLine();
    EXPECT_EQ(app.mPairs, c.pairs) << c.line;
    EXPECT_TRUE(app.mCommandLineDone) << c.line;
  }
}

// An argument with a value and no name belongs to no switch: refused,
// named, before any switch behind it takes effect.
TEST_F(CommandLineTest, AValueWithoutANameIsRefusedNamingIt) {
  const struct {
    const char* line;
    const wchar_t* shown;
  } cases[] = {
      {"app = -bogus", L"="},
      {"app =x -play", L"=x"},
      {"app -record \"=my demo.dmo\" -play", L"=my demo.dmo"},
      {"app == -play", L"=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto& app = Make<PairApp>();
    SetCommandLineText(c.line);
    mBackend.mBoxes.clear();
    const int code = ParseForExitCode(app);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_EQ(mBackend.mBoxes[0].text, std::wstring(L"Invalid command line parameter: ") + c.shown);
    for (const auto& pair : app.mPairs) EXPECT_NE(pair.first, "-play");
  }
}

TEST_F(CommandLineTest, ArgumentsWithSpacesSurviveTheRoundTrip) {
  auto& app = Make<PairApp>();
  const char* argv[] = {"/opt/my games/zovad", "-demofile=my demo.dmo", "-play"};
  SetCommandLineArgs(3, argv);
  app.ParseCommandLine();
  EXPECT_EQ(app.mPairs, (Pairs{{"-demofile", "my demo.dmo"}, {"-play", ""}}));
}

TEST_F(CommandLineTest, SwitchesApplyInOrder) {
  const std::string data = "/home/p/.local/share/TestCo/PlixTest/";
  const struct {
    const char* line;
    bool playing;
    bool recording;
    std::string demoFile;
  } cases[] = {
      {"app -record -play", true, false, "plixapp.dmo"},
      {"app -play -record", false, true, "plixapp.dmo"},
      {"app -demofile=\"my demo.dmo\" -play", true, false, data + "my demo.dmo"},
      {"app -demofile=C:\\d.dmo", false, false, "C:\\d.dmo"},
      {"app -demofile=..\\d.dmo", false, false, "..\\d.dmo"},
      {"app -demofile=/tmp/d.dmo", false, false, "/tmp/d.dmo"},
      {"app -recnum=2 -demofile=x.dmo", false, true, data + "x.dmo"},
  };
  for (const auto& c : cases) {
    auto& app = Make();
    SetCommandLineText(c.line);
    app.ParseCommandLine();
    EXPECT_EQ(app.mDemoPlaying, c.playing) << c.line;
    EXPECT_EQ(app.mDemoRecording, c.recording) << c.line;
    EXPECT_EQ(app.mDemoFilePath, c.demoFile) << c.line;
  }
  auto& app = Make();
  SetCommandLineText("app -screensaver -changedir=\"/srv/my game\"");
  app.ParseCommandLine();
  EXPECT_TRUE(app.mScreenSaverMode);
  EXPECT_EQ(app.StartFolder(), "/srv/my game");
}

// Numbered demos are scanned, deleted, recorded and played in the
// application-data folder, whatever the working directory.
class NumberedDemoTest : public CommandLineTest {
protected:
  NumberedDemoTest() {
    Fs::MakeDirectory(mData);
    SetAppDataFolder(mData);
    Touch("plixapp5.dmo");  // in the working directory: never seen
  }
  void TouchDemo(const std::string& name) { WriteFile(mData + name, "x"); }
  TestApp& Parse(const std::string& line) {
    auto& app = Make();
    SetCommandLineText(line);
    app.ParseCommandLine();
    return app;
  }
  // Parsed, and the recording saved at once.
  TestApp& Record(const std::string& line) {
    auto& app = Parse(line);
    EXPECT_TRUE(app.WriteDemoFile()) << line;
    return app;
  }
  const std::string mData = mDir / "appdata/";
};

TEST_F(NumberedDemoTest, NumberedRecordingKeepsTheNewestFiles) {
  for (const char* name : {"plixapp1.dmo", "plixapp2.dmo", "plixapp7.dmo", "other3.dmo", "plixappX.dmo"})
    TouchDemo(name);
  auto& app = Make();
  SetCommandLineText("app -recnum=3");
  app.ParseCommandLine();
  EXPECT_TRUE(app.mDemoRecording);
  EXPECT_EQ(app.mDemoFilePath, mData + "plixapp8.dmo");
  // Nothing goes before the new recording is there.
  EXPECT_TRUE(Fs::Exists(mData + "plixapp1.dmo"));
  ASSERT_TRUE(app.WriteDemoFile());
  EXPECT_FALSE(Fs::Exists(mData + "plixapp1.dmo"));
  EXPECT_TRUE(Fs::Exists(mData + "plixapp2.dmo"));
  EXPECT_TRUE(Fs::Exists(mData + "plixapp8.dmo"));
  // Saved again (a crash report saves it before the end): room was made once.
  ASSERT_TRUE(app.WriteDemoFile());
  EXPECT_TRUE(Fs::Exists(mData + "plixapp2.dmo"));
  Fs::DeleteFile(mData + "plixapp8.dmo");

  // Two files left: with the new one at the limit, nothing more goes.
  Fs::DeleteFile(Record("app -recnum=3").mDemoFilePath);
  EXPECT_TRUE(Fs::Exists(mData + "plixapp2.dmo"));

  // A limit of 0, below 0 or not a number is 5.
  for (const char* line : {"app -recnum=0", "app -recnum=-2", "app -recnum=abc"}) {
    TouchDemo("plixapp1.dmo");
    Fs::DeleteFile(Record(line).mDemoFilePath);
    EXPECT_TRUE(Fs::Exists(mData + "plixapp1.dmo")) << line;
  }
  EXPECT_TRUE(Fs::Exists(mDir / "plixapp5.dmo"));

  // Another file named after the number: the numbered one was not recorded.
  for (const char* line : {"app -recnum=1 -demofile=other.dmo", "app -recnum=1 -play"}) {
    auto& other = Parse(line);
    if (other.mDemoRecording) {
      EXPECT_TRUE(other.WriteDemoFile()) << line;
    }
    EXPECT_TRUE(Fs::Exists(mData + "plixapp1.dmo")) << line;
  }

  // The highest number there is: the next one is counted in 64 bits.
  TouchDemo("plixapp2147483647.dmo");
  EXPECT_EQ(Parse("app -recnum").mDemoFilePath, mData + "plixapp2147483648.dmo");
}

// A new numbered recording never names a file that is there, and only the
// oldest numbered demo is ever removed: numbers past the int range count as
// they are, a number too large to read names no numbered demo, names match
// ignoring case as the files are opened, and a limit too large for an int
// keeps every file.
TEST_F(NumberedDemoTest, TheNextRecordingNeverTakesTheNameOfAFileThatIsThere) {
  const struct {
    const char* line;
    std::vector<std::string> files;
    const char* next;     // null: refused
    const char* deleted;  // null: none
  } cases[] = {
      {"app -recnum=5", {"plixapp2147483647.dmo", "plixapp2147483648.dmo"}, "plixapp2147483649.dmo", nullptr},
      {"app -recnum=3", {"plixapp5.dmo", "plixapp6.dmo", "plixapp2147483648.dmo"}, "plixapp2147483649.dmo",
       "plixapp5.dmo"},
      {"app -recnum=3", {"plixapp4294967297.dmo", "plixapp3.dmo", "plixapp5.dmo"}, "plixapp4294967298.dmo",
       "plixapp3.dmo"},
      {"app -recnum=2", {"plixapp7.dmo", "plixapp99999999999999999999.dmo"}, "plixapp8.dmo", nullptr},
      {"app -recnum=5", {"plixapp7.dmo", "PlixApp8.DMO"}, "plixapp9.dmo", nullptr},
      {"app -recnum=4294967298", {"plixapp1.dmo", "plixapp2.dmo"}, "plixapp3.dmo", nullptr},
      {"app -recnum=99999999999999999999", {"plixapp1.dmo", "plixapp2.dmo"}, "plixapp3.dmo", nullptr},
      // The next number would not fit.
      {"app -recnum=2", {"plixapp4.dmo", "plixapp9223372036854775807.dmo"}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + (" with " + c.files.back()));
    for (const std::string& name : c.files) TouchDemo(name);
    auto& app = Make();
    SetCommandLineText(c.line);
    mBackend.mBoxes.clear();
    const int code = ParseForExitCode(app);
    if (c.next) {
      EXPECT_EQ(code, -1);
      EXPECT_TRUE(app.mDemoRecording);
      EXPECT_EQ(app.mDemoFilePath, mData + c.next);
      EXPECT_EQ(Fs::FindFiles(mData + c.next).size(), 0u);
      for (const std::string& name : c.files) EXPECT_TRUE(Fs::IsFile(mData + name)) << name << " before the save";
      EXPECT_TRUE(app.WriteDemoFile());
      EXPECT_TRUE(Fs::DeleteFile(mData + c.next));
    } else {
      EXPECT_EQ(code, 1);
      EXPECT_FALSE(app.mDemoRecording);
      ASSERT_EQ(mBackend.mBoxes.size(), 1u);
      EXPECT_EQ(mBackend.mBoxes[0].text,
                StringToWString("No new numbered demo can be recorded in " + mData +
                                ": plixapp9223372036854775807.dmo has the highest number there can be."));
    }
    for (const std::string& name : c.files) {
      EXPECT_EQ(Fs::IsFile(mData + name), !(c.deleted && name == c.deleted)) << name;
      Fs::DeleteFile(mData + name);
    }
  }
}

// A start that records nothing removes no kept demo: a switch refused
// after "-recnum", the game already running (this start only brings it
// forward), no display, a recording that cannot be saved.
TEST_F(CommandLineTest, AStartThatRecordsNothingKeepsEveryNumberedDemo) {
  const std::string data = Fs::UserDataFolder("TestCo", "PlixTest");
  HANDLE running = nullptr;
  // The running game takes a second start's call, as its message pump would.
  std::atomic<bool> answering{false};
  std::thread answerer;
  const struct {
    const char* name;
    const char* line;
    std::function<void()> before;
    int code;  // -1: started, then ended with the demo's folder spoilt
  } cases[] = {
      {"a switch refused after it", "app -recnum=3 -bogus", [] {}, 1},
      {"the game already running", "app -recnum=3",
       [&] {
         running = CreateMutexW(L"PlixTestMutex", true, {data});
         answering = true;
         answerer = std::thread([&] {
           while (answering) {
             PollInstanceBroadcasts();
             std::this_thread::sleep_for(std::chrono::milliseconds(1));
           }
         });
       },
       0},
      {"no display", "app -recnum=3",
       [] { EmulatedDisplay::Get().FailNext(DDOp::CreateSurface, DDERR_OUTOFMEMORY, -1); }, 1},
      {"a recording that cannot be saved", "app -recnum=3", [] {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fs::MakeDirectory(mDir / "data");
    Fs::MakeDirectory(mDir / "data/TestCo");
    Fs::MakeDirectory(data);
    for (const char* name : {"plixapp1.dmo", "plixapp2.dmo", "plixapp3.dmo"}) WriteFile(data + name, "x");
    auto& app = Make();
    SetCommandLineText(c.line);
    c.before();
    const int code = InitApp();
    EmulatedDisplay::Get().ClearFaults();
    EXPECT_EQ(code, c.code);
    if (code == -1) {
      // Its place taken by a folder: the recording is lost.
      ASSERT_EQ(app.mDemoFilePath, data + "plixapp4.dmo");
      MkDir(app.mDemoFilePath);
      app.Shutdown();
    } else {
      // Exit ends the process there: nothing after it runs.
      app.StopDemo();
    }
    mApp.reset();
    answering = false;
    if (answerer.joinable()) answerer.join();
    if (running) CloseHandle(running);
    running = nullptr;
    for (const char* name : {"plixapp1.dmo", "plixapp2.dmo", "plixapp3.dmo"})
      EXPECT_TRUE(Fs::IsFile(data + name)) << name;
    DeleteTree(mDir / "data");
  }
}

TEST_F(NumberedDemoTest, NumberedPlaybackCountsBackByNumber) {
  auto& none = Make();
  SetCommandLineText("app -playnum");
  none.ParseCommandLine();
  EXPECT_TRUE(none.mDemoPlaying);
  EXPECT_EQ(none.mDemoFilePath, mData + "plixapp0.dmo");

  TouchDemo("plixapp4.dmo");
  TouchDemo("plixapp9.dmo");
  const struct {
    const char* line;
    const char* file;
  } cases[] = {{"app -playnum=1", "plixapp9.dmo"}, {"app -playnum=2", "plixapp8.dmo"}, {"app -playnum=0", "plixapp9.dmo"},
               {"app -playnum=-2147483648", "plixapp9.dmo"},
               // Further back than an int counts: no demo there, never the
               // wrapped count's.
               {"app -playnum=4294967298", "plixapp-2147483637.dmo"}};
  for (const auto& c : cases) EXPECT_EQ(Parse(c.line).mDemoFilePath, mData + c.file) << c.line;
}

TEST_F(CommandLineTest, AnUnknownSwitchShowsTheMessageAndEndsWithAnErrorCode) {
  auto& app = Make();
  SetCommandLineText("app -bogus=1 -play");
  const int code = ParseForExitCode(app);
  EXPECT_EQ(code, 1);
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  EXPECT_EQ(mBackend.mBoxes[0].text, L"Invalid command line parameter: -bogus");
  EXPECT_EQ(mBackend.mBoxes[0].caption, L"FATAL ERROR");
  EXPECT_EQ(mBackend.mBoxes[0].flags, MB_ICONERROR);
  EXPECT_FALSE(app.mDemoPlaying);
  // Switch names are case-sensitive.
  auto& other = Make();
  SetCommandLineText("app -PLAY");
  EXPECT_THROW(other.ParseCommandLine(), ExitCalled);
  auto& help = Make();
  SetCommandLineText("app --help");
  EXPECT_EQ(ParseForExitCode(help), 1);
}

}  // namespace
}  // namespace Plix::Testing::command_line_test
