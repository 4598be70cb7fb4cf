#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/Buffer.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/platform/Clock.h"
#include "framework/platform/CommandLine.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/EmulatedDisplay.h"
#include "framework/platform/FakeWindowBackend.h"
#include "framework/platform/Files.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Instance.h"
#include "framework/platform/Registry.h"
#include "framework/platform/Utf8.h"
#include "framework/platform/WindowSystem.h"
#include "framework/resources/PakInterface.h"
#include "framework/sound/MusicInterface.h"
#include "framework/sound/SoundManager.h"
#include "framework/util/Utilities.h"
#include "framework/widget/Dialog.h"
#include "framework/widget/WidgetManager.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/ChildTask.h"
#include "tools/paktool/PakWriter.h"

namespace Plix::Testing::app_services_test {
namespace {

// Remembers the volumes it was given.
class VolumeMusic : public MusicInterface {
public:
  std::vector<double> mVolumes;
  void SetVolume(double volume) override { mVolumes.push_back(volume); }
};

class VolumeApp : public TestApp {
public:
  VolumeMusic* mMusic = nullptr;
  MusicInterface* CreateMusicInterface(HWND) override { return mMusic = new VolumeMusic(); }
};

class AppServicesTest : public AppFixture {
protected:
  // A second start, with SecondStart's arguments `args`, ends with 0 and
  // brings `first` to the front.
  void ExpectASecondStartRaises(TestApp& first, const std::vector<std::string>& args = {});
};

TEST_F(AppServicesTest, MutesNestAndNeverChangeTheStoredVolumes) {
  auto& app = Make<VolumeApp>();
  ASSERT_EQ(InitApp(), -1);
  app.mMusic->mVolumes.clear();
  app.Mute(false);
  app.Mute(true);
  EXPECT_TRUE(app.IsMuted());
  app.Unmute(true);
  EXPECT_TRUE(app.IsMuted());  // one mute still in force
  app.SetMusicVolume(0.3);
  EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.3);
  EXPECT_EQ(app.mMusic->mVolumes.back(), 0.0);
  app.Unmute(false);
  EXPECT_FALSE(app.IsMuted());
  EXPECT_EQ(app.mMusic->mVolumes.back(), 0.3);
  // More unmutes than mutes: the count stays at 0 but the volumes are
  // applied again.
  const size_t calls = app.mMusic->mVolumes.size();
  app.Unmute(true);
  EXPECT_EQ(app.mMuteDepth, 0);
  EXPECT_EQ(app.mFocusMuteCount, 0);
  EXPECT_EQ(app.mMusic->mVolumes.size(), calls + 1);
  // Only the player's own mute is stored.
  app.Mute(true);
  app.SaveSettings();
  int32_t muted = -1;
  app.ReadRegistryInteger("Muted", muted);
  EXPECT_EQ(muted, 0);
  app.Mute(false);
  app.SaveSettings();
  app.ReadRegistryInteger("Muted", muted);
  EXPECT_EQ(muted, 1);
}

TEST_F(AppServicesTest, TheMasterVolumeKeepsItsOwnField) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  app.SetSfxVolume(0.6);
  app.SetMasterVolume(0.2);
  EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.6);
  EXPECT_DOUBLE_EQ(app.GetMasterVolume(), 0.2);
  app.SaveSettings();
  int32_t sfx = 0;
  app.ReadRegistryInteger("SfxVolume", sfx);
  EXPECT_EQ(sfx, 60);
  app.PlaySound(7);  // no such sound: nothing plays, nothing is reported
  app.PlaySoundPanned(300, 10);
}

TEST_F(AppServicesTest, StringPropertiesAndTheirDefaults) {
  auto& app = Make();
  EXPECT_EQ(app.GetStringProperty("DIALOG_BUTTON_OK", L"anything"), L"OK");
  EXPECT_EQ(app.GetStringProperty("dialog_button_ok", L"fallback"), L"fallback");
  EXPECT_EQ(app.GetStringProperty("NEW_VERSION_BODY", L""),
            L"There is an update available for this product.  Would you like to visit the web site to download it?");
  EXPECT_EQ(app.mStringProps.size(), 8u);
  app.SetStringProperty("DIALOG_BUTTON_OK", L"");
  EXPECT_EQ(app.GetStringProperty("DIALOG_BUTTON_OK", L"x"), L"");
  EXPECT_EQ(app.mStringProps.size(), 8u);
  EXPECT_EQ(app.mStringProps.count("RegistryKey"), 0u);
}

TEST_F(AppServicesTest, AMissingManifestEndsTheProgramAfterOneBox) {
  auto& app = Make();
  int code = -1;
  try {
    app.LoadResourceManifest();
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 1);  // a launcher can tell
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  EXPECT_EQ(mBackend.mBoxes[0].text.rfind(L"Resource file not found: ", 0), 0u);
  // A group that cannot be loaded or bound at start-up (a bad image).
  code = -1;
  try {
    app.ReportResourceError(true);
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(mBackend.mBoxes.size(), 2u);
  // Reported from the loading thread: no exit, but the code the program
  // ends with, and the box once the close has saved.
  app.SetExitCode(0);
  app.ReportResourceError(false);
  EXPECT_EQ(mBackend.mBoxes.size(), 2u);
  EXPECT_EQ(app.ExitCode(), 1);
  app.Shutdown();
  app.Start();
  EXPECT_EQ(mBackend.mBoxes.size(), 3u);
  EXPECT_EQ(app.ExitCode(), 1);
}

TEST_F(AppServicesTest, ABrokenArchiveIsNamedWithItsReason) {
  WriteFile(mDir / "main.pak", "not an archive at all");
  PakInterface pak;
  PakInterface* old = ReplacePakInterface(&pak);
  auto& app = Make();
  const int init = InitApp();
  int code = -1;
  try {
    app.LoadResourceManifest();
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  ReplacePakInterface(old);
  EXPECT_EQ(init, -1);
  EXPECT_EQ(code, 1);
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  const std::wstring& text = mBackend.mBoxes[0].text;
  EXPECT_EQ(text.rfind(L"Pak archive main.pak refused: ", 0), 0u);
  EXPECT_NE(text.find(L"\nResource file not found: "), std::wstring::npos);
}

// An application adds main.pak as it starts and takes it away at its end:
// a process that runs many in turn (a test replaying demos) keeps neither
// the archive mapped nor its names, and what was there before is there
// again, the names the archive had replaced among it.
TEST_F(AppServicesTest, AnApplicationsEndLeavesTheArchivesAsItFoundThem) {
  auto archive = [](const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<PakFile> list;
    for (const auto& [name, content] : files) list.push_back({name, {content.begin(), content.end()}, 0});
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildPakArchive(list, out, error)) << error;
    return std::string(out.begin(), out.end());
  };
  WriteFile(mDir / "main.pak", archive({{"probe.txt", "main"}, {"only.txt", "main"}}));
  WriteFile(mDir / "older.pak", archive({{"probe.txt", "older"}}));
  auto read = [](const std::string& name) {
    std::vector<uint8_t> bytes;
    return ReadPakFile(name, bytes, 1024) ? std::string(bytes.begin(), bytes.end()) : std::string("(none)");
  };
  auto mappings = [](const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);)
      if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) ++count;
    return count;
  };
  const std::string mainPak = std::filesystem::canonical(std::string(mDir / "main.pak")).string();
  PakInterface pak;
  PakInterface* old = ReplacePakInterface(&pak);
  ASSERT_TRUE(pak.AddPakFile("older.pak")) << pak.GetErrorText();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Make();
    ASSERT_EQ(InitApp(), -1);
    EXPECT_EQ(read("probe.txt"), "main");
    EXPECT_EQ(read("only.txt"), "main");
    EXPECT_EQ(mappings(mainPak), 1);
    mApp.reset();
    EXPECT_EQ(read("probe.txt"), "older");
    EXPECT_EQ(read("only.txt"), "(none)");
    EXPECT_EQ(mappings(mainPak), 0);
  }
  ReplacePakInterface(old);
}

TEST_F(AppServicesTest, DialogsArePlacedKeyedByIdAndRouteTheirButtons) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  Dialog* first = app.OpenDialog(5, true, L"Head", L"Lines", L"Foot", Dialog::BUTTONS_YES_NO);
  EXPECT_EQ(first->mX, 200);
  EXPECT_EQ(first->mY, 120);
  EXPECT_EQ(first->mWidth, 400);
  EXPECT_EQ(app.Widgets()->mBaseModalWidget, first);
  EXPECT_EQ(app.GetDialog(5), first);

  // A second dialog under the id replaces the first, which is queued for
  // deletion (not deleted at once).
  Dialog* second = app.OpenDialog(5, false, L"Head", L"Lines", L"Foot", Dialog::BUTTONS_FOOTER);
  EXPECT_EQ(app.CountDialogs(), 1);
  EXPECT_EQ(app.GetDialog(5), second);
  EXPECT_EQ(app.mPendingWidgetDeletes.size(), 1u);
  EXPECT_EQ(app.Widgets()->mBaseModalWidget, nullptr);

  // A dialog that has a size keeps it.
  Dialog* sized = app.CreateDialog(7, false, L"H", L"L", L"F", Dialog::BUTTONS_OK_CANCEL);
  sized->Resize(10, 20, 300, 100);
  app.AddDialogByOwnId(sized);
  EXPECT_EQ(sized->mX, 10);
  EXPECT_EQ(sized->mWidth, 300);

  auto& hooks = App().mHooks;
  hooks.clear();
  app.DialogButtonReleased(7, Dialog::ID_NO);
  app.DialogButtonPressed(7, Dialog::ID_YES);
  app.DialogButtonReleased(7, 1234);
  EXPECT_EQ(hooks, (std::vector<std::string>{"ButtonReleased 3007", "ButtonPressed 2007"}));

  // Taken out of the map only: it stays on the screen.
  EXPECT_TRUE(app.CloseDialog(7, false, false));
  EXPECT_EQ(sized->mWidgetManager, app.Widgets());
  EXPECT_FALSE(app.CloseDialogById(7));
  app.Widgets()->RemoveWidget(sized);
  delete sized;
  EXPECT_TRUE(app.CloseDialogObject(second));
  EXPECT_EQ(app.CountDialogs(), 0);
}

TEST_F(AppServicesTest, CursorsByNumber) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  app.mMouseInside = true;
  auto current = [&] { return mBackend.CursorOf(mBackend.CurrentCursor()); };
  app.SetCursor(3);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->idc, IDC_IBEAM);
  const size_t sets = mBackend.mCursorSets.size();
  app.SetCursor(3);
  EXPECT_EQ(mBackend.mCursorSets.size(), sets);  // unchanged: not applied again
  app.SetCursor(1);
  EXPECT_EQ(mBackend.CurrentCursor(), app.mHandCursor);
  EXPECT_EQ(current()->hotX, 11);
  EXPECT_EQ(current()->hotY, 4);

  // A custom image is drawn only with custom cursors on, or for number 12.
  DDImage image(app.Display());
  image.Create(8, 8);
  app.SetCustomCursor(1, &image);
  EXPECT_EQ(app.Display()->mCursorImage, nullptr);
  EXPECT_EQ(mBackend.CurrentCursor(), app.mHandCursor);
  app.SetCustomCursor(12, &image);
  app.SetCursor(12);
  EXPECT_EQ(app.Display()->mCursorImage, &image);
  EXPECT_EQ(mBackend.CurrentCursor(), nullptr);
  app.SetCursor(1);
  app.EnableCustomCursors(true);
  EXPECT_EQ(app.Display()->mCursorImage, &image);
  // Outside the window: the arrow, and no software cursor.
  app.mMouseInside = false;
  app.ApplyCursor();
  EXPECT_EQ(current()->idc, IDC_ARROW);
  EXPECT_EQ(app.Display()->mCursorImage, nullptr);
  app.SetCustomCursor(1, nullptr);
  app.SetCustomCursor(12, nullptr);
}

TEST_F(AppServicesTest, ClipboardTextWithAndWithoutAClipboard) {
  auto& app = Make();
  app.CopyToClipboard("Pemi");
  EXPECT_EQ(mBackend.mClipboard, L"Pemi");
  EXPECT_EQ(app.GetClipboardText(), "Pemi");
  mBackend.mHasClipboard = false;
  EXPECT_EQ(app.GetClipboardText(), "");
  mBackend.mHasClipboard = true;
  mBackend.mClipboardHasText = false;
  EXPECT_EQ(app.GetClipboardText(), "");
}

TEST_F(AppServicesTest, OpeningAUrlOnceWhilePending) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  EXPECT_TRUE(app.OpenURL("https://example.org/zovad", true));
  EXPECT_TRUE(app.OpenURL("https://example.org/zovad", true));
  EXPECT_EQ(mBackend.mUrls.size(), 1u);
  EXPECT_TRUE(app.mUrlOpenPending);
  // Losing the activation while it is pending counts as opened; with the
  // quit flag, that shuts the program down.
  app.mMainLoopRunning = true;
  ShowWindow(app.MainWindow(), SW_SHOW);
  SendMessageA(app.MainWindow(), WM_ACTIVATEAPP, 0, 0);
  while (app.ProcessDeferredMessages()) {
  }
  EXPECT_FALSE(app.mUrlOpenPending);
  EXPECT_TRUE(app.IsShuttingDown());

  auto& other = Make();
  mBackend.mUrlResult = false;
  EXPECT_FALSE(other.OpenURL("https://example.org/x"));
  EXPECT_FALSE(other.mUrlOpenPending);
}

// A screen saver shows no box: what a box would say goes to standard error
// and is added to ScrError.txt in the player's data folder (made when it is
// not there), after what earlier runs left.
TEST_F(AppServicesTest, ScreenSaverModeLogsInsteadOfShowingBoxes) {
  const std::string data = mDir / "data/TestCo/PlixTest/";
  WriteFile(data + "ScrError.txt", "earlier\n");
  SetAppDataFolder(data);
  auto& app = Make();
  app.mScreenSaverMode = true;
  std::vector<std::string> told;
  ScopedPlayerOutput sink([&](const std::string& line) { told.push_back(line); });
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(app.ShowMessageBox("first", "Title", MB_OK), IDOK);
    app.ShowFatalErrorW(L"second");
    app.ShowFatalError("third");
  }
  EXPECT_TRUE(mBackend.mBoxes.empty());
  const std::vector<std::string> each = {"first", "FATAL ERROR: second", "FATAL ERROR: third"};
  std::vector<std::string> twice = each;
  twice.insert(twice.end(), each.begin(), each.end());
  EXPECT_EQ(told, twice);
  const std::string log = ReadFile(data + "ScrError.txt");
  ASSERT_EQ(log.rfind("earlier\n", 0), 0u) << log;
  size_t at = 8;
  for (const std::string& line : twice) {
    SCOPED_TRACE(line);
    ASSERT_EQ(log.compare(at, line.size() + 1, line + " "), 0) << log;
    at = log.find('\n', at) + 1;
  }
  EXPECT_EQ(at, log.size());
  EXPECT_FALSE(Fs::Exists(mDir / "ScrError.txt"));
  // A first run: the folder is made.
  SetAppDataFolder(mDir / "new/TestCo/PlixTest/");
  SetPlayerOutputSink([](const std::string&) {});
  app.ShowFatalError("fourth");
  SetPlayerOutputSink(nullptr);
  EXPECT_EQ(ReadFile(mDir / "new/TestCo/PlixTest/ScrError.txt").rfind("FATAL ERROR: fourth ", 0), 0u);
}

TEST_F(AppServicesTest, ABoxDoesNotLeaveKeysDownOrCatchUpItsTime) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  ProbeWidget& probe = AddProbe();
  app.Widgets()->MouseDown(10, 10, 1);
  app.Widgets()->mKeyDown['A'] = 1;
  mBackend.mOnBox = [&](const FakeWindowBackend::Box&) { mClock.Advance(60000); };
  app.ShowMessageBox("A minute", "Title", MB_OK);
  EXPECT_EQ(app.Widgets()->mKeyDown['A'], 0);
  EXPECT_EQ(app.Widgets()->mDownButtons, 0);
  EXPECT_EQ(probe.mEvents.back(), "release 10,10 1");
  const int ticks = app.mTicksDone;
  RunFor(100);
  EXPECT_LE(app.mTicksDone - ticks, 11);
  // No box once shutting down.
  app.Shutdown();
  mBackend.mBoxes.clear();
  app.ShowFatalError("late");
  EXPECT_TRUE(mBackend.mBoxes.empty());
}

// Text from the system (a path, a reason) in a message: the box shows it as
// written, standard error gets its bytes as given (a path that is not
// UTF-8 is still that path), and once: the line a box without a display
// would print reads as the line already told.
TEST_F(AppServicesTest, SystemTextInAMessageReadsAsWrittenInTheBoxAndOnStandardError) {
  const struct {
    const char* name;
    std::string text;
    std::wstring shown;
    std::string told;
  } cases[] = {
      {"ascii", "Demo file not found: /home/jo/a.dmo", L"Demo file not found: /home/jo/a.dmo",
       "Demo file not found: /home/jo/a.dmo"},
      {"latin", "Demo file not found: /home/Jos\xC3\xA9/a.dmo", L"Demo file not found: /home/Jos\u00E9/a.dmo",
       "Demo file not found: /home/Jos\xC3\xA9/a.dmo"},
      {"cyrillic", "No space: /home/\xD0\x94\xD0\xB8\xD0\xBC\xD0\xB0", L"No space: /home/\u0414\u0438\u043C\u0430",
       "No space: /home/\xD0\x94\xD0\xB8\xD0\xBC\xD0\xB0"},
      {"cjk", "/home/\xE7\x8E\x8B/x: \xE6\x8B\x92\xE7\xBB\x9D", L"/home/\u738B/x: \u62D2\u7EDD",
       "/home/\xE7\x8E\x8B/x: \xE6\x8B\x92\xE7\xBB\x9D"},
      {"a Latin-1 byte", "cannot write /srv/caf\xE9/p.bin: Read-only file system",
       L"cannot write /srv/caf\u00E9/p.bin: Read-only file system",
       "cannot write /srv/caf\xE9/p.bin: Read-only file system"},
      {"a control byte", "cannot write /srv/a\x85z/p.bin: No space left on device",
       L"cannot write /srv/a\uFFFDz/p.bin: No space left on device",
       "cannot write /srv/a\x85z/p.bin: No space left on device"},
      {"a sequence cut short and a stray lead byte", "/srv/\xE2\x82x\xFF/p.bin: Permission denied",
       L"/srv/\u00E2\uFFFDx\u00FF/p.bin: Permission denied", "/srv/\xE2\x82x\xFF/p.bin: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& app = Make();
    mBackend.mBoxes.clear();
    const std::vector<std::string> before = DebugLines();
    app.ShowFatalError(c.text);
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    const FakeWindowBackend::Box& box = mBackend.mBoxes[0];
    EXPECT_EQ(box.text, c.shown);
    const std::vector<std::string> after = DebugLines();
    EXPECT_EQ(std::vector<std::string>(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()),
              std::vector<std::string>{"FATAL ERROR: " + c.told});
    EXPECT_TRUE(WasJustTold(Utf8(box.caption) + ": " + Utf8(box.text)));

    mBackend.mBoxes.clear();
    app.ShowMessageBox(c.text, "Zovad Uda Vodiz", MB_OK | MB_ICONWARNING);
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_EQ(mBackend.mBoxes[0].text, c.shown);
  }
}

TEST_F(AppServicesTest, ProgramInformationForTheCrashReport) {
  auto& app = Make();
  app.SetProductVersion("1.03");
  mClock.Advance(3723000);
  std::string info;
  app.WriteProgramInfo(info);
  EXPECT_NE(info.find("Product: PlixTest\r\n"), std::string::npos);
  EXPECT_NE(info.find("Version: 1.03\r\n"), std::string::npos);
  EXPECT_NE(info.find("Time Loaded: 01:02:03\r\n"), std::string::npos);
  EXPECT_NE(info.find("Fullscreen: No\r\n"), std::string::npos);
  EXPECT_NE(info.find("Primary ThreadId: "), std::string::npos);
  app.HideForCrash();
  EXPECT_TRUE(app.mCrashInProgress);
}

TEST_F(AppServicesTest, ShutdownFromAnotherThreadOnlyAsks) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  std::thread([&] { app.Shutdown(); }).join();
  EXPECT_TRUE(app.IsQuitAsked());
  EXPECT_FALSE(app.IsShuttingDown());
  app.Process(true);
  EXPECT_TRUE(app.IsShuttingDown());
  app.Shutdown();
  int onShutdown = 0, saves = 0;
  for (const std::string& h : App().mHooks) {
    onShutdown += h == "OnShutdown";
    saves += h == "SaveSettings";
  }
  EXPECT_EQ(onShutdown, 1);
  EXPECT_EQ(saves, 1);
}

// Waits for a start run as a child process, the first program pumping its
// messages the while as a running game does: the child's exit code, 99 when
// its start-up went on to the end; -2 when it had not ended after a minute
// (then it is killed).
int WaitPumping(pid_t child, const std::function<void()>& pump) {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (std::chrono::steady_clock::now() > bound) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -2;
    }
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A second start, in a program of its own (the first's listener runs: a
// plain fork could hang in a lock that thread held), with what the
// fixture's have: a fake clock, window backend, display and settings, and
// the first's folders. Its arguments: "screensaver"; "told=<file>", where
// each line the player is told is added; "settings=<file>", the settings
// file it reads; "defaultsettings", the program's own settings file
// (under XDG_CONFIG_HOME), opened as the program opens it; "players=<file>",
// its players' file; "env:NAME=value",
// and "env:NAME" to unset it. Ends with
// its start's exit code, 99 when its start-up went on to the end. With
// "said=<file>", what it prints goes there. With
// "close", a start that went on to the end then closes as a game does,
// saving its settings (98 when that failed). With
// "closingwait=<ms>" it gives up on a closing game that saves nothing
// after that long; with "boxafter=<ms>" it shows a wait in a box after
// that long; with "told=<file>", each box it shows is added there too
// ("box: <text>").
int SecondStart(const std::vector<std::string>& args) {
  FakeClock clock{5000};
  ScopedClock scopedClock{clock};
  FakeWindowBackend backend;
  backend.mFocusNewWindows = true;
  ScopedWindowBackend scopedBackend{backend};
  RegistryStore registry;
  ScopedRegistryStore scopedRegistry{registry};
  ScopedEmulatedDisplay display;
  const char* programArgs[] = {"/opt/plix/app"};
  SetCommandLineArgs(1, programArgs);
  SetExitHandler([](int code) { throw ExitCalled{code}; });
  bool screenSaver = false, close = false;
  int boxAfterMs = -1;
  std::unique_ptr<RegistryStore> settings;
  std::string players;
  for (const std::string& arg : args) {
    if (arg == "screensaver") {
      screenSaver = true;
    } else if (arg.rfind("told=", 0) == 0) {
      SetPlayerOutputSink([told = arg.substr(5)](const std::string& line) {
        std::ofstream(told, std::ios::app) << line << "\n";
      });
      backend.mOnBox = [told = arg.substr(5)](const FakeWindowBackend::Box& box) {
        std::ofstream(told, std::ios::app) << "box: " << WStringToString(box.text) << "\n";
      };
    } else if (arg.rfind("said=", 0) == 0) {
      if (!std::freopen(arg.substr(5).c_str(), "w", stdout)) return 2;
    } else if (arg.rfind("closingwait=", 0) == 0) {
      OverrideClosingWait(std::stoi(arg.substr(12)));
    } else if (arg.rfind("boxafter=", 0) == 0) {
      boxAfterMs = std::stoi(arg.substr(9));
    } else if (arg.rfind("settings=", 0) == 0) {
      settings = std::make_unique<RegistryStore>(arg.substr(9));
      SetRegistryStore(settings.get());
    } else if (arg == "close") {
      close = true;
    } else if (arg == "defaultsettings") {
      SetRegistryStore(nullptr);
    } else if (arg.rfind("players=", 0) == 0) {
      players = arg.substr(8);
    } else if (arg.rfind("env:", 0) == 0) {
      const size_t equals = arg.find('=');
      if (equals == std::string::npos)
        ::unsetenv(arg.substr(4).c_str());
      else
        ::setenv(arg.substr(4, equals - 4).c_str(), arg.substr(equals + 1).c_str(), 1);
    }
  }
  TestApp second;
  second.mScreenSaverMode = screenSaver;
  if (boxAfterMs >= 0) second.mWaitBoxAfterMs = boxAfterMs;
  second.mPlayersFile = players;
  int code = 99;
  try {
    second.Init();
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  if (close && code == 99) {
    second.Shutdown();
    if (second.ExitCode() != 0) code = 98;
  }
  // As the program ends: nothing of the start is torn down (a teardown
  // would save settings that a refused start must leave as they were).
  std::fflush(nullptr);
  ::_exit(code);
}
const ChildTask kSecondStart("app_services_test.second_start", SecondStart);

// A second program started as a child process (SecondStart's arguments).
pid_t StartSecond(const std::vector<std::string>& args = {}) { return StartChildTask("app_services_test.second_start", args); }

void AppServicesTest::ExpectASecondStartRaises(TestApp& first, const std::vector<std::string>& args) {
  mBackend.mRaised.clear();
  auto pump = [&] {
    mClock.Advance(20);
    Pump();
  };
  EXPECT_EQ(WaitPumping(StartSecond(args), pump), 0);
  // The sockets are asked a tenth of a second apart on the program's clock.
  for (int i = 0; i < 50 && mBackend.mRaised.empty(); ++i) pump();
  EXPECT_EQ(mBackend.mRaised, (std::vector<HWND>{first.MainWindow()}));
}

TEST_F(AppServicesTest, ASecondInstanceTellsTheFirstAndEndsWithZero) {
  auto& first = Make();
  ASSERT_EQ(InitApp(), -1);
  ShowWindow(first.MainWindow(), SW_MINIMIZE);
  mBackend.mRaised.clear();
  auto pump = [&] {
    mClock.Advance(20);
    Pump();
  };
  EXPECT_EQ(WaitPumping(StartSecond(), pump), 0);
  // The sockets are asked a tenth of a second apart on the program's clock.
  for (int i = 0; i < 50 && mBackend.mRaised.empty(); ++i) pump();
  EXPECT_EQ(mBackend.mRaised, (std::vector<HWND>{first.MainWindow()}));
  EXPECT_FALSE(IsIconic(first.MainWindow()));
  // A screen saver would save the same files: it does not run beside the
  // game, and does not bring it forward either.
  mBackend.mRaised.clear();
  EXPECT_EQ(WaitPumping(StartSecond({"screensaver"}), pump), 0);
  for (int i = 0; i < 10; ++i) pump();
  EXPECT_TRUE(mBackend.mRaised.empty());
}

// A start brings a minimised game back whichever knows of the minimise:
// the window system (the player minimised it while a box ran its own loop,
// unseen by the game's record) or the game's record (the game minimised
// itself, and the system does not show it yet).
TEST_F(AppServicesTest, AStartRestoresAMinimisedGameWhicheverKnowsOfIt) {
  const struct {
    const char* name;
    std::function<void(HWND, FakeWindowBackend&)> minimise;
  } cases[] = {
      {"the window system", [](HWND window, FakeWindowBackend& backend) { backend.mMinimised.insert(window); }},
      {"the game's record",
       [](HWND window, FakeWindowBackend& backend) {
         ShowWindow(window, SW_MINIMIZE);
         backend.mMinimised.clear();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& first = Make();
    ASSERT_EQ(InitApp(), -1);
    c.minimise(first.MainWindow(), mBackend);
    mBackend.mShows.clear();
    ExpectASecondStartRaises(first, {});
    EXPECT_NE(std::find(mBackend.mShows.begin(), mBackend.mShows.end(),
                        std::pair<HWND, int>{first.MainWindow(), SW_RESTORE}),
              mBackend.mShows.end());
    EXPECT_TRUE(mBackend.mMinimised.empty());
    EXPECT_FALSE(IsIconic(first.MainWindow()));
    first.Shutdown();
    mApp.reset();
  }
}

// A start is told that the game was brought to the front only once the
// window system shows its window, however long the system takes; a window
// the system keeps minimised is told so.
TEST_F(AppServicesTest, AStartIsToldTheGameCameToTheFrontOnlyOnceItDid) {
  const struct {
    const char* name;
    int restoredAfter;  // pumps after the game asked; -1: never
    const char* said;
  } cases[] = {
      {"at once", 0, "; it was brought to the front.\n"},
      {"a second later", 50, "; it was brought to the front.\n"},
      {"never", -1,
       "; it was asked to come to the front, but the window system still shows it minimised or hidden.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& first = Make();
    ASSERT_EQ(InitApp(), -1);
    const HWND window = first.MainWindow();
    mBackend.mMinimised.insert(window);
    mBackend.mKeepsMinimised = c.restoredAfter != 0;
    mBackend.mShows.clear();
    int pumps = -1;  // since the game asked for the restore
    bool shown = false;
    auto pump = [&] {
      mClock.Advance(20);
      Pump();
      const bool asked = std::find(mBackend.mShows.begin(), mBackend.mShows.end(),
                                   std::pair<HWND, int>{window, SW_RESTORE}) != mBackend.mShows.end();
      if (asked && ++pumps == c.restoredAfter) {
        mBackend.mKeepsMinimised = false;
        mBackend.mMinimised.erase(window);
      }
      shown = mBackend.mMinimised.empty();
    };
    const std::string said = mDir / "said.txt";
    EXPECT_EQ(WaitPumping(StartSecond({"said=" + said}), pump), 0);
    // What the start said held as it ended.
    EXPECT_EQ(shown, c.restoredAfter >= 0);
    const std::string text = ReadFile(said);
    EXPECT_EQ(text.substr(std::min(text.find(')'), text.size()) + 1), c.said) << text;
    mBackend.mKeepsMinimised = false;
    first.Shutdown();
    mApp.reset();
  }
}

// A start that gave up on a game whose loop did not answer (stopped, or
// busy) is not acted on once the game goes on: the game would cover the
// start's box with its window.
TEST_F(AppServicesTest, AStartThatGaveUpIsNotActedOnOnceTheGameGoesOn) {
  auto& first = Make();
  ASSERT_EQ(InitApp(), -1);
  const std::string told = mDir / "told.txt";
  // The game's loop takes no call while the start waits.
  const pid_t start = StartSecond({"told=" + told});
  int status = 0;
  ASSERT_EQ(waitpid(start, &status, 0), start);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(ReadFile(told).find("does not answer"), std::string::npos) << ReadFile(told);
  mBackend.mRaised.clear();
  for (int i = 0; i < 50; ++i) {
    mClock.Advance(20);
    Pump();
  }
  EXPECT_TRUE(mBackend.mRaised.empty());
  // A start that waits is still answered.
  ExpectASecondStartRaises(first, {});
}

// A start whose call a box answered leaves no wait behind: a start long
// after it still gets its while to see the window come back.
TEST_F(AppServicesTest, AStartAfterOneABoxAnsweredStillWaitsForTheWindow) {
  auto& first = Make();
  ASSERT_EQ(InitApp(), -1);
  const HWND window = first.MainWindow();
  const auto asked = [&] {
    return std::find(mBackend.mShows.begin(), mBackend.mShows.end(), std::pair<HWND, int>{window, SW_RESTORE}) !=
           mBackend.mShows.end();
  };
  // The first start's restore is under way as the game shows a box.
  mBackend.mMinimised.insert(window);
  mBackend.mKeepsMinimised = true;
  mBackend.mShows.clear();
  bool boxShown = false;
  EXPECT_EQ(WaitPumping(StartSecond(),
                        [&] {
                          mClock.Advance(20);
                          Pump();
                          if (asked() && !boxShown) {
                            boxShown = true;
                            MessageBoxA(window, "a box", "PlixTest", MB_OK);
                          }
                        }),
            0);
  ASSERT_TRUE(boxShown);
  // Long after, the window minimised again: the next start's restore
  // takes the window system a second.
  mClock.Advance(10000);
  mBackend.mShows.clear();
  int pumps = -1;
  const std::string said = mDir / "said.txt";
  EXPECT_EQ(WaitPumping(StartSecond({"said=" + said}),
                        [&] {
                          mClock.Advance(20);
                          Pump();
                          if (asked() && ++pumps == 50) {
                            mBackend.mKeepsMinimised = false;
                            mBackend.mMinimised.erase(window);
                          }
                        }),
            0);
  const std::string text = ReadFile(said);
  EXPECT_NE(text.find("; it was brought to the front."), std::string::npos) << text;
  mBackend.mKeepsMinimised = false;
}

// The lock lives with the data it guards: two starts that see other runtime
// and temporary folders, but the same data folder, never both run, and the
// second still brings the first forward.
TEST_F(AppServicesTest, NoEnvironmentLetsTwoGamesRunOnOneDataFolder) {
  ASSERT_EQ(::mkdir((mDir / "run1").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((mDir / "run2").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((mDir / "tmp1").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((mDir / "tmp2").c_str(), 0700), 0);
  const struct {
    const char* name;
    const char* firstRuntime;  // nullptr: unset
    const char* firstTmp;
    const char* secondRuntime;
    const char* secondTmp;
  } cases[] = {
      {"two runtime folders", "run1", "tmp1", "run2", "tmp1"},
      {"a runtime folder, then none", "run1", "tmp1", nullptr, "tmp1"},
      {"none, then a runtime folder", nullptr, "tmp1", "run1", "tmp1"},
      {"no runtime folder, two TMPDIRs", nullptr, "tmp1", nullptr, "tmp2"},
      {"everything differs", "run1", "tmp1", nullptr, "tmp2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto env = [this](const char* runtime, const char* tmp) {
      if (runtime)
        ::setenv("XDG_RUNTIME_DIR", (mDir / runtime).c_str(), 1);
      else
        ::unsetenv("XDG_RUNTIME_DIR");
      ::setenv("TMPDIR", (mDir / tmp).c_str(), 1);
    };
    ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    ScopedEnv tmp("TMPDIR", "");
    env(c.firstRuntime, c.firstTmp);
    auto& first = Make();
    ASSERT_EQ(InitApp(), -1);
    ExpectASecondStartRaises(first, {c.secondRuntime ? "env:XDG_RUNTIME_DIR=" + mDir / c.secondRuntime
                                                     : std::string("env:XDG_RUNTIME_DIR"),
                                     "env:TMPDIR=" + mDir / c.secondTmp});
    first.Shutdown();
    mApp.reset();
  }
}

// A second data folder whose players' file is a link to the first's (to
// share progress between two builds), with settings of its own, saves
// over the same file: its start only brings the running game forward.
TEST_F(AppServicesTest, TwoDataFoldersWithOnePlayersFileNeverBothRun) {
  auto& first = Make();
  ASSERT_EQ(InitApp(), -1);
  first.mPlayersFile = GetAppDataFolder() + "players.bin";
  WriteFile(first.mPlayersFile, "players");
  const std::string second = mDir / "second/TestCo/PlixTest/";
  MkDir(second);
  ASSERT_EQ(::symlink(first.mPlayersFile.c_str(), (second + "players.bin").c_str()), 0);
  ExpectASecondStartRaises(first, {"env:XDG_DATA_HOME=" + mDir / "second", "players=" + second + "players.bin",
                                   "settings=" + mDir / "second/settings"});
}

// Takes the lock named by its first argument in the folders after the
// next two, as another game holds it: says 'y' (taken) or 'n' on the
// descriptor of its second argument, and holds it until the descriptor of
// its third reads its end.
int HoldLock(const std::vector<std::string>& args) {
  if (args.size() < 3) return 2;
  const int ready = std::atoi(args[1].c_str()), hold = std::atoi(args[2].c_str());
  HANDLE mutex = CreateMutexW(StringToWString(args[0]) + L"Mutex", true, {args.begin() + 3, args.end()});
  const char taken = GetLastError() == 0 ? 'y' : 'n';
  (void)!::write(ready, &taken, 1);
  char byte = 0;
  (void)!::read(hold, &byte, 1);
  CloseHandle(mutex);
  return 0;
}
const ChildTask kHoldLock("app_services_test.hold_lock", HoldLock);

// The lock taken in a child process (HoldLock), as another game holds it,
// until the end of the returned pipe is closed; -1 when it could not be
// taken.
pid_t HoldLockInChild(TestApp& first, const std::vector<std::string>& folders, int& release) {
  int ready[2], hold[2];
  if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) return -1;
  // Only the child's ends reach it.
  ::fcntl(ready[1], F_SETFD, 0);
  ::fcntl(hold[0], F_SETFD, 0);
  std::vector<std::string> args{first.ProductTitle(), std::to_string(ready[1]), std::to_string(hold[0])};
  args.insert(args.end(), folders.begin(), folders.end());
  const pid_t child = StartChildTask("app_services_test.hold_lock", args);
  ::close(ready[1]);
  ::close(hold[0]);
  char taken = 'n';
  if (child > 0) (void)!::read(ready[0], &taken, 1);
  ::close(ready[0]);
  release = hold[1];
  return taken == 'y' ? child : -1;
}

// The running game's lock file replaced by a copy or removed: within a
// second by the game's clock it holds the file at the lock's name again,
// and a second start only brings it forward. Where another game took the
// name's file first, the running one says so once (a box and standard
// error), saves no settings any more and ends with exit code 1. The lock
// is held in the data folder and in the settings file's.
TEST_F(AppServicesTest, AGameWhoseLockFileIsReplacedKeepsItOrEndsSavingNothing) {
  enum class Done { Copied, Removed, TakenByAnother };
  const struct {
    const char* name;
    Done done;
  } cases[] = {
      {"copied over", Done::Copied},
      {"removed", Done::Removed},
      {"removed, and another game took the name first", Done::TakenByAnother},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string settingsFolder = mDir / (std::string("settings") + std::to_string(int(c.done)));
    RegistryStore settings(settingsFolder + "/settings.txt");
    ScopedRegistryStore scopedSettings(settings);
    auto& first = Make();
    ASSERT_EQ(InitApp(), -1);
    std::vector<std::string> told;
    ScopedPlayerOutput sink([&](const std::string& line) { told.push_back(line); });
    const std::vector<std::string> folders{GetAppDataFolder(), settingsFolder + "/"};
    std::vector<std::string> locks;
    for (const std::string& folder : folders) {
      const std::vector<Fs::DirEntry> found = Fs::FindFiles(folder + "plix-*.lock");
      ASSERT_EQ(found.size(), 1u) << folder;
      locks.push_back(folder + found[0].name);
    }
    for (const std::string& lock : locks) {
      if (c.done == Done::Copied) {
        WriteFile(lock + ".sync", ReadFile(lock));
        ASSERT_EQ(::rename((lock + ".sync").c_str(), lock.c_str()), 0);
      } else {
        ASSERT_EQ(::unlink(lock.c_str()), 0);
      }
    }
    const std::string lock = locks[0];
    int release = -1;
    const pid_t other = c.done == Done::TakenByAnother ? HoldLockInChild(first, folders, release) : 0;
    ASSERT_GE(other, 0);
    const int writes = GetRegistryStore().WriteCount();
    // Two seconds of the game's loop, or until it ends.
    const uint32_t end = mClock.Milliseconds() + 2000;
    for (int i = 0; i < 100000 && !first.IsShuttingDown() && static_cast<int32_t>(mClock.Milliseconds() - end) < 0; ++i)
      first.MainLoopStep(nullptr);
    if (c.done != Done::TakenByAnother) {
      EXPECT_FALSE(first.IsShuttingDown());
      for (const std::string& held : locks) {
        EXPECT_EQ(ReadFile(held).rfind(std::to_string(getpid()) + "\n", 0), 0u) << held;
      }
      ExpectASecondStartRaises(first);
      first.Shutdown();
      EXPECT_EQ(first.ExitCode(), 0);
    } else {
      EXPECT_TRUE(first.IsShuttingDown());
      first.Shutdown();
      ::close(release);
      waitpid(other, nullptr, 0);
      EXPECT_EQ(first.ExitCode(), 1);
      EXPECT_EQ(GetRegistryStore().WriteCount(), writes) << "the settings were saved over the other game's";
      const std::string process = "(process " + std::to_string(other) + ")";
      const auto tellings = std::count_if(told.begin(), told.end(), [&](const std::string& line) {
        return line.find(process) != std::string::npos && line.find(lock) != std::string::npos;
      });
      EXPECT_EQ(tellings, 1) << ::testing::PrintToString(told);
      const auto boxes = std::count_if(mBackend.mBoxes.begin(), mBackend.mBoxes.end(), [&](const auto& box) {
        return WStringToUtf8(box.text).find(process) != std::string::npos;
      });
      EXPECT_EQ(boxes, 1);
    }
    mApp.reset();
  }
}

// A second game on the settings file of its first argument, its music
// volume changed, run to its end in a program of its own (the first game's
// listener runs: a plain fork's copy could hang on a lock it held). 0 when
// all went well.
int SecondGameOnTheSettings(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  FakeClock clock{5000};
  ScopedClock scopedClock{clock};
  FakeWindowBackend backend;
  backend.mFocusNewWindows = true;
  ScopedWindowBackend scopedBackend{backend};
  RegistryStore itsSettings(args[0]);
  ScopedRegistryStore scoped(itsSettings);
  ScopedEmulatedDisplay display;
  const char* programArgs[] = {"/opt/plix/app"};
  SetCommandLineArgs(1, programArgs);
  SetExitHandler([](int code) { throw ExitCalled{code}; });
  int code = 2;
  try {
    TestApp game;
    game.Init();
    game.SetMusicVolume(0.11);
    game.Shutdown();
    code = game.ExitCode() == 0 ? 0 : 3;
  } catch (const ExitCalled& e) {
    code = 10 + e.code;
  }
  return code;
}
const ChildTask kSecondGameOnTheSettings("app_services_test.second_game_on_the_settings", SecondGameOnTheSettings);

// Another program's save of the settings lands between the game's read or
// save of them and its next save: a sync tool's copy renamed over the file,
// a second game that ran while the first stalled, or while it waited in its
// box about a damaged settings file (the lock files removed meanwhile, and
// the second's removed after it, so that only the save's own check stands
// between them). The other save is moved aside whole, the player's own
// settings land at the name, the player is told once where
// the other ones are (standard error and a box), and the exit code is 0.
TEST_F(AppServicesTest, AnotherProgramsSettingsSavedBetweenTheReadAndTheSaveAreKept) {
  using Other = Testing::OtherSave;
  const std::string key = "SOFTWARE\\TestCo\\PlixTest";
  for (const auto& c : Testing::kOtherSaves) {
    SCOPED_TRACE(c.name);
    const std::string folder = mDir / (std::string("settings") + std::to_string(int(c.other)));
    const std::string file = folder + "/registry.txt";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Cut short: the store tells of it, shown in a box at the start.
    if (c.other == Other::SecondGameWhileInABox) WriteFile(file, "PlixRegistry 2\n[SOFTWARE]\n");
    RegistryStore settings(file);
    ScopedRegistryStore scopedSettings(settings);
    auto removeLocks = [&] {
      for (const std::string& lockFolder : {GetAppDataFolder(), folder + "/"})
        for (const Fs::DirEntry& lock : Fs::FindFiles(lockFolder + "plix-*.lock"))
          ASSERT_EQ(::unlink((lockFolder + lock.name).c_str()), 0);
    };
    std::string theirs;  // what the other program saved
    int secondExit = -1;
    // A second game on the same settings file, its music volume changed,
    // run to its end in a child process.
    auto secondGame = [&] {
      removeLocks();
      const pid_t second = StartChildTask("app_services_test.second_game_on_the_settings", {file});
      int status = -1;
      waitpid(second, &status, 0);
      secondExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      removeLocks();
      theirs = ReadFile(file);
    };
    std::vector<std::string> told;
    ScopedPlayerOutput sink([&](const std::string& line) { told.push_back(line); });
    mBackend.mBoxes.clear();
    if (c.other == Other::SecondGameWhileInABox) {
      mBackend.mOnBox = [&, parent = getpid()](const FakeWindowBackend::Box&) {
        if (getpid() == parent) secondGame();
      };
    }
    auto& first = Make();
    ASSERT_EQ(InitApp(), -1);
    mBackend.mOnBox = nullptr;
    if (c.other == Other::SyncCopy) {
      WriteFile(file + ".sync", "PlixRegistry 2\n[" + key + "]\nMusicVolume=dword:11\nPlixRegistry end\n");
      ASSERT_EQ(::rename((file + ".sync").c_str(), file.c_str()), 0);
      theirs = ReadFile(file);
      secondExit = 0;
    } else if (c.other == Other::SecondGameAfterAStall) {
      secondGame();
    }
    EXPECT_EQ(secondExit, 0);
    ASSERT_NE(theirs.find("MusicVolume=dword:11"), std::string::npos) << theirs;
    first.SetMusicVolume(0.77);
    first.Shutdown();
    EXPECT_EQ(first.ExitCode(), 0);
    const std::string beside = folder + "/registry-2.txt";
    EXPECT_EQ(ReadFile(beside), theirs);
    EXPECT_NE(ReadFile(file).find("MusicVolume=dword:77"), std::string::npos) << ReadFile(file);
    Testing::ExpectToldOnceNaming(told, mBackend.mBoxes, beside, "rename it to registry.txt");
    mApp.reset();
  }
}

// Whatever happened to the settings file between the game's read or last
// save and its save at the close, the player's own settings land at the
// file's name and the next start reads them; what another program put there
// is kept aside whole under a free name beside it, told once (standard
// error and a box) with where it is and how to take it instead; the exit
// code is 0.
TEST_F(AppServicesTest, WhateverHappenedToTheSettingsFileTheSaveLandsAtItsName) {
  const std::string key = "SOFTWARE\\TestCo\\PlixTest";
  const std::string folder = mDir / "settings";
  const std::string file = folder + "/registry.txt";
  for (const auto& c : kMeanwhiles) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(folder + ".moved");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    WriteFile(file, "PlixRegistry 2\n[" + key + "]\nMusicVolume=dword:50\nPlixRegistry end\n");
    const std::string theirsPath = mDir / "theirs";
    const ChildGame game = RunGameInChild(mBackend, [&] {
      RegistryStore settings(file);
      ScopedRegistryStore scopedSettings(settings);
      auto& first = Make();
      if (InitApp() != -1) return 90;
      // Another program's version: another volume.
      std::string other = ReadFile(file);
      const size_t volume = other.find("MusicVolume=dword:50");
      if (volume == std::string::npos) return 91;
      other.replace(volume, 20, "MusicVolume=dword:11");
      WriteFile(theirsPath, DoMeanwhile(c.what, file, other));
      first.SetMusicVolume(0.77);
      first.Shutdown();
      return first.ExitCode();
    });
    const std::string theirs = ReadFile(theirsPath);
    EXPECT_EQ(game.exit, c.what == Meanwhile::KilledInsideTheSwap ? -SIGKILL : 0)
        << ::testing::PrintToString(game.told);
    // The next start.
    std::vector<std::string> toldAtNextStart;
    {
      RegistryStore next(file);
      EXPECT_NE(next.Serialize().find("MusicVolume=dword:77"), std::string::npos) << next.Serialize();
      toldAtNextStart = next.TakeNotices();
    }
    const auto beside = FilesBeside(folder, "registry", "registry.txt");
    // What was kept aside is told at the next start too, however the
    // session ended.
    for (const std::string& line : toldAtNextStart)
      EXPECT_TRUE(beside.size() == 1 && line.find(folder + "/" + beside[0].first) != std::string::npos &&
                  line.find("rename it to registry.txt") != std::string::npos)
          << line;
    EXPECT_EQ(toldAtNextStart.size(), theirs.empty() ? 0u : 1u) << ::testing::PrintToString(toldAtNextStart);
    if (theirs.empty()) {
      EXPECT_EQ(beside.size(), 0u) << beside[0].first;
      for (const auto& lines : {game.told, game.boxes})
        for (const std::string& line : lines) EXPECT_EQ(line.find("registry"), std::string::npos) << line;
      continue;
    }
    if (beside.size() != 1) {
      ADD_FAILURE() << "another program's file was not kept aside: " << beside.size() << " files beside";
      continue;
    }
    EXPECT_TRUE(beside[0].second == theirs) << "the file kept aside, " << beside[0].first << ", is not theirs";
    if (c.what == Meanwhile::KilledInsideTheSwap) continue;
    const std::string aside = folder + "/" + beside[0].first;
    for (const auto& lines : {game.told, game.boxes}) {
      const auto naming = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(aside) != std::string::npos && line.find("rename") != std::string::npos;
      });
      EXPECT_EQ(naming, 1) << ::testing::PrintToString(lines);
    }
  }
}

// A start refused beside a running game (here a screen saver, which marks
// no run in progress) writes nothing: the settings file the running one
// read stays byte for byte and inode for inode as it was.
TEST_F(AppServicesTest, ARefusedStartLeavesTheSettingsFileAsItWas) {
  const std::string file = mDir / "config/registry.txt";
  ASSERT_EQ(::mkdir((mDir / "config").c_str(), 0700), 0);
  RegistryStore settings(file);
  ScopedRegistryStore scopedSettings(settings);
  auto& first = Make();
  first.mScreenSaverMode = true;
  ASSERT_EQ(InitApp(), -1);
  first.SetMusicVolume(0.33);
  first.SaveSettings();
  const std::string before = ReadFile(file);
  struct stat was {};
  ASSERT_EQ(::stat(file.c_str(), &was), 0);
  const pid_t second = StartSecond({"settings=" + file});
  ASSERT_GT(second, 0);
  EXPECT_NE(WaitPumping(second, [&] {
              mClock.Advance(20);
              Pump();
            }),
            99);
  struct stat now {};
  ASSERT_EQ(::stat(file.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(ReadFile(file), before);
  first.Shutdown();
}

// The code `call` ends the program with (it calls exit()), or -1.
int ExitCodeOfFatalCall(const std::function<void()>& call) {
  try {
    call();
  } catch (const ExitCalled& e) {
    return e.code;
  }
  return -1;
}

// A start refused with a box has decided to end: a start made while that
// box is up runs, rather than being told to wait for a box that ends in no
// game.
TEST_F(AppServicesTest, AStartRefusedWithABoxLetsTheLockGoBeforeIt) {
  // A start with the command line `line`; the code it ends with.
  const auto startWith = [this](const std::string& line) {
    SetCommandLineText(line);
    return InitApp();
  };
  // Each ends its start; the code it ends with.
  const struct {
    const char* name;
    std::function<int(TestApp&)> refuse;
    const wchar_t* box;
  } cases[] = {
      {"a demo it cannot record to",
       [&](TestApp&) { return startWith("app -record \"-demofile=" + (mDir / "new.dmo/") + "\""); },
       L"cannot be recorded"},
      {"a demo it would record over the players' file",
       [&](TestApp& app) {
         app.mPlayersFile = mDir / "players.dat";
         WriteFile(app.mPlayersFile, "players");
         return startWith("app -record \"-demofile=" + app.mPlayersFile + "\"");
       },
       L"it is the players' file"},
      {"a demo it cannot play",
       [&](TestApp&) { return startWith("app -play \"-demofile=" + (mDir / "none.dmo") + "\""); },
       L"none.dmo"},
      {"a window it cannot make",
       [this](TestApp&) {
         mBackend.mFailCreate = true;
         return InitApp();
       },
       L"the window could not be created"},
      {"a missing resource list",
       [this](TestApp& app) {
         if (InitApp() != -1) return -1;
         return ExitCodeOfFatalCall([&] { app.LoadResourceManifest(); });
       },
       L"Resource file not found"},
      {"a demo that needs its starting players",
       [this](TestApp& app) {
         if (InitApp() != -1) return -1;
         app.mPlayersFile = mDir / "players.bin";
         // Played from update 0: the recording found the players' file there.
         Buffer records;
         for (const auto& [value, bits] : {std::pair{0, 4}, {0, 1}, {14, 5}, {1, 1}}) records.WriteBits(value, bits);
         app.mDemoFilePath = mDir / "records.dmo";
         app.mDemoBuffer.Clear();
         app.mDemoBuffer.SetData(records.GetDataPtr(), records.GetDataLen());
         app.mTicksDone = 0;
         app.mDemoRecordTime = 0;
         app.mDemoPlaying = true;
         app.mDemoNeedHeader = true;
         app.mMainLoopRunning = true;
         int code = -1;
         try {
           Buffer bytes;
           if (app.FileExists(app.mPlayersFile)) app.ReadBufferFromFile(app.mPlayersFile, bytes, 100);
         } catch (const ExitCalled& e) {
           code = e.code;
         }
         app.StopDemo();
         return code;
       },
       L"it needs them"},
      {"a resource group it cannot load as it starts",
       [this](TestApp& app) {
         if (InitApp() != -1) return -1;
         return ExitCodeOfFatalCall([&] { app.ReportResourceError(true); });
       },
       L""},
      {"a resource group it cannot load while it runs (the box after the close)",
       [this](TestApp& app) {
         if (InitApp() != -1) return -1;
         app.ReportResourceError(false);
         app.Shutdown();
         app.Start();
         return app.ExitCode();
       },
       L""},
      {"the colour depth: neither mode",
       [this](TestApp& app) {
         EmulatedDisplayConfig config;
         config.desktopBits = 24;
         EmulatedDisplay::Get().Configure(config);
         app.WriteRegistryInteger("ScreenMode", 0);
         EmulatedDisplay::Get().FailNext(DDOp::SetCooperativeLevel, DDERR_EXCLUSIVEMODEALREADYSET, -1);
         return InitApp();
       },
       L"color depth"},
      {"a screen mode that fails",
       [this](TestApp&) {
         EmulatedDisplay::Get().FailNext(DDOp::CreateSurface, DDERR_OUTOFMEMORY, -1);
         return InitApp();
       },
       L"RESULT_SURFACE_FAIL"},
      {"the colour depth, as a lost display is repaired (the box after the close)",
       [this](TestApp& app) {
         app.WriteRegistryInteger("ScreenMode", 0);
         if (InitApp() != -1) return -1;
         app.mWindowedForced = true;
         app.SetAppActive(true);
         // The window no longer fits the work area.
         mBackend.mWorkArea = {0, 0, 100, 100};
         app.mMainLoopRunning = true;
         EmulatedDisplay::Get().FailNext(DDOp::Blt, DDERR_SURFACELOST, 1);
         EmulatedDisplay::Get().LoseAllSurfaces();
         app.PresentScreen(false);
         mBackend.mWorkArea = {0, 0, 1024, 738};
         gDisplayLost = false;
         app.mMainLoopRunning = false;
         // Not ended: its loop would run on.
         if (!app.IsShuttingDown()) return -1;
         app.Start();
         return app.ExitCode();
       },
       L"color depth"},
      {"a window that shows no picture",
       [this](TestApp& app) {
         if (InitApp() != -1) return -1;
         app.mMainLoopRunning = true;
         AddProbe().mAlwaysDirty = true;
         EmulatedDisplay::Get().FailNext(DDOp::Present, DDERR_GENERIC, -1);
         try {
           RunFor(EmulatedDisplay::kFailedPresentsFatalMs * 10);
         } catch (const ExitCalled& e) {
           return e.code;
         }
         return -1;
       },
       L"shows no picture"},
  };
  const std::string told = mDir / "told";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& app = Make();
    SetCommandLineText("app");
    mBackend.mFailCreate = false;
    mBackend.mBoxes.clear();
    int beside = -3;
    mBackend.mOnBox = [&](const FakeWindowBackend::Box&) {
      beside = WaitPumping(StartSecond({"told=" + told}), [] {});
    };
    EXPECT_EQ(c.refuse(app), 1);
    mBackend.mOnBox = nullptr;
    EmulatedDisplay::Get().ClearFaults();
    EmulatedDisplay::Get().Configure(EmulatedDisplayConfig{});
    if (mProbe) app.Widgets()->RemoveWidget(mProbe.get());
    mProbe.reset();
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_NE(mBackend.mBoxes[0].text.find(c.box), std::wstring::npos) << WStringToString(mBackend.mBoxes[0].text);
    // 99: it ran past the lock.
    EXPECT_EQ(beside, 99) << (Fs::IsFile(told) ? ReadFile(told) : std::string());
    mApp.reset();
  }
  mBackend.mFailCreate = false;
  SetCommandLineText("app");
}

// A game whose crash report let the lock go saves nothing more, and shows
// no second box saying so while the report is up.
TEST_F(AppServicesTest, AGameWhoseCrashLetTheLockGoKeepsItNoMore) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  ASSERT_TRUE(app.KeepsTheLock());
  app.HideForCrash();
  LetLocksGoAtOnce();
  mBackend.mBoxes.clear();
  EXPECT_FALSE(app.KeepsTheLock());
  EXPECT_TRUE(mBackend.mBoxes.empty());
  EXPECT_FALSE(app.IsQuitAsked());
}

// A running game that shows a box, through the box itself: a start beside
// it is told so at once, and ends with exit code 0.
TEST_F(AppServicesTest, AStartBesideAGameInABoxIsToldSo) {
  auto& first = Make();
  ASSERT_EQ(InitApp(), -1);
  const std::string told = mDir / "told";
  int beside = -3;
  mBackend.mOnBox = [&](const FakeWindowBackend::Box&) {
    beside = WaitPumping(StartSecond({"told=" + told}), [] {});
  };
  first.ShowMessageBox("A question", "Title", MB_OK);
  mBackend.mOnBox = nullptr;
  const std::string said = Fs::IsFile(told) ? ReadFile(told) : std::string();
  EXPECT_EQ(beside, 0) << said;
  EXPECT_EQ(said.find("FATAL"), std::string::npos) << said;
  first.Shutdown();
}

// A first game busy showing a box while minimised, and twelve starts at
// once (more than the eight calls its socket's queue held when only the
// message pump took them): each is told so at once and ends with exit code 0, none told that
// the running game does not answer; once the box is closed, the game
// comes to the front.
TEST_F(AppServicesTest, StartsBesideABusyGameAreEachAnswered) {
  auto& first = Make();
  ASSERT_EQ(InitApp(), -1);
  ShowWindow(first.MainWindow(), SW_MINIMIZE);
  mBackend.mRaised.clear();
  MarkBoxShown(true);
  constexpr int kStarts = 12;
  std::vector<pid_t> children;
  for (int i = 0; i < kStarts; ++i) {
    const std::string told = mDir / ("told" + std::to_string(i));
    children.push_back(StartSecond({"told=" + told}));
    ASSERT_GT(children.back(), 0);
  }
  // Far beyond the few seconds each start waits for an answer.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::vector<int> codes(kStarts, -2);
  for (int left = kStarts; left > 0 && std::chrono::steady_clock::now() < bound;) {
    for (int i = 0; i < kStarts; ++i) {
      int status = 0;
      if (codes[i] != -2 || waitpid(children[i], &status, WNOHANG) != children[i]) continue;
      codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      --left;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (int i = 0; i < kStarts; ++i) {
    SCOPED_TRACE("start " + std::to_string(i));
    if (codes[i] == -2) {
      kill(children[i], SIGKILL);
      waitpid(children[i], nullptr, 0);
      ADD_FAILURE() << "the start had not ended after two minutes";
      continue;
    }
    EXPECT_EQ(codes[i], 0);
    const std::string told = Fs::IsFile(mDir / ("told" + std::to_string(i)))
                                 ? ReadFile(mDir / ("told" + std::to_string(i)))
                                 : std::string();
    EXPECT_EQ(told.find("does not answer"), std::string::npos) << told;
    EXPECT_EQ(told.find("FATAL"), std::string::npos) << told;
  }
  MarkBoxShown(false);
  // The sockets are asked a tenth of a second apart on the program's clock.
  for (int i = 0; i < 50 && mBackend.mRaised.empty(); ++i) {
    mClock.Advance(20);
    Pump();
  }
  EXPECT_FALSE(mBackend.mRaised.empty());
  EXPECT_FALSE(IsIconic(first.MainWindow()));
}

// A start beside a game that is closing (it was told to end, and saves)
// waits for it to end, saying so, and then runs.
TEST_F(AppServicesTest, AStartBesideAClosingGameRunsOnceItHasEnded) {
  auto& first = Make();
  ASSERT_EQ(InitApp(), -1);
  first.Shutdown();
  const std::string told = mDir / "told";
  const pid_t second = StartSecond({"told=" + told});
  ASSERT_GT(second, 0);
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((!Fs::IsFile(told) || ReadFile(told).find("is closing") == std::string::npos) &&
         std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Closing for 4 s more, saving nothing: far within what a start waits.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  mApp.reset();
  // 99: it ran past the lock.
  EXPECT_EQ(WaitPumping(second, [] {}), 99);
  const std::string said = Fs::IsFile(told) ? ReadFile(told) : std::string();
  EXPECT_NE(said.find("is closing; this start runs once it has ended"), std::string::npos) << said;
  EXPECT_EQ(said.find("FATAL"), std::string::npos) << said;
  // Said once on standard error, however often it called the game since.
  std::istringstream lines(said);
  int saidSo = 0;
  for (std::string line; std::getline(lines, line);)
    saidSo += line.rfind("box: ", 0) != 0 && line.find("is closing") != std::string::npos;
  EXPECT_EQ(saidSo, 1) << said;
}

// Whether the start `child` has ended: its exit code in `code` then.
bool Ended(pid_t child, int& code) {
  int status = 0;
  if (waitpid(child, &status, WNOHANG) != child) return false;
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

// A start made as the close's first save begins, with `args`; the save is
// held until the start has said `said` in `told` (or ended), bounded.
struct StartAtTheSave {
  pid_t pid = -1;
  int code = -3;
  bool ended = false;
};
void HoldTheSaveForAStart(StartAtTheSave& start, const std::vector<std::string>& args, const std::string& told,
                          const std::string& said) {
  Fs::SaveStepForTesting() = [&start, args, told, said](int) {
    if (start.pid != -1) return;
    start.pid = StartSecond(args);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (start.pid > 0 && !(start.ended = Ended(start.pid, start.code)) &&
           std::chrono::steady_clock::now() < bound &&
           (!Fs::IsFile(told) || ReadFile(told).find(said) == std::string::npos))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
}

// A close whose save is slow (a slow or failing disk): a start beside it
// waits for the save however long it takes, far beyond the while it gives
// a close that saves nothing, shows in a box that it waits (a start from a
// desktop menu has no standard error to read), and runs once the game has
// ended.
TEST_F(AppServicesTest, AStartBesideASlowSaveWaitsForItAndRuns) {
  const std::string file = mDir / "config/registry.txt";
  ASSERT_EQ(::mkdir((mDir / "config").c_str(), 0700), 0);
  RegistryStore settings(file);
  ScopedRegistryStore scopedSettings(settings);
  auto& first = Make();
  ASSERT_EQ(InitApp(), -1);
  const std::string told = mDir / "told";
  StartAtTheSave second;
  // The close's save, held until the start shows that it waits: by then it
  // has waited twice what it gives a close that saves nothing, which is
  // still far more than the rest of this close takes on a busy machine.
  HoldTheSaveForAStart(second, {"told=" + told, "closingwait=5000", "boxafter=10000"}, told, "box: ");
  first.Shutdown();
  first.SaveSettings();
  Fs::SaveStepForTesting() = nullptr;
  ASSERT_GT(second.pid, 0);
  mApp.reset();
  int code = second.code;
  if (!second.ended) code = WaitPumping(second.pid, [] {});
  // 99: it ran past the lock.
  const std::string said = Fs::IsFile(told) ? ReadFile(told) : std::string();
  EXPECT_EQ(code, 99) << said;
  EXPECT_NE(said.find("box: PlixTest is already running (process " + std::to_string(::getpid()) +
                      ") and is closing; this start runs once it has ended."),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("FATAL"), std::string::npos) << said;
}

// A start made while the last game is closing reads the settings only
// once that game has ended: its session's saves then keep the closing
// session's settings, and find no other program's file to keep aside.
TEST_F(AppServicesTest, AStartBesideAClosingGameReadsTheSettingsOfItsLastSave) {
  const std::string folder = mDir / "user-config/TestCo/PlixTest";
  const std::string file = folder + "/registry.txt";
  std::filesystem::create_directories(folder);
  RegistryStore settings(file);
  ScopedRegistryStore scopedSettings(settings);
  auto& first = Make();
  ASSERT_EQ(InitApp(), -1);
  const std::string told = mDir / "told";
  StartAtTheSave second;
  // The close's save, held until the start waits for this game's end.
  HoldTheSaveForAStart(second, {"told=" + told, "defaultsettings", "close"}, told, "is closing");
  first.SetMusicVolume(0.33);
  first.Shutdown();
  Fs::SaveStepForTesting() = nullptr;
  ASSERT_GT(second.pid, 0);
  const std::string closed = ReadFile(file);
  ASSERT_NE(closed.find("MusicVolume=dword:33"), std::string::npos) << closed;
  mApp.reset();
  int code = second.code;
  if (!second.ended) code = WaitPumping(second.pid, [] {});
  const std::string said = Fs::IsFile(told) ? ReadFile(told) : std::string();
  // 99: it ran past the lock, and closed.
  EXPECT_EQ(code, 99) << said;
  EXPECT_NE(said.find("is closing; this start runs once it has ended"), std::string::npos) << said;
  const std::string now = ReadFile(file);
  EXPECT_NE(now.find("MusicVolume=dword:33"), std::string::npos) << now;
  EXPECT_FALSE(Fs::Exists(folder + "/registry-2.txt")) << ReadFile(folder + "/registry-2.txt") << "at the name:\n" << now;
  EXPECT_EQ(said.find("registry-2.txt"), std::string::npos) << said;
}

// A close that is stuck elsewhere than in a save (here: held by the test,
// saving nothing) is given a while; then the start ends with a box saying
// why, and with advice that works as written: a closing game ignores a
// second SIGTERM, so only a kill ends it.
TEST_F(AppServicesTest, AStartGivesUpOnACloseThatSavesNothing) {
  auto& first = Make();
  ASSERT_EQ(InitApp(), -1);
  first.Shutdown();
  const std::string told = mDir / "told";
  const pid_t second = StartSecond({"told=" + told, "closingwait=500"});
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitPumping(second, [] {}), 1);
  const std::string said = Fs::IsFile(told) ? ReadFile(told) : std::string();
  EXPECT_NE(said.find("FATAL ERROR: PlixTest is already running (process " + std::to_string(::getpid()) +
                      ") and has been closing for 1 s without ending or saving. Start again once it has ended "
                      "(or end it: kill -KILL " + std::to_string(::getpid()) + ")."),
            std::string::npos)
      << said;
}

// A game killed in its close (a player ends one that hangs there): holds
// the lock file at its first argument as a game does, named as listening
// on the socket at its second, and says 'y' on the descriptor of its third
// once it does. The first start that calls it learns that it closes; the
// next call it reads is cut as the process ends, which lets the lock go.
int KilledWhileClosing(const std::vector<std::string>& args) {
  if (args.size() != 3) return 2;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (args[1].size() >= sizeof(address.sun_path)) return 2;
  std::memcpy(address.sun_path, args[1].c_str(), args[1].size() + 1);
  const int lock = ::open(args[0].c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const std::string record = std::to_string(::getpid()) + "\n" + args[1] + "\n";
  if (lock < 0 || flock(lock, LOCK_EX) != 0 || listening < 0 ||
      bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listening, 8) != 0 || ::pwrite(lock, record.data(), record.size(), 0) != ssize_t(record.size()))
    return 1;
  if (::write(std::atoi(args[2].c_str()), "y", 1) != 1) return 1;
  for (int named = 0;;) {
    const int call = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (call < 0) return 1;
    // A start first looks whether anyone listens, and hangs up.
    pollfd name{call, POLLIN, 0};
    char text[256];
    if (::poll(&name, 1, 60000) != 1 || ::recv(call, text, sizeof(text), 0) <= 0) {
      ::close(call);
      continue;
    }
    if (++named == 2) ::_exit(0);
    (void)!::send(call, "c", 1, MSG_NOSIGNAL);
    ::close(call);
  }
}
const ChildTask kKilledWhileClosing("app_services_test.killed_while_closing", KilledWhileClosing);

// KilledWhileClosing in a child process, holding the lock of the data
// folder under `dir`; -1 when it could not take it.
pid_t KilledWhileClosingInChild(const std::string& dir) {
  const std::string data = dir + "/data/TestCo/PlixTest";
  MkDir(data + "/");
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return -1;
  ::fcntl(ready[1], F_SETFD, 0);  // only the child's end reaches it
  const pid_t game = StartChildTask("app_services_test.killed_while_closing",
                                    {data + "/plix-PlixTestMutex.lock", dir + "/game.sock", std::to_string(ready[1])});
  ::close(ready[1]);
  char taken = 'n';
  if (game > 0) (void)!::read(ready[0], &taken, 1);
  ::close(ready[0]);
  if (taken == 'y') return game;
  if (game > 0) {
    ::kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  return -1;
}

// What the start with the arguments `args` (SecondStart's) said beside
// KilledWhileClosing, and its exit code.
std::string StartBesideAKilledClose(const std::string& dir, const std::vector<std::string>& args, int& code) {
  const pid_t game = KilledWhileClosingInChild(dir);
  if (game < 0) return "no game could hold the lock";
  code = WaitPumping(StartSecond(args), [] {});
  ::kill(game, SIGKILL);  // ended already, unless the start never called it twice
  waitpid(game, nullptr, 0);
  const std::string told = dir + "/told";
  return Fs::IsFile(told) ? ReadFile(told) : std::string();
}

// A start that was told the game closes waits for its end however that
// comes: a call of its wait cut as the game is killed is that end, and
// the start runs, never refused as beside a game that does not answer.
TEST_F(AppServicesTest, AStartToldTheGameClosesRunsOnceItIsKilled) {
  int code = -3;
  const std::string said = StartBesideAKilledClose(mDir.Path(), {"told=" + mDir / "told"}, code);
  // 99: it ran past the lock.
  EXPECT_EQ(code, 99) << said;
  EXPECT_NE(said.find("is closing; this start runs once it has ended"), std::string::npos) << said;
  EXPECT_EQ(said.find("FATAL"), std::string::npos) << said;
}

// A start beside a close that ends before the start has waited long
// enough to show a box shows none: a box that came up and went at once
// would only flash.
TEST_F(AppServicesTest, AStartBesideACloseThatEndsSoonShowsNoBox) {
  int code = -3;
  // Far longer than this close lasts.
  const std::string said = StartBesideAKilledClose(mDir.Path(), {"told=" + mDir / "told", "boxafter=60000"}, code);
  // 99: it ran past the lock.
  EXPECT_EQ(code, 99) << said;
  EXPECT_NE(said.find("is closing; this start runs once it has ended"), std::string::npos) << said;
  EXPECT_EQ(said.find("box: "), std::string::npos) << said;
}

}  // namespace
}  // namespace Plix::Testing::app_services_test
