// The save's rule played through: a player plays (or only looks in), another
// program makes the players' file what a row says at a screen change's save
// or before the close, the session ends by the window's close or by
// SIGTERM, and the next start shows the players and says what the rule
// says.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/Files.h"
#include "framework/platform/WindowSystem.h"
#include "framework/util/Utilities.h"
#include "game/app/ProfileManager.h"
#include "game/screens/PlayerDialogs.h"
#include "tests/app/AppTestSupport.h"
#include "tests/screens/MenuTestSupport.h"
#include "tests/support/HeldBackend.h"
#include "tests/support/TestSupport.h"

namespace Plix::Testing::save_rule_test {
namespace {

// What another program makes of the players' file.
enum class Meddle { SameBytes, OtherBytes, Removed, FolderRemoved };
// When: before the screen change that saves the player's progress, or
// after it, before the close.
enum class When { BeforeTheScreenChange, BeforeTheClose };
enum class Close { Quit, Sigterm };

struct Row {
  const char* name;
  bool startsWithAna;  // a players' file holding Ana, else none
  bool plays;          // Story Mode, a name, Return: a new player, saved as the screen changes
  When when;
  Meddle make;
  const char* shows;  // the players the next start shows, comma-separated
  bool keptAside;     // the other program's file beside, told at the next start
};

constexpr Row kRows[] = {
    {"the same bytes put back before the close", false, true, When::BeforeTheClose, Meddle::SameBytes, "Pemi", false},
    {"removed before the close", false, true, When::BeforeTheClose, Meddle::Removed, "Pemi", false},
    {"its folder removed before the close", false, true, When::BeforeTheClose, Meddle::FolderRemoved, "Pemi", false},
    {"another program's before the close", false, true, When::BeforeTheClose, Meddle::OtherBytes, "Pemi", true},
    {"another program's before the screen change", false, true, When::BeforeTheScreenChange, Meddle::OtherBytes, "Pemi",
     true},
    {"another program's, the session changed nothing", true, false, When::BeforeTheClose, Meddle::OtherBytes, "Bob",
     false},
    {"another program's, the session began with no file and changed nothing", false, false, When::BeforeTheClose,
     Meddle::OtherBytes, "Bob", false},
    {"removed, the session changed nothing", true, false, When::BeforeTheClose, Meddle::Removed, "Ana", false},
    {"its folder removed, the session changed nothing", true, false, When::BeforeTheClose, Meddle::FolderRemoved, "Ana",
     false},
    {"the same bytes put back, the session changed nothing", true, false, When::BeforeTheClose, Meddle::SameBytes, "Ana",
     false},
};

class SaveRuleTest : public MainMenuTest {
protected:
  // Every row, each session ended by `close`.
  void EachRow(Close close);
  std::string Folder() { return Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz")); }
  std::string File() { return Folder() + "profdatavx.bin"; }

  // Makes the file at the name what `make` says; `other` is another
  // program's players' file.
  void MakeIt(Meddle make, const std::string& other) {
    const std::string file = File();
    switch (make) {
      case Meddle::SameBytes:
      case Meddle::OtherBytes:
        std::filesystem::create_directories(Folder());
        WriteFile(file + ".sync", make == Meddle::OtherBytes ? other : ReadFile(file));
        ASSERT_EQ(::rename((file + ".sync").c_str(), file.c_str()), 0);
        break;
      case Meddle::Removed: ASSERT_EQ(::unlink(file.c_str()), 0); break;
      case Meddle::FolderRemoved: std::filesystem::remove_all(Folder()); break;
    }
  }

  // One session in a child process: to the main menu, the row's play and
  // meddling, then the close. Its exit code, 90s for a step that failed.
  int Session(const Row& row, Close close, HeldBackend& held, const std::string& other) {
    ScopedWindowBackend scope(held);
    Boot();
    ScreenGame& g = Game();
    if (!Menu()) return 91;
    if (row.when == When::BeforeTheScreenChange) MakeIt(row.make, other);
    if (row.plays) {
      ClickSign(MainMenu::kStoryMode);
      auto* name = OpenDialog<MMNewPlayerDialog>(MMNewPlayerDialog::kDialogId);
      if (!name || !AtRest(name)) return 92;
      Type(L"Pemi");
      Key(13);
      if (!TickUntil([&] { return g.mMainMenu == nullptr; }, 600)) return 93;
      if (!g.FinishBackgroundWrites().empty()) return 94;
    }
    if (row.when == When::BeforeTheClose) MakeIt(row.make, other);
    if (::testing::Test::HasFatalFailure()) return 95;
    std::thread signal;
    int ready[2] = {-1, -1};
    if (close == Close::Sigterm) {
      // Once the main loop runs (a loop held up in the window system is
      // GameAppTest's).
      if (::pipe(ready) != 0) return 96;
      signal = std::thread([&] {
        char byte = 0;
        if (::read(ready[0], &byte, 1) == 1) ::kill(::getpid(), SIGTERM);
      });
      held.mReady = ready[1];
    } else {
      PostMessageA(g.MainWindow(), WM_CLOSE, 0, 0);
    }
    g.Start();
    if (signal.joinable()) signal.join();
    return g.ExitCode();
  }
};

// The players a start shows, comma-separated, in their slots' order.
std::string Shown(GameApp& g) {
  std::string names;
  for (int i = 0; i < ProfileManager::kProfileCount; ++i)
    if (const std::wstring name = g.GetProfiles().GetProfile(i)->GetName(); !name.empty())
      names += (names.empty() ? "" : ",") + WStringToString(name);
  return names;
}

long Naming(const std::vector<std::string>& lines, const std::string& part) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

void SaveRuleTest::EachRow(Close close) {
  ProfileManager bob;
  bob.SetFolder(mDir / "bob");
  bob.CreateProfile(L"Bob");
  ASSERT_TRUE(bob.SaveProfiles()) << bob.GetError();
  const std::string other = ReadFile(mDir / "bob/profdatavx.bin");
  for (const Row& row : kRows) {
    {
      SCOPED_TRACE(row.name);
      std::filesystem::remove_all(Folder());
      if (row.startsWithAna) {
        ProfileManager ana;
        ana.SetFolder(Folder());
        ana.CreateProfile(L"Ana");
        ASSERT_TRUE(ana.SaveProfiles()) << ana.GetError();
      }
      HeldBackend held;
      held.mFocusNewWindows = true;
      const ChildGame game = RunGameInChild(held, [&] { return Session(row, close, held, other); });
      EXPECT_EQ(game.exit, 0) << ::testing::PrintToString(game.told);
      // The next start.
      const std::string shownPath = mDir / "shown";
      std::filesystem::remove(shownPath);
      const ChildGame next = RunGameInChild(mBackend, [&] {
        ScopedCwd run(BinaryDir() + "/run");
        ScreenGame& g = Make<ScreenGame>();
        if (InitApp() != -1) return 90;
        WriteFile(shownPath, Shown(g));
        g.Shutdown();
        return g.ExitCode();
      });
      EXPECT_EQ(next.exit, 0);
      EXPECT_EQ(Fs::IsFile(shownPath) ? ReadFile(shownPath) : "(no start)", row.shows);
      const auto beside = FilesBeside(Folder(), "profdatavx", "profdatavx.bin");
      EXPECT_EQ(beside.size(), row.keptAside ? 1u : 0u) << ::testing::PrintToString(beside);
      if (row.keptAside && beside.size() == 1) {
        EXPECT_EQ(beside[0].first, "profdatavx-2.bin");
        EXPECT_TRUE(beside[0].second == other) << "what is kept aside is not the other program's file";
      }
      for (const auto& lines : {next.told, next.boxes}) {
        EXPECT_EQ(Naming(lines, Folder() + "profdatavx-2.bin"), row.keptAside ? 1 : 0) << ::testing::PrintToString(lines);
        EXPECT_EQ(Naming(lines, "rename it to profdatavx.bin"), row.keptAside ? 1 : 0);
      }
      mApp.reset();
    }
  }
}

// Each row closed by the window's close (the game's Quit), and by SIGTERM:
// two cases, which the executable's shares run side by side.
TEST_F(SaveRuleTest, EachRowClosedByTheWindowThroughToTheNextStart) { EachRow(Close::Quit); }
TEST_F(SaveRuleTest, EachRowClosedBySigtermThroughToTheNextStart) { EachRow(Close::Sigterm); }

}  // namespace
}  // namespace Plix::Testing::save_rule_test
