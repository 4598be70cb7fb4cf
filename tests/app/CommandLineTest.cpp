#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/platform/CommandLine.h"
#include "framework/platform/DebugOutput.h"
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

// The program's arguments arrive whole: every character the shell passed
// (spaces, quotes, tabs) stays in its switch's value.
TEST_F(CommandLineTest, ArgumentsArriveWithEveryCharacter) {
  const struct {
    std::vector<const char*> argv;
    Pairs pairs;
  } cases[] = {
      {{"/opt/my games/zovad", "-demofile=my demo.dmo", "-play"}, {{"-demofile", "my demo.dmo"}, {"-play", ""}}},
      {{"app", "-demofile=a\"b.dmo"}, {{"-demofile", "a\"b.dmo"}}},
      {{"app", "-demofile=\"my demo\".dmo", "-play"}, {{"-demofile", "\"my demo\".dmo"}, {"-play", ""}}},
      {{"app", "-demofile=a b\"", "-record"}, {{"-demofile", "a b\""}, {"-record", ""}}},
      {{"app", "-demofile=\""}, {{"-demofile", "\""}}},
      {{"app", "-demofile=tab\there.dmo"}, {{"-demofile", "tab\there.dmo"}}},
      {{"/opt/\"q\" x/zovad", "-play"}, {{"-play", ""}}},
      {{"\"", "-play"}, {{"-play", ""}}},
      {{"", "-play"}, {{"-play", ""}}},
      {{"app", "", "-play"}, {{"-play", ""}}},
      {{"app", "-a=b=c"}, {{"-a", "b=c"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : c.argv[0]);
    auto& app = Make<PairApp>();
    SetCommandLineArgs(static_cast<int>(c.argv.size()), c.argv.data());
    app.ParseCommandLine();
    EXPECT_EQ(app.mPairs, c.pairs);
  }
  // A name with a quote is no switch's: refused, as written.
  auto& app = Make();
  const char* argv[] = {"app", "\"-play\""};
  SetCommandLineArgs(2, argv);
  mBackend.mBoxes.clear();
  EXPECT_EQ(ParseForExitCode(app), 1);
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  EXPECT_EQ(mBackend.mBoxes[0].text, L"Invalid command line parameter: \"-play\"");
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

  // Without a limit, 5.
  for (const char* line : {"app -recnum", "app -recnum=5"}) {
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

// Once the recording is saved, only the newest N numbered demos are left,
// however many there were; a renamed demo is the player's and stays.
TEST_F(NumberedDemoTest, ASavedRecordingLeavesTheNewestNumberedDemos) {
  const struct {
    const char* line;
    std::vector<std::string> files;
    const char* next;
    std::vector<std::string> left;
  } cases[] = {
      {"app -recnum=2",
       {"plixapp1.dmo", "plixapp2.dmo", "plixapp3.dmo", "plixapp5.dmo", "plixapp6.dmo"},
       "plixapp7.dmo",
       {"plixapp6.dmo", "plixapp7.dmo"}},
      {"app -recnum=1", {"plixapp1.dmo", "plixapp2.dmo", "plixapp3.dmo"}, "plixapp4.dmo", {"plixapp4.dmo"}},
      {"app -recnum",
       {"plixapp1.dmo", "plixapp2.dmo", "plixapp3.dmo", "plixapp4.dmo", "plixapp5.dmo", "plixapp6.dmo",
        "plixapp7.dmo"},
       "plixapp8.dmo",
       {"plixapp4.dmo", "plixapp5.dmo", "plixapp6.dmo", "plixapp7.dmo", "plixapp8.dmo"}},
      {"app -recnum=2",
       {"plixapp1-keep.dmo", "plixapp 5.dmo", "plixapp+5.dmo", "plixapp007.dmo", "plixapp0.dmo", "plixapp2.dmo",
        "plixapp3.dmo", "plixapp4.dmo"},
       "plixapp5.dmo",
       {"plixapp1-keep.dmo", "plixapp 5.dmo", "plixapp+5.dmo", "plixapp007.dmo", "plixapp0.dmo", "plixapp4.dmo",
        "plixapp5.dmo"}},
      {"app -recnum=3", {"plixapp1.dmo", "plixapp2.dmo"}, "plixapp3.dmo",
       {"plixapp1.dmo", "plixapp2.dmo", "plixapp3.dmo"}},
      // Copies named in another case hold their numbers, and stay.
      {"app -recnum=1", {"PLIXAPP3.DMO", "plixapp4.dmo", "PlixApp5.Dmo"}, "plixapp6.dmo",
       {"PLIXAPP3.DMO", "PlixApp5.Dmo", "plixapp6.dmo"}},
      {"app -recnum=2", {"plixapp1.dmo", "plixapp2.dmo", "PLIXAPP3.DMO", "plixapp4.dmo"}, "plixapp5.dmo",
       {"PLIXAPP3.DMO", "plixapp4.dmo", "plixapp5.dmo"}},
      // ... and count for none of the game's own, which stay to the limit.
      {"app -recnum=2", {"plixapp1.dmo", "plixapp2.dmo", "PLIXAPP3.DMO"}, "plixapp4.dmo",
       {"plixapp2.dmo", "PLIXAPP3.DMO", "plixapp4.dmo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    for (const std::string& name : c.files) TouchDemo(name);
    auto& app = Record(c.line);
    EXPECT_EQ(app.mDemoFilePath, mData + c.next);
    std::vector<std::string> left;
    for (const Fs::DirEntry& entry : Fs::FindFiles(mData + "*.dmo")) left.push_back(entry.name);
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = c.left;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    for (const std::string& name : left) Fs::DeleteFile(mData + name);
  }
}

// A new numbered recording never names a file that is there, and only the
// oldest numbered demo is ever removed: numbers past the int range count as
// they are, a number too large to read names no numbered demo, names match
// ignoring case as the files are opened, and the largest limit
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
      {"app -recnum=2147483647", {"plixapp1.dmo", "plixapp2.dmo"}, "plixapp3.dmo", nullptr},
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

// A limit is a count of demos: anything else is refused, named, before a
// file is touched; so is a count past the int range, never taken as its
// largest value.
TEST_F(NumberedDemoTest, ALimitThatIsNotACountIsRefused) {
  const struct {
    const char* value;
    int keeps;  // 0: refused
  } cases[] = {
      {"0", 0},          {"-2", 0},          {"abc", 0},        {"2x", 0},
      {"+3", 0},         {" 3", 0},          {"3.5", 0},        {"0x10", 0},
      {"2147483648", 0}, {"4294967298", 0},  {"99999999999999999999", 0},
      {"1", 1},          {"007", 7},         {"00000000000000000002", 2},        {"2147483647", 2147483647},
  };
  for (const auto& c : cases) {
    const std::string line = std::string("app \"-recnum=") + c.value + "\"";
    SCOPED_TRACE(line);
    TouchDemo("plixapp1.dmo");
    TouchDemo("plixapp2.dmo");
    auto& app = Make();
    SetCommandLineText(line);
    mBackend.mBoxes.clear();
    const int code = ParseForExitCode(app);
    if (c.keeps) {
      EXPECT_EQ(code, -1);
      EXPECT_TRUE(app.mDemoRecording);
      ASSERT_TRUE(app.WriteDemoFile());
      EXPECT_EQ(Fs::NumberedFiles(mData, "plixapp", ".dmo").size(), static_cast<size_t>(std::min(c.keeps, 3)));
      for (const char* name : {"plixapp1.dmo", "plixapp2.dmo", "plixapp3.dmo"}) Fs::DeleteFile(mData + name);
      continue;
    }
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(app.mDemoRecording);
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_EQ(mBackend.mBoxes[0].text, StringToWString("Invalid command line parameter: -recnum=" +
                                                       std::string(c.value) +
                                                       " (the number of demos to keep is a whole number "
                                                       "from 1 to 2147483647)"));
    EXPECT_TRUE(Fs::IsFile(mData + "plixapp1.dmo"));
    EXPECT_TRUE(Fs::IsFile(mData + "plixapp2.dmo"));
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
             AnswerTakenCalls(true);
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
  TouchDemo("plixapp4.dmo");
  TouchDemo("plixapp9.dmo");
  const struct {
    const char* line;
    const char* file;
  } cases[] = {{"app -playnum=1", "plixapp9.dmo"},           {"app -playnum=2", "plixapp8.dmo"},
               {"app -playnum=0", "plixapp9.dmo"},           {"app -playnum=-2147483648", "plixapp9.dmo"},
               {"app -playnum=6", "plixapp4.dmo"},           {"app -playnum=9", "plixapp1.dmo"}};
  for (const auto& c : cases) EXPECT_EQ(Parse(c.line).mDemoFilePath, mData + c.file) << c.line;
}

// A count that reaches back past the first number, or no numbered demo at
// all, names no demo: said so, exit 1, never a name no recording has.
TEST_F(NumberedDemoTest, NumberedPlaybackOfNoDemoIsRefused) {
  const std::string none = "There is no such demo: -playnum plays a numbered demo (plixapp1.dmo, plixapp2.dmo, "
                           "...) of " + mData + ", and there is none.";
  auto past = [&](const std::string& asked) {
    return "There is no such demo: " + asked + " counts back from plixapp9.dmo, the newest numbered demo in " +
           mData + ", to before plixapp1.dmo.";
  };
  const struct {
    const char* line;
    std::vector<std::string> files;
    std::string shown;
  } cases[] = {
      {"app -playnum", {}, none},
      {"app -playnum=5", {"plixapp.dmo", "plixapp007.dmo", "plixapp1-keep.dmo"}, none},
      {"app -playnum=10", {"plixapp4.dmo", "plixapp9.dmo"}, past("-playnum=10")},
      {"app -playnum=4294967298", {"plixapp9.dmo"}, past("-playnum=4294967298")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    for (const std::string& name : c.files) TouchDemo(name);
    auto& app = Make();
    SetCommandLineText(c.line);
    mBackend.mBoxes.clear();
    EXPECT_EQ(ParseForExitCode(app), 1);
    EXPECT_FALSE(app.mDemoPlaying);
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_EQ(mBackend.mBoxes[0].text, StringToWString(c.shown));
    for (const std::string& name : c.files) Fs::DeleteFile(mData + name);
  }
}

// "-debug" reads its value as PLIX_DEBUG is read: 0 is off, whatever was
// on before; anything else, or none, is on.
TEST_F(CommandLineTest, DebugOutputFollowsTheSwitchValue) {
  const struct {
    const char* line;
    bool before;
    bool after;
  } cases[] = {
      {"app -debug", false, true},   {"app -debug=1", false, true}, {"app -debug=yes", false, true},
      {"app -debug=0", true, false}, {"app -debug=0", false, false}, {"app -debug -debug=0", false, false},
      {"app -debug=0 -debug", false, true},
  };
  const bool was = DebugOutputToStderr();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SetDebugOutputToStderr(c.before);
    auto& app = Make();
    SetCommandLineText(c.line);
    EXPECT_EQ(ParseForExitCode(app), -1);
    EXPECT_EQ(DebugOutputToStderr(), c.after);
  }
  SetDebugOutputToStderr(was);
}

// Starts in the folder it is given, as the program does.
class StartFolderApp : public TestApp {
public:
  bool HandleChangeDir(const std::string& folder) override { return PlixAppBase::HandleChangeDir(folder); }
};

// A folder to start in that cannot be entered ends the start at once,
// naming it and why, before anything is looked for in the wrong folder.
TEST_F(CommandLineTest, AStartFolderThatCannotBeEnteredIsRefusedNamingIt) {
  WriteFile(mDir / "file", "x");
  const struct {
    std::string folder;
    const char* why;
  } cases[] = {
      {mDir / "nonexistent", "No such file or directory"},
      {mDir / "file", "Not a directory"},
      {mDir / "file/below", "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    auto& app = Make<StartFolderApp>();
    SetCommandLineText("app \"-changedir=" + c.folder + "\"");
    mBackend.mBoxes.clear();
    EXPECT_EQ(InitApp(), 1);
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_EQ(mBackend.mBoxes[0].text,
              StringToWString("The folder to start in, " + c.folder + ", cannot be entered: " + c.why + "."));
    app.StopDemo();
    mApp.reset();
  }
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

// The message names what the shell passed, in whatever letters: an unknown
// switch, and a value without a name.
TEST_F(CommandLineTest, ARefusedArgumentIsNamedAsTyped) {
  const struct {
    const char* line;
    std::wstring shown;
  } cases[] = {
      {"app -jos\xC3\xA9=1", L"-jos\u00E9"},
      {"app -\xD0\xB4\xD0\xB0", L"-\u0434\u0430"},
      {"app -\xE7\x8E\x8B", L"-\u738B"},
      {"app -caf\xE9", L"-caf\u00E9"},
      {"app =caf\xC3\xA9.dmo", L"=caf\u00E9.dmo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto& app = Make();
    SetCommandLineText(c.line);
    mBackend.mBoxes.clear();
    EXPECT_EQ(ParseForExitCode(app), 1);
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_EQ(mBackend.mBoxes[0].text, L"Invalid command line parameter: " + c.shown);
  }
}

}  // namespace
}  // namespace Plix::Testing::command_line_test
