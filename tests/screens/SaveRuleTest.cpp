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
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/DemoFile.h"
#include "framework/platform/CommandLine.h"
#include "framework/platform/Files.h"
#include "framework/platform/WindowSystem.h"
#include "framework/util/Utilities.h"
#include "game/app/AlphaButton.h"
#include "game/app/InfoBalloon.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileManager.h"
#include "framework/platform/Registry.h"
#include "framework/widget/Checkbox.h"
#include "framework/widget/Slider.h"
#include "game/board/Board.h"
#include "game/screens/Hotel.h"
#include "game/screens/LevelCompleteDialog.h"
#include "game/screens/Map.h"
#include "game/screens/OptionsDialog.h"
#include "game/screens/PlayerDialogs.h"
#include "game/screens/WarningDialogs.h"
#include "game/app/Fade.h"
#include "tests/app/AppTestSupport.h"
#include "tests/board/ScriptedPlayer.h"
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
  // Every kind of progress, each session ended by `close`.
  void EachProgress(Close close);

public:
  // Progress made on the main menu, as a player makes it.
  void OpenOptions();
  void MusicLow();
  void SoundHigh();
  void FullScreenOff();
  void DeleteBob();
  void ThreeDOn();
  void StoryToTheFirstDay();
  void WinTheFirstDay() { PlayTheFirstDay(false); }
  void LoseTheFirstDay() { PlayTheFirstDay(true); }

  // The first day played by the scripted player (or idled through), its
  // report's Continue pressed until the map is back.
  void PlayTheFirstDay(bool idle);
  // One tick as the main loop runs it, drawn only while the screen fades:
  // a whole day drawn would take minutes.
  void QuickTick() {
    mApp->UpdateTick();
    mApp->UpdateSmooth(1.0f);
    if (Game().GetFadeState() != Fade::kNone) mApp->DrawFrame();
    mApp->FlushDeferredDeletes();
  }

protected:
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
    return End(close, held);
  }

  // Ends the session of the game on `held` by `close`, and deletes the
  // game as the program does; its exit code.
  int End(Close close, HeldBackend& held) {
    ScreenGame& g = Game();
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
    const int code = g.ExitCode();
    mApp.reset();
    return code;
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

// A kind of progress: how a player makes it on the main menu, and how a
// start shows it (the same words for the session that made it and the
// next start).
struct Progress {
  const char* name;
  void (SaveRuleTest::*make)();
  std::string (*shown)(GameApp& g);
  bool records = false;  // the session is started with "-record"
  // What the first player (Ana) brings to the session, built in the test.
  void (*ana)(PlayerProfile& p) = nullptr;
  // Words the play's progress must hold, where the play could miss.
  const char* makes = nullptr;
};

void SaveRuleTest::OpenOptions() {
  ClickSign(MainMenu::kOptions);
  auto* options = OpenDialog<OptionsDialog>(OptionsDialog::kDialogId);
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(AtRest(options));
}

void SaveRuleTest::MusicLow() {
  ASSERT_NO_FATAL_FAILURE(OpenOptions());
  auto* options = OpenDialog<OptionsDialog>(OptionsDialog::kDialogId);
  Slider* music = options->GetSlider(OptionsDialog::kMusic);
  Click(music->mX + music->mWidth / 10, music->mY + music->mHeight / 2);
  ClickButton(options->GetButton(OptionsDialog::kOk));
}

void SaveRuleTest::SoundHigh() {
  ASSERT_NO_FATAL_FAILURE(OpenOptions());
  auto* options = OpenDialog<OptionsDialog>(OptionsDialog::kDialogId);
  Slider* sound = options->GetSlider(OptionsDialog::kSound);
  Click(sound->mX + sound->mWidth - 2, sound->mY + sound->mHeight / 2);
  ClickButton(options->GetButton(OptionsDialog::kOk));
}

void SaveRuleTest::FullScreenOff() {
  ASSERT_NO_FATAL_FAILURE(OpenOptions());
  auto* options = OpenDialog<OptionsDialog>(OptionsDialog::kDialogId);
  Checkbox* box = options->GetBox(OptionsDialog::kFullScreen);
  Click(box->mX + 5, box->mY + box->mHeight / 2);
  ClickButton(options->GetButton(OptionsDialog::kOk));
}

void SaveRuleTest::DeleteBob() {
  ClickSign(MainMenu::kChangePlayer);
  auto* list = OpenDialog<MMPlayerDialog>(MMPlayerDialog::kDialogId);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(AtRest(list));
  Checkbox* bob = list->GetRow(1);
  Click(bob->mX + 5, bob->mY + bob->mHeight / 2);
  ClickButton(list->GetButton(MMPlayerDialog::kDelete));
  auto* question = OpenDialog<DeletePlayerDialog>(DeletePlayerDialog::kDialogId);
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(AtRest(question));
  Key(13);
  ASSERT_TRUE(TickUntil([&] { return Game().GetDialog(DeletePlayerDialog::kDialogId) == nullptr; }, 200));
  Key(27);
}

void SaveRuleTest::ThreeDOn() {
  ASSERT_NO_FATAL_FAILURE(OpenOptions());
  auto* options = OpenDialog<OptionsDialog>(OptionsDialog::kDialogId);
  Checkbox* box = options->GetBox(OptionsDialog::k3D);
  Click(box->mX + 5, box->mY + box->mHeight / 2);
  // The display is not one 3D is recommended for: a warning, then OK.
  auto* warning = OpenDialog<MessageDialog>(MessageDialog::kDialogId);
  ASSERT_NE(warning, nullptr);
  ASSERT_TRUE(AtRest(warning));
  ClickButton(warning->GetOkButton());
  ASSERT_TRUE(TickUntil([&] { return Game().GetDialog(MessageDialog::kDialogId) == nullptr; }, 200));
  ClickButton(options->GetButton(OptionsDialog::kOk));
}

// Story Mode for a player whose story has not begun: the map's greeting
// and invitation answered, the hotel's opening read to the first day.
void SaveRuleTest::StoryToTheFirstDay() {
  ScreenGame& g = Game();
  ClickSign(MainMenu::kStoryMode);
  ASSERT_TRUE(TickUntil([&] { return g.mMap != nullptr; }, 300));
  auto balloon = [&]() -> InfoBalloon* {
    if (auto* map = dynamic_cast<Map*>(g.mMap)) return map->GetBalloon();
    if (auto* hotel = dynamic_cast<Hotel*>(g.mHotel)) return hotel->GetBalloon();
    return nullptr;
  };
  for (int i = 0; i < 20000 && !g.mBoard; ++i) {
    InfoBalloon* b = balloon();
    AlphaButton* button = b ? b->GetSlot(b->IsLastPage() ? InfoBalloon::kYes : InfoBalloon::kNext) : nullptr;
    if (button && button->IsVisible() && b->GetShown() > 0) {
      Move(1, 1);
      Click(button->GetX() + button->GetWidth() / 2, button->GetY() + button->GetHeight() / 2);
    }
    Tick();
  }
  ASSERT_NE(g.mBoard, nullptr) << "the first day did not open";
}

void SaveRuleTest::PlayTheFirstDay(bool idle) {
  ASSERT_NO_FATAL_FAILURE(StoryToTheFirstDay());
  ScreenGame& g = Game();
  ScriptedPlayer::Options options;
  options.idle = idle;
  ScriptedPlayer player(Widgets(), options);
  const auto report = [&] { return dynamic_cast<LevelCompleteDialog*>(g.GetDialog(LevelCompleteDialog::kDialogId)); };
  // Bounded in game time far beyond a day's length.
  for (int tick = 0; tick < 100 * 60 * 20 && !report(); ++tick) {
    Board* board = Floor(g.mBoard);
    ASSERT_NE(board, nullptr) << "the floor left before its report";
    player.Step(*board);
    QuickTick();
  }
  ASSERT_NE(report(), nullptr) << "no report: " << player.Describe(*Floor(g.mBoard));
  // Continue (the first press skips the count) until the map is back.
  for (int tick = 0; tick < 6000 && !(g.mMap && !g.mBoard && g.GetFadeState() == Fade::kNone); ++tick) {
    LevelCompleteDialog* dialog = report();
    if (dialog && !dialog->IsSliding() && tick % 50 == 0) ClickButton(dialog->GetButton());
    QuickTick();
  }
  ASSERT_TRUE(g.mMap && !g.mBoard) << "the map did not come back after the day";
}

// The first player's story days and tries of the first day.
std::string Days(GameApp& g) {
  const PlayerProfile& p = *g.GetProfiles().GetProfile(0);
  return "days done " + std::to_string(p.GetStoryDays()) + ", first day tried " + std::to_string(p.GetLevelTries(0));
}

// The recording a session with "-record" makes, in the data folder.
std::string DemoPath() { return Fs::NativePath(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz")) + "session.dmo"; }

// While recording, the demo it will be; after, the demo file read back as
// a start reads it: this version's, its seed, and updates in it.
std::string Recording(GameApp& g) {
  if (g.IsRecordingDemo()) return "a demo of seed " + std::to_string(g.mRandomSeed);
  std::vector<uint8_t> bytes;
  std::string error;
  DemoFile demo;
  if (!ReadDemoFileBytes(DemoPath(), bytes, error) ||
      !ParseDemoFile(bytes.data(), bytes.size(), g.ProductVersion(), demo, error))
    return "no demo: " + error;
  if (demo.mLength == 0 || demo.mRecords.empty()) return "an empty demo";
  return "a demo of seed " + std::to_string(demo.mSeed);
}

std::string Percent(double volume) { return std::to_string(static_cast<int>(volume * 100 + 0.5)); }

const Progress kProgress[] = {
    {"the music volume", &SaveRuleTest::MusicLow, [](GameApp& g) { return "music " + Percent(g.GetMusicVolume()); }},
    {"the sound volume", &SaveRuleTest::SoundHigh, [](GameApp& g) { return "sound " + Percent(g.GetSfxVolume()); }},
    {"full screen", &SaveRuleTest::FullScreenOff,
     [](GameApp& g) { return std::string(g.IsWindowed() ? "in a window" : "full screen"); }},
    {"a player deleted", &SaveRuleTest::DeleteBob, [](GameApp& g) { return "players " + Shown(g); }},
    {"a recording", &SaveRuleTest::MusicLow, &Recording, true},
    {"3D", &SaveRuleTest::ThreeDOn, [](GameApp& g) { return std::string(g.IsHardwareDrawing() ? "3D" : "2D"); }},
    {"the story's progress", &SaveRuleTest::StoryToTheFirstDay,
     [](GameApp& g) {
       const PlayerProfile& p = *g.GetProfiles().GetProfile(0);
       return "opening seen " + std::to_string(p.GetFlag(PlayerProfile::kFlagOpeningSeen)) + ", story started " +
              std::to_string(p.GetFlag(PlayerProfile::kFlagStoryStarted));
     }},
    // A player who has kept the bin almost clean nine days: the tenth
    // brings the trophy at the day's end.
    {"a day won, with a trophy at its end", &SaveRuleTest::WinTheFirstDay,
     [](GameApp& g) {
       const PlayerProfile& p = *g.GetProfiles().GetProfile(0);
       return Days(g) + ", trophy " + std::to_string(p.GetTrophyGrade(3)) + ", cash " + std::to_string(p.GetCash()) +
              ", score " + std::to_string(p.GetLevelScore(0));
     },
     false,
     [](PlayerProfile& p) {
       for (int day = 0; day < 9; ++day) p.CountShinyTrashcan3();
     },
     "days done 1, first day tried 1, trophy 1"},
    // Lessons off, so that a player who clicks nothing loses the day.
    {"a day lost, due again", &SaveRuleTest::LoseTheFirstDay,
     [](GameApp& g) {
       return Days(g) + ", lives " + std::to_string(g.GetProfiles().GetProfile(0)->GetLives());
     },
     false, [](PlayerProfile& p) { p.SetShowTutorials(false); }, "days done 0, first day tried 1, lives 2"},
};

void SaveRuleTest::EachProgress(Close close) {
  const std::string settings = mDir / "user-config";
  for (const Progress& kind : kProgress) {
    SCOPED_TRACE(kind.name);
    std::filesystem::remove_all(Folder());
    std::filesystem::remove_all(settings);
    ProfileManager players;
    players.SetFolder(Folder());
    players.CreateProfile(L"Ana");
    players.CreateProfile(L"Bob");
    if (kind.ana) kind.ana(*players.GetProfile(0));
    ASSERT_TRUE(players.SaveProfiles()) << players.GetError();
    const std::string before = mDir / "before", made = mDir / "made", shown = mDir / "shown";
    for (const std::string& file : {before, made, shown}) std::filesystem::remove(file);
    HeldBackend held;
    held.mFocusNewWindows = true;
    const ChildGame game = RunGameInChild(held, [&] {
      // The settings file the game keeps, opened as the game opens it.
      SetRegistryStore(nullptr);
      ScopedWindowBackend scope(held);
      const std::string file = "-demofile=" + DemoPath();
      const char* args[] = {"zovad", "-record", file.c_str()};
      if (kind.records) {
        WriteFile(before, Recording(Make<ScreenGame>()));
        mApp.reset();
        SetCommandLineArgs(3, args);
      }
      Boot();
      if (!kind.records) WriteFile(before, kind.shown(Game()));
      (this->*kind.make)();
      if (::testing::Test::HasFatalFailure()) return 95;
      if (!TickUntil([&] { return Game().GetDialog(OptionsDialog::kDialogId) == nullptr &&
                                  Game().GetDialog(MMPlayerDialog::kDialogId) == nullptr; }, 300))
        return 96;
      WriteFile(made, kind.shown(Game()));
      return End(close, held);
    });
    EXPECT_EQ(game.exit, 0) << ::testing::PrintToString(game.told);
    const ChildGame next = RunGameInChild(mBackend, [&] {
      SetRegistryStore(nullptr);
      ScopedCwd run(BinaryDir() + "/run");
      ScreenGame& g = Make<ScreenGame>();
      if (InitApp() != -1) return 90;
      WriteFile(shown, kind.shown(g));
      g.Shutdown();
      return g.ExitCode();
    });
    EXPECT_EQ(next.exit, 0) << ::testing::PrintToString(next.told);
    const auto read = [](const std::string& file) { return Fs::IsFile(file) ? ReadFile(file) : "(none)"; };
    EXPECT_NE(read(made), read(before)) << "the play made nothing";
    EXPECT_EQ(read(shown), read(made));
    if (kind.makes) {
      EXPECT_NE(read(made).find(kind.makes), std::string::npos) << read(made);
    }
    mApp.reset();
  }
}

// Each kind of progress made as a player makes it, seen in the next start
// after the window's close and after SIGTERM.
TEST_F(SaveRuleTest, EachKindOfProgressMadeInPlayClosedByTheWindowIsSeenInTheNextStart) {
  EachProgress(Close::Quit);
}
TEST_F(SaveRuleTest, EachKindOfProgressMadeInPlayClosedBySigtermIsSeenInTheNextStart) {
  EachProgress(Close::Sigterm);
}

// Each row closed by the window's close (the game's Quit), and by SIGTERM:
// two cases, which the executable's shares run side by side.
TEST_F(SaveRuleTest, EachRowClosedByTheWindowThroughToTheNextStart) { EachRow(Close::Quit); }
TEST_F(SaveRuleTest, EachRowClosedBySigtermThroughToTheNextStart) { EachRow(Close::Sigterm); }

}  // namespace
}  // namespace Plix::Testing::save_rule_test
