// Random clicks, double and right clicks, drags, keys and focus changes on
// whatever screen or dialog is up, for a thousand updates from a fixed seed,
// starting once on every screen of the game, with the game's invariants
// checked as it goes: never two screens at once, no pause depth below
// zero, at most one balloon, no badge below zero, a profile file that
// always loads whole and, after every change of screen, holds whatever the
// players in memory hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <typeinfo>
#include <vector>
#include <string>

#include "framework/app/Buffer.h"
#include "framework/graphics/DDInterface.h"
#include "framework/platform/DDraw.h"
#include "framework/platform/EmulatedDisplay.h"
#include "framework/widget/Repainter.h"
#include "framework/widget/Widget.h"
#include "game/app/AlphaButton.h"
#include "game/app/InfoBalloon.h"
#include "game/app/ObjectList.h"
#include "game/board/Board.h"
#include "game/screens/ScreenFrame.h"
#include "tests/screens/MenuTestSupport.h"

namespace Plix::random_input_sweep_test {
namespace {

using Testing::MainMenuTest;
using Testing::ScreenGame;

// Every screen slot of the game, in one list.
std::vector<GameScreen*> Screens(ScreenGame& g) {
  return {g.mBoard, g.mCircus, g.mTrophyRoom, g.mFlavorContest, g.mStore, g.mMainMenu, g.mMap,
          g.mBestSellersScreen, g.mHotel, g.mTheEndMap};
}
GameScreen* CurrentScreen(ScreenGame& g) {
  for (GameScreen* s : Screens(g))
    if (s) return s;
  return nullptr;
}

// The starts of a run, listed below.
struct Start;
const Start& StartAt(int index);

// What a run did: its updates, the seed of each start it made (a quit ends
// a start and the next begins with the next seed) and the screens it saw.
struct SweepOutcome {
  int updates = 0;
  std::vector<unsigned> seeds;
  std::set<std::string> visited;
};

class SweepStart;
// Input a test gives in place of the random input of an update (true when
// it gave some): the start's number in the run and the update's in the start.
using SweepScript = std::function<bool(SweepStart& run, int start, int update)>;

// One start of a run: a game of its own, with its own folders, settings and
// players, taken to the start's screen, then given random input until the
// updates are done or the game shuts down.
class SweepStart : public MainMenuTest {
public:
  void TestBody() override {}
  // Runs the start `index` of kStarts with `seed` for at most `updates`;
  // the run's outcome gains its updates and screens. `shutDown` tells
  // whether the game ended.
  void Run(int index, unsigned seed, int updates, const SweepScript& script, SweepOutcome& outcome,
           bool& shutDown);
  void ClickQuit() { ClickSign(MainMenu::kQuit); }

private:
  int ScreensUp() {
    int n = 0;
    for (GameScreen* s : Screens(Game())) n += s != nullptr;
    return n;
  }
  GameScreen* Current() { return CurrentScreen(Game()); }
  void CheckInvariants(int update) {
    SCOPED_TRACE("update " + std::to_string(update));
    ASSERT_EQ(Widgets().GetRepainter().GetCheckFault(), "");
    ASSERT_LE(ScreensUp(), 1);
    GameScreen* screen = Current();
    // On the floor every queued lesson holds the balloons of its pages
    // until it shows them, one at a time, through the board's one balloon.
    if (!dynamic_cast<Board*>(screen)) {
      ASSERT_LE(InfoBalloon::GetLiveCount(), 1);
    }
    if (auto* frame = dynamic_cast<ScreenFrame*>(screen)) {
      ASSERT_GE(frame->GetPauseCount(), 0);
    }
    if (auto* board = dynamic_cast<Board*>(screen)) {
      ASSERT_GE(board->mPauseDepth, 0);
      for (ObjectList& list : board->mButtonLists) {
        ObjectListIterator it;
        for (it.Begin(list); !it.AtEnd(); it.Next()) {
          ASSERT_GE(static_cast<AlphaButton*>(it.Get())->GetPending(), 0);
        }
      }
    }
  }
  // After a change of screen the players' file, read back, holds all that
  // the players in memory do.
  void CheckFileHoldsProfiles(int update) {
    ScreenGame& g = Game();
    g.mFileWriter->Wait();  // The file writer has the last save on disk first.
    std::ifstream in(g.GetProfiles().GetProfilePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Buffer file;
    file.SetData(bytes.data(), static_cast<int>(bytes.size()));
    const std::string lacks = g.GetProfiles().DescribeDifference(file);
    ASSERT_EQ(lacks, "") << "after screen change " << g.GetScreenChangeCount() << " (update " << update
                         << "), the players' file lacks it";
  }
  void CheckProfileFile() {
    auto profiles = ReadBackProfiles();
    ASSERT_EQ(profiles->GetError(), "");
    ASSERT_EQ(profiles->GetNotice(), "");
  }
};

// Where a run starts: a player who stands before that screen, taken there
// through the game's own switchers; the run must be on it after the set-up.
struct Start {
  const char* name;
  int storyDays;
  // The switchers from the main menu, each given a moment to settle, as a
  // player's clicks would; then the screen it must reach.
  std::vector<void (*)(ScreenGame& g)> steps;
  GameScreen* ScreenGame::*screen;
};

void ToMap(ScreenGame& g) { g.MainMenuToMap(); }

// What a screen does before it calls a switcher: it leaves the stage.
void LeaveCurrent(ScreenGame& g) {
  GameScreen* s = CurrentScreen(g);
  if (auto* frame = dynamic_cast<ScreenFrame*>(s)) {
    frame->RemoveAndQueueDelete();
  } else if (s) {
    g.Widgets()->RemoveWidget(s);
    g.QueueWidgetDelete(s);
  }
}
const Start kStarts[] = {
    {"MainMenu", 0, {}, &ScreenGame::mMainMenu},
    {"Map", 6, {ToMap}, &ScreenGame::mMap},
    {"Store", 9, {ToMap, [](ScreenGame& g) { g.MapToStore(); }}, &ScreenGame::mStore},
    {"Circus", 12, {ToMap, [](ScreenGame& g) { g.MapToCircus(); }}, &ScreenGame::mCircus},
    {"TrophyRoom", 20, {ToMap, [](ScreenGame& g) { g.MapToTrophyRoom(); }}, &ScreenGame::mTrophyRoom},
    {"Hotel", 0, {ToMap, [](ScreenGame& g) { g.MapToHotel(); }}, &ScreenGame::mHotel},
    {"StoryDay", 3, {ToMap, [](ScreenGame& g) { g.MapToBoard(3); }}, &ScreenGame::mBoard},
    {"FlavorContest", 8,
     {ToMap, [](ScreenGame& g) { g.MapToBoard(8); }, [](ScreenGame& g) { g.BoardToFlavorContest(); }},
     &ScreenGame::mFlavorContest},
    {"TheEndMap", 50,
     {ToMap, [](ScreenGame& g) { g.MapToHotel(); }, [](ScreenGame& g) { g.HotelToTheEndMap(); }},
     &ScreenGame::mTheEndMap},
    {"HappyHour", 50, {[](ScreenGame& g) { g.MainMenuToBoard(2); }}, &ScreenGame::mBoard},
    {"BestSellers", 0, {[](ScreenGame& g) { g.MainMenuToBestSellers(); }}, &ScreenGame::mBestSellersScreen},
};
const Start& StartAt(int index) { return kStarts[index]; }

// The updates of one run; PLIX_SWEEP_UPDATES sets more for a long campaign
// (scripts/sweep.sh), PLIX_SWEEP_SEED another seed.
int Updates() {
  const char* v = std::getenv("PLIX_SWEEP_UPDATES");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 1200;
}
unsigned Seed(unsigned fallback) {
  const char* v = std::getenv("PLIX_SWEEP_SEED");
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

void SweepStart::Run(int index, unsigned seed, int updates, const SweepScript& script, SweepOutcome& outcome,
                     bool& shutDown) {
  shutDown = false;
  const Start& start = StartAt(index);
  std::srand(seed);
  std::mt19937 rng(seed);
  // The starts take turns at the screen modes: full screen in 16 and 32
  // bits, a window on a 32-bit and on a 16-bit desktop.
  const int mode = index % 4;
  SCOPED_TRACE(std::string("mode ") + (mode == 0 ? "full screen 16" : mode == 1 ? "window 32" :
                                       mode == 2 ? "full screen 32" : "window 16"));
  if (mode == 3) {
    EmulatedDisplayConfig desktop = EmulatedDisplay::Get().Config();
    desktop.desktopBits = 16;
    EmulatedDisplay::Get().Configure(desktop);
  }
  Boot();
  ScreenGame& g = Game();
  if (mode == 2) {
    g.mFullScreenBits = 32;
    g.ReapplyScreenMode();
  } else if (mode != 0) {
    g.ChangeScreenModeTo(true);
  }
  ASSERT_EQ(g.mWindowedActual, mode == 1 || mode == 3);
  ASSERT_EQ(g.Display()->mBitCount, mode == 2 || mode == 1 ? 32 : 16);
  // Every update drawn and each pass checked against a whole redraw over a
  // cleared frame, and the screen against the frame.
  Widgets().GetRepainter().SetCheckMode(true);
  g.SetCurrentProfile(g.CreateProfile(L"Sweep"));
  PlayerProfile* player = g.GetCurrentProfile();
  ASSERT_NE(player, nullptr);
  player->SetStoryDays(start.storyDays);
  player->AddCash(5000);
  if (start.storyDays >= 50) player->SetFlag(PlayerProfile::kFlagHappyHourUnlocked, true);
  g.SaveProfiles();
  for (auto step : start.steps) {
    LeaveCurrent(g);
    step(g);
    Tick(50);
  }
  ASSERT_NE(g.*start.screen, nullptr) << "the run never reached " << start.name;
  if (std::string(start.name) == "HappyHour") {
    auto* board = dynamic_cast<Board*>(g.mBoard);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->GetMode(), 0) << "not a Happy Hour day";
  }

  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const wchar_t kKeys[] = {13, 27, L'p', L' ', L'a', L'Z', L'1', 8, 9};
  bool down = false;
  int x = 400, y = 300;
  int changes = g.GetScreenChangeCount();
  const int startNumber = static_cast<int>(outcome.seeds.size()) - 1;
  for (int done = 0; done < updates; ++done) {
    // Counted over the whole run, as PLIX_SWEEP_UPDATES counts.
    const int update = outcome.updates++;
    // A quit on the map, a day or Best Sellers goes back to the main menu:
    // the run goes on from there.
    if (g.IsQuitAsked()) {
      g.WithdrawQuit();
      if (g.mMap || g.mBoard || g.mBestSellersScreen) {
        const bool map = g.mMap, board = g.mBoard;
        LeaveCurrent(g);
        if (map) g.MapToMainMenu();
        else if (board) g.BoardToMainMenu();
        else g.BestSellersToMainMenu();
      }
    }
    const int roll = script && script(*this, startNumber, done) ? 100 : pick(100);
    if (roll < 25) {
      x = pick(800);
      y = pick(600);
      Widgets().MouseMove(x, y);
    } else if (roll < 37) {
      x = pick(800);
      y = pick(600);
      Widgets().MouseMove(x, y);
      Widgets().MouseDown(x, y, 1);
      Widgets().MouseUp(x, y, 1);
    } else if (roll < 39) {
      // A double click: the second press comes with its count.
      Widgets().MouseDown(x, y, 1);
      Widgets().MouseUp(x, y, 1);
      Widgets().MouseDown(x, y, 2);
      Widgets().MouseUp(x, y, 2);
    } else if (roll < 41) {
      Widgets().MouseDown(x, y, -1);  // right button
      Widgets().MouseUp(x, y, -1);
    } else if (roll < 45) {
      // A drag: pressed here, released a few updates later elsewhere.
      if (!down) {
        Widgets().MouseDown(x, y, 1);
      } else {
        x = pick(800);
        y = pick(600);
        Widgets().MouseMove(x, y);
        Widgets().MouseUp(x, y, 1);
      }
      down = !down;
    } else if (roll < 49) {
      const wchar_t key = kKeys[pick(static_cast<int>(std::size(kKeys)))];
      Widgets().KeyDown(key);
      Widgets().KeyChar(key);
      Widgets().KeyUp(key);
    } else if (roll < 50) {
      // The window loses the focus, or has it back.
      g.SetAppActive(!g.IsAppActive());
      g.UpdateFocusState();
    }
    mApp->UpdateTick();
    // The game shut down (a Quit on the main menu): as in the main loop,
    // nothing more is drawn. The screens have left the stage and the
    // players' file, written on the way out, holds the players.
    if (g.IsShuttingDown()) {
      shutDown = true;
      mApp->FlushDeferredDeletes();
      ASSERT_NO_FATAL_FAILURE(CheckInvariants(update));
      for (GameScreen* screen : Screens(g)) {
        ASSERT_FALSE(screen && Widgets().HasWidget(screen))
            << "update " << update << ": " << typeid(*screen).name() << " outlived the shut-down";
      }
      ASSERT_NO_FATAL_FAILURE(CheckFileHoldsProfiles(update));
      ASSERT_NO_FATAL_FAILURE(CheckProfileFile());
      return;
    }
    mApp->DrawFrame();
    mApp->FlushDeferredDeletes();
    ASSERT_NO_FATAL_FAILURE(CheckInvariants(update));
    if (GameScreen* screen = Current()) outcome.visited.insert(typeid(*screen).name());
    if (g.GetScreenChangeCount() != changes) {
      changes = g.GetScreenChangeCount();
      ASSERT_NO_FATAL_FAILURE(CheckFileHoldsProfiles(update));
    }
    if (update % 500 == 499) {
      ASSERT_NO_FATAL_FAILURE(CheckProfileFile());
    }
  }
  if (!g.IsAppActive()) {
    g.SetAppActive(true);
    g.UpdateFocusState();
  }
  ASSERT_NO_FATAL_FAILURE(CheckProfileFile());
}

// A run of `updates` from the start `index`: a start that ends in a
// shut-down is followed by a fresh one with the next seed.
void Sweep(int index, unsigned seed, int updates, const SweepScript& script, SweepOutcome& outcome) {
  const unsigned first = seed;
  while (outcome.updates < updates) {
    SCOPED_TRACE(std::string(StartAt(index).name) + ", seed " + std::to_string(seed) +
                 (seed == first ? "" : " (after a quit; the run began with seed " + std::to_string(first) + ")"));
    outcome.seeds.push_back(seed);
    bool shutDown = false;
    {
      SweepStart start;
      ASSERT_NO_FATAL_FAILURE(start.Run(index, seed, updates - outcome.updates, script, outcome, shutDown));
    }
    if (!shutDown) return;
    ++seed;
  }
}

class RandomInputSweep : public ::testing::TestWithParam<int> {};

TEST_P(RandomInputSweep, KeepsTheGameWhole) {
  SweepOutcome outcome;
  ASSERT_NO_FATAL_FAILURE(Sweep(GetParam(), Seed(1000u + GetParam() * 7u), Updates(), nullptr, outcome));
  std::string seen;
  for (const std::string& name : outcome.visited) seen += " " + name;
  std::printf("%s: %d updates, %zu start(s), screens:%s\n", StartAt(GetParam()).name, outcome.updates,
              outcome.seeds.size(), seen.c_str());
}

// A Quit clicked on the main menu ends the game; the run goes on from a
// fresh start of the menu with the next seed, for all of its updates.
TEST(RandomInputSweepRun, AQuitOnTheMainMenuGoesOnWithTheNextStart) {
  const int kMainMenu = 0;
  ASSERT_EQ(std::string(StartAt(kMainMenu).name), "MainMenu");
  bool quitClicked = false;
  // The first start is given the click on Quit and no other input.
  auto script = [&](SweepStart& run, int start, int update) {
    if (start != 0) return false;
    if (update == 0) {
      run.ClickQuit();
      quitClicked = true;
    }
    return true;
  };
  SweepOutcome outcome;
  ASSERT_NO_FATAL_FAILURE(Sweep(kMainMenu, 4000u, 120, script, outcome));
  EXPECT_TRUE(quitClicked);
  EXPECT_EQ(outcome.seeds, (std::vector<unsigned>{4000u, 4001u}));
  EXPECT_EQ(outcome.updates, 120);
}

INSTANTIATE_TEST_SUITE_P(Starts, RandomInputSweep, ::testing::Range(0, static_cast<int>(std::size(kStarts))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kStarts[info.param].name); });

}  // namespace
}  // namespace Plix::random_input_sweep_test
