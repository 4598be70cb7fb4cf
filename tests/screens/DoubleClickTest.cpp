// A double-click as a player makes it: rapid presses on one spot, each after
// the first reported by SDL as a follow-up (click count 2, 3, ...), through
// the platform's translation and the application's messages. The click that
// opens a question or leaves a room has its follow-ups land on whatever came
// under the mouse: the question's Yes, or a button of the map. None may
// take them; a click of its own, later, acts as ever. A double-click on
// what turns a page turns one page.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/platform/SdlEvents.h"
#include "framework/widget/ButtonWidget.h"

#include "game/app/AlphaButton.h"
#include "game/app/InfoBalloon.h"
#include "game/app/PlayerProfile.h"
#include "game/screens/BestSellers.h"
#include "game/screens/DifficultyDialog.h"
#include "game/screens/HelpDialog.h"
#include "game/screens/Map.h"
#include "game/screens/Store.h"
#include "game/screens/TrophyRoom.h"
#include "tests/screens/ShopTestSupport.h"
#include "tools/demos/SdlEvents.h"

namespace Plix::double_click_test {
namespace {

using Testing::ScreenGame;
using Testing::ShopTest;

// Updates between a press and its release, and from the first release to
// the follow-up: 50 and 100 ms, a double-click at an ordinary pace.
constexpr int kHeldTicks = 5;
constexpr int kGapTicks = 10;
// SDL's double-click time, in updates: each follow-up comes within it of
// the press before.
constexpr int kDoubleClickTicks = 50;

// Where a button takes the mouse, kept past the button's screen.
struct HitArea {
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<bool> hit;

  static HitArea Of(const AlphaButton* b) {
    HitArea a{b->GetX(), b->GetY(), b->GetWidth(), b->GetHeight(), {}};
    a.hit.resize(static_cast<size_t>(a.w * a.h));
    for (int j = 0; j < a.h; ++j)
      for (int i = 0; i < a.w; ++i) a.hit[static_cast<size_t>(j * a.w + i)] = b->Contains(a.x + i, a.y + j);
    return a;
  }
  bool Contains(int px, int py) const {
    return px >= x && px < x + w && py >= y && py < y + h && hit[static_cast<size_t>((py - y) * w + (px - x))];
  }
};

// A spot on the button that the area covers too.
bool SpotOnBoth(const AlphaButton* b, const HitArea& area, int& x, int& y) {
  for (y = b->GetY(); y < b->GetY() + b->GetHeight(); ++y)
    for (x = b->GetX(); x < b->GetX() + b->GetWidth(); ++x)
      if (b->Contains(x, y) && area.Contains(x, y)) return true;
  return false;
}

class DoubleClickTest : public ShopTest {
protected:
  // A left press and its release as SDL reports them, `clicks` the press's
  // count among rapid presses on the spot (1 for a click of its own).
  void PressAndRelease(int x, int y, int clicks) {
    Send(Button(true, x, y, clicks));
    Tick(kHeldTicks);
    Send(Button(false, x, y, clicks));
  }
  // The mouse comes onto the spot and its first click is made.
  void FirstClick(int x, int y) {
    Move(1, 1);
    Move(x, y);
    Tick();
    PressAndRelease(x, y, 1);
  }

private:
  static SDL_Event Button(bool down, int x, int y, int clicks) {
    SDL_Event e = Demos::ButtonEvent(1, down, x, y);
    e.button.clicks = static_cast<uint8_t>(clicks);
    return e;
  }
  // Into the game's window as the window system's messages, handled.
  void Send(const SDL_Event& e) {
    std::vector<MSG> messages;
    mTranslator.Translate(e, messages);
    ASSERT_FALSE(messages.empty());
    for (const MSG& m : messages) mBackend.Queue(m.message, m.wParam, m.lParam, m.hwnd);
    Pump();
  }

  SdlEventTranslator mTranslator{{[this](uint32_t) { return Game().MainWindow(); }, [](HWND) { return POINT{}; }}};
};

// The machines of day 4 and day 24: the question about each opens where
// its Yes covers the machine, clicked at once or once the seller talks
// about it.
struct MachineCase {
  const char* name;
  int days;  // completed
  int id;
  int level;  // once bought
  bool talkFirst;
};

void PrintTo(const MachineCase& c, std::ostream* os) { *os << c.name; }

class MachineDoubleClickTest : public DoubleClickTest, public ::testing::WithParamInterface<MachineCase> {};

// One game for each machine: runs of 2, 3 and 4 rapid presses, the question
// answered No between them, the players' file read back after each; then a
// click of its own on Yes buys.
TEST_P(MachineDoubleClickTest, AsksAndOnlyALaterClickOnYesBuys) {
  const MachineCase& c = GetParam();
  ShopScreen* store = Enter(kStore, c.days, 1000);
  ASSERT_NE(store, nullptr);
  const int cash = Player().GetCash();
  const int level = Player().GetIceCreamMachineLevel();
  ASSERT_EQ(Goods(c.id).size(), 1u);
  AlphaButton* machine = Goods(c.id).at(0);

  // Where the question's Yes will stand.
  ShopScreen::Offer offer;
  ASSERT_TRUE(store->GetOffer(c.id, offer));
  HitArea yesArea;
  {
    InfoBalloon probe(0, InfoBalloon::kLarge);
    store->PlaceItemBalloon(&probe);
    probe.AddPage(offer.info);
    probe.AppendText(offer.question);
    probe.SetYesText(L"Yes");
    probe.SetNoText(L"No");
    probe.LayoutButtons();
    ASSERT_NE(probe.GetSlot(InfoBalloon::kYes), nullptr);
    yesArea = HitArea::Of(probe.GetSlot(InfoBalloon::kYes));
  }
  int x = 0, y = 0;
  ASSERT_TRUE(SpotOnBoth(machine, yesArea, x, y)) << "the question's Yes covers none of the machine";

  // The mouse comes onto the machine (and, where the case says, waits for
  // the seller's talk about it); the press there asks.
  auto ask = [&] {
    Move(1, 1);
    Move(x, y);
    if (c.talkFirst) {
      ASSERT_TRUE(TickUntil([&] { return store->IsShowingItemInfo(); }, 100));
    }
    Tick();
    PressAndRelease(x, y, 1);
    ASSERT_NE(store->GetBalloon(), nullptr) << "not asked";
    ASSERT_EQ(store->GetBalloonItem(), c.id);
    AlphaButton* yes = store->GetBalloon()->GetSlot(InfoBalloon::kYes);
    ASSERT_NE(yes, nullptr);
    ASSERT_TRUE(yes->Contains(x, y));
  };

  // Two presses make a double-click; SDL counts on past it (3, 4) while the
  // presses come quickly.
  for (int presses = 2; presses <= 4; ++presses) {
    SCOPED_TRACE(std::to_string(presses) + " presses");
    ASSERT_NO_FATAL_FAILURE(ask());
    for (int clicks = 2; clicks <= presses; ++clicks) {
      Tick(kGapTicks);
      PressAndRelease(x, y, clicks);
    }
    Tick(50);
    EXPECT_EQ(Player().GetCash(), cash);
    EXPECT_EQ(Player().GetIceCreamMachineLevel(), level);
    ASSERT_NE(store->GetBalloon(), nullptr) << "a follow-up answered the question";
    EXPECT_EQ(store->GetBalloonItem(), c.id);
    {
      // The players' file holds the cash as it was.
      ASSERT_TRUE(Game().SaveProfiles());
      auto stored = ReadBackProfiles();
      ASSERT_NE(stored->GetProfile(0), nullptr);
      EXPECT_EQ(stored->GetProfile(0)->GetCash(), cash);
      EXPECT_EQ(stored->GetProfile(0)->GetIceCreamMachineLevel(), level);
    }

    // The player says No: nothing bought, the question gone.
    AlphaButton* no = store->GetBalloon()->GetSlot(InfoBalloon::kNo);
    ASSERT_NE(no, nullptr);
    const int nx = no->GetX() + no->GetWidth() / 2, ny = no->GetY() + no->GetHeight() / 2;
    Move(nx, ny);
    Tick();
    PressAndRelease(nx, ny, 1);
    ASSERT_TRUE(TickUntil([&] { return store->GetBalloon() == nullptr; }, 200)) << "No left the question open";
    EXPECT_EQ(Player().GetCash(), cash);
    EXPECT_EQ(Player().GetIceCreamMachineLevel(), level);
  }

  // Asked again, the player clicks Yes on purpose: it buys.
  SCOPED_TRACE("the click on Yes after the runs");
  ASSERT_NO_FATAL_FAILURE(ask());
  Tick(kGapTicks + kDoubleClickTicks);
  PressAndRelease(x, y, 1);
  EXPECT_EQ(Player().GetCash(), cash - offer.price);
  EXPECT_EQ(Player().GetIceCreamMachineLevel(), c.level);
  Leave();
  Game().Shutdown();
  auto stored = ReadBackProfiles();
  ASSERT_NE(stored->GetProfile(0), nullptr);
  EXPECT_EQ(stored->GetProfile(0)->GetIceCreamMachineLevel(), c.level);
  EXPECT_EQ(stored->GetProfile(0)->GetCash(), cash - offer.price);
}

INSTANTIATE_TEST_SUITE_P(Machines, MachineDoubleClickTest,
                         ::testing::Values(MachineCase{"FasterOnDay4", 3, Store::kFasterMachine, 2, false},
                                           MachineCase{"FastestOnDay24", 23, Store::kFastestMachine, 3, false},
                                           MachineCase{"FasterOnDay4AfterItsTalk", 3, Store::kFasterMachine, 2, true},
                                           MachineCase{"FastestOnDay24AfterItsTalk", 23, Store::kFastestMachine, 3,
                                                       true}),
                         [](const ::testing::TestParamInfo<MachineCase>& info) { return info.param.name; });

// A room's exit and the button of the map that comes under it.
struct ExitCase {
  const char* name;
  int building;  // on the map
  int behind;    // the map's button under the exit
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitDoubleClickTest : public DoubleClickTest, public ::testing::WithParamInterface<ExitCase> {
protected:
  ScreenFrame* Room() {
    GameScreen* s = Game().mTrophyRoom ? Game().mTrophyRoom : Game().mStore ? Game().mStore : Game().mCircus;
    return dynamic_cast<ScreenFrame*>(s);
  }
  // Where the press on the map's button led: a day or the main menu.
  bool LeftTheMap() { return Game().mBoard != nullptr || Game().mMainMenu != nullptr; }
};

TEST_P(ExitDoubleClickTest, LeavesAndTheFollowUpActsNotOnTheMap) {
  const ExitCase& c = GetParam();
  Boot();
  ScreenGame& g = Game();
  const int index = g.CreateProfile(L"Pemi");
  PlayerProfile& p = *g.GetProfile(index);
  p.SetStoryDays(10);  // the store and the circus are open
  p.SetTrophyGrade(0, 1);  // and the trophy room
  for (int f = 33; f <= 66; ++f) p.SetFlag(f, true);  // nothing left to tell on the map
  g.SetCurrentProfile(index);
  ClickSign(MainMenu::kStoryMode);
  ASSERT_TRUE(TickUntil([&] { return TheMap() != nullptr && g.GetFadeState() == 0; }, 400));
  ASSERT_NE(TheMap()->FindButton(c.behind), nullptr);
  const HitArea behind = HitArea::Of(TheMap()->FindButton(c.behind));

  Press(TheMap(), c.building);
  ASSERT_TRUE(TickUntil([&] { return Room() != nullptr && g.GetFadeState() == 0; }, 400));
  if (Shop()) {  // the welcome answered
    ASSERT_TRUE(TickUntil([&] { return Shop()->GetBalloon() && Shop()->GetBalloon()->GetShown() > 0; }, 200));
    Answer(InfoBalloon::kYes);
    ASSERT_EQ(Shop()->GetBalloon(), nullptr);
  }
  ASSERT_NE(Room(), nullptr);
  int x = 0, y = 0;
  const int exit = g.mTrophyRoom ? TrophyRoom::kExit : ShopScreen::kExit;
  ASSERT_TRUE(SpotOnBoth(Room()->FindButton(exit), behind, x, y))
      << "the exit covers none of the map's button";

  FirstClick(x, y);
  int ticks = kHeldTicks;
  for (; TheMap() == nullptr && ticks < 200; ++ticks) Tick();
  ASSERT_NE(TheMap(), nullptr);
  Map* map = TheMap();
  ASSERT_LT(ticks, kDoubleClickTicks) << "the map comes too late for a double-click's follow-up";
  PressAndRelease(x, y, 2);
  EXPECT_FALSE(TickUntil([&] { return LeftTheMap() || g.GetFadeState() == 2; }, 100));
  EXPECT_EQ(TheMap(), map);

  // A click of its own on the map's button acts.
  PressAndRelease(x, y, 1);
  EXPECT_TRUE(TickUntil([&] { return LeftTheMap(); }, 400));
  EXPECT_EQ(g.mBoard != nullptr, c.behind == Map::kPlay);
}

INSTANTIATE_TEST_SUITE_P(Exits, ExitDoubleClickTest,
                         ::testing::Values(ExitCase{"TrophyRoomOverPlay", Map::kHotel, Map::kPlay},
                                           ExitCase{"StoreOverMenu", Map::kStore, Map::kBack},
                                           ExitCase{"CircusOverMenu", Map::kCircus, Map::kBack}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

// A story balloon of two pages on the map, its last page a notice with one
// button where the Next stands: a double-click on the Next is one click, it
// turns the page and its second press goes nowhere; the third and later
// presses of a run act each, as steady clicking does, and close the talk.
// After a double-click, a click of its own closes it.
class NextDoubleClickTest : public DoubleClickTest, public ::testing::WithParamInterface<int> {};

TEST_P(NextDoubleClickTest, TurnsThePageThenCloses) {
  const int presses = GetParam();
  Boot();
  ScreenGame& g = Game();
  const int index = g.CreateProfile(L"Pemi");
  PlayerProfile& p = *g.GetProfile(index);
  p.SetStoryDays(13);  // day 14: the uncle's news of the store, two pages
  p.SetFlag(PlayerProfile::kFlagOpeningSeen, true);
  g.SetCurrentProfile(index);
  ClickSign(MainMenu::kStoryMode);
  ASSERT_TRUE(TickUntil([&] { return TheMap() != nullptr && g.GetFadeState() == 0; }, 400));
  InfoBalloon* balloon = TheMap()->GetBalloon();
  ASSERT_NE(balloon, nullptr);
  ASSERT_EQ(balloon->GetPageCount(), 2);
  ASSERT_TRUE(TickUntil([&] { return balloon->GetShown() > 0; }, 200));
  const int id = balloon->GetId();
  auto shown = [&] { return TheMap()->GetBalloon() && TheMap()->GetBalloon()->GetId() == id; };
  AlphaButton* next = balloon->GetSlot(InfoBalloon::kNext);
  ASSERT_NE(next, nullptr);
  const int x = next->GetX() + next->GetWidth() / 2, y = next->GetY() + next->GetHeight() / 2;

  FirstClick(x, y);
  ASSERT_TRUE(shown()) << "the first press closed the balloon";
  EXPECT_EQ(balloon->GetCurrentPage(), 1);
  AlphaButton* close = balloon->GetSlot(InfoBalloon::kYes);
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->Contains(x, y)) << "the last page's button is not where Next was";
  ASSERT_EQ(balloon->GetSlot(InfoBalloon::kNo), nullptr) << "the last page asks";
  for (int clicks = 2; clicks <= presses; ++clicks) {
    Tick(kGapTicks);
    PressAndRelease(x, y, clicks);
  }
  if (presses == 2) {
    EXPECT_FALSE(TickUntil([&] { return !shown(); }, 100)) << "the double-click's second press closed the talk";
    EXPECT_EQ(balloon->GetCurrentPage(), 1);
    Tick(kDoubleClickTicks + 10);
    PressAndRelease(x, y, 1);
  }
  EXPECT_TRUE(TickUntil([&] { return !shown(); }, 200)) << "the press on the notice's button did nothing";
}

INSTANTIATE_TEST_SUITE_P(Presses, NextDoubleClickTest, ::testing::Values(2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Presses";
                         });

// Every control that turns a page takes a double-click as one click, as a
// talk's Next does: How to Play's arrows (a ring of five pages), the best
// sellers' (four tables), the Happy Hour difficulty's (three). Runs of 2, 3
// and 4 rapid presses turn 1, 2 and 3 pages: a run's second press goes
// nowhere, its third and later turn a page each.
class PageTurnDoubleClickTest : public DoubleClickTest {
public:
  using DoubleClickTest::Boot;
  using DoubleClickTest::ClickSign;
  using DoubleClickTest::Game;
  using DoubleClickTest::TickUntil;
};

struct PageTurnCase {
  const char* name;
  // Brings the control up, at rest.
  std::function<void(PageTurnDoubleClickTest&)> open;
  std::function<ButtonWidget*(PageTurnDoubleClickTest&)> control;
  std::function<int(PageTurnDoubleClickTest&)> page;
  int pages;
  int step;  // 1 forward, -1 back
};
void PrintTo(const PageTurnCase& c, std::ostream* os) { *os << c.name; }

HelpDialog* Help(PageTurnDoubleClickTest& t) { return dynamic_cast<HelpDialog*>(t.Game().GetDialog(HelpDialog::kDialogId)); }
void OpenHelp(PageTurnDoubleClickTest& t) {
  t.Boot();
  t.ClickSign(MainMenu::kHelp);
  ASSERT_TRUE(t.TickUntil([&] { return Help(t) && !Help(t)->IsSliding(); }, 400)) << "no help";
}
BestSellers* Sellers(PageTurnDoubleClickTest& t) { return dynamic_cast<BestSellers*>(t.Game().mBestSellersScreen); }
void OpenSellers(PageTurnDoubleClickTest& t) {
  t.Boot();
  t.ClickSign(MainMenu::kBestSellers);
  ASSERT_TRUE(t.TickUntil([&] { return Sellers(t) && t.Game().GetFadeState() == 0; }, 400)) << "no best sellers";
}
DifficultyDialog* Difficulty(PageTurnDoubleClickTest& t) {
  return dynamic_cast<DifficultyDialog*>(t.Game().GetDialog(DifficultyDialog::kDialogId));
}
void OpenDifficulty(PageTurnDoubleClickTest& t) {
  t.Boot();
  ScreenGame& g = t.Game();
  g.SetCurrentProfile(g.CreateProfile(L"Pemi"));
  g.GetCurrentProfile()->SetFlag(PlayerProfile::kFlagHappyHourUnlocked, true);
  t.ClickSign(MainMenu::kHappyHour);
  ASSERT_TRUE(t.TickUntil([&] { return Difficulty(t) && !Difficulty(t)->IsSliding(); }, 400)) << "no difficulty";
}

const PageTurnCase kPageTurnCases[] = {
    {"HelpNext", OpenHelp, [](PageTurnDoubleClickTest& t) { return Help(t)->GetButton(HelpDialog::kNextPage); },
     [](PageTurnDoubleClickTest& t) { return Help(t)->GetPage(); }, HelpDialog::kPages, 1},
    {"HelpPrevious", OpenHelp,
     [](PageTurnDoubleClickTest& t) { return Help(t)->GetButton(HelpDialog::kPreviousPage); },
     [](PageTurnDoubleClickTest& t) { return Help(t)->GetPage(); }, HelpDialog::kPages, -1},
    {"BestSellersRight", OpenSellers,
     [](PageTurnDoubleClickTest& t) { return Sellers(t)->GetButton(BestSellers::kRight); },
     [](PageTurnDoubleClickTest& t) { return Sellers(t)->GetShownTable(); }, 4, 1},
    {"BestSellersLeft", OpenSellers,
     [](PageTurnDoubleClickTest& t) { return Sellers(t)->GetButton(BestSellers::kLeft); },
     [](PageTurnDoubleClickTest& t) { return Sellers(t)->GetShownTable(); }, 4, -1},
    {"DifficultyNext", OpenDifficulty,
     [](PageTurnDoubleClickTest& t) { return Difficulty(t)->GetButton(DifficultyDialog::kNext); },
     [](PageTurnDoubleClickTest& t) { return Difficulty(t)->GetDifficultyIndex(); }, 3, 1},
    {"DifficultyPrevious", OpenDifficulty,
     [](PageTurnDoubleClickTest& t) { return Difficulty(t)->GetButton(DifficultyDialog::kPrevious); },
     [](PageTurnDoubleClickTest& t) { return Difficulty(t)->GetDifficultyIndex(); }, 3, -1},
};

class PageTurnTest : public PageTurnDoubleClickTest, public ::testing::WithParamInterface<PageTurnCase> {};

TEST_P(PageTurnTest, ADoubleClickTurnsOnePageLaterPressesOfTheRunOneEach) {
  const PageTurnCase& c = GetParam();
  c.open(*this);
  if (HasFatalFailure()) return;
  const ButtonWidget* control = c.control(*this);
  ASSERT_NE(control, nullptr);
  const int x = control->mX + control->mWidth / 2, y = control->mY + control->mHeight / 2;
  for (const int presses : {2, 3, 4}) {
    SCOPED_TRACE(std::to_string(presses) + " presses");
    Tick(kDoubleClickTicks + 10);
    const int before = c.page(*this);
    FirstClick(x, y);
    EXPECT_EQ(c.page(*this), (before + c.pages + c.step) % c.pages) << "the first press";
    for (int clicks = 2; clicks <= presses; ++clicks) {
      Tick(kGapTicks);
      PressAndRelease(x, y, clicks);
    }
    EXPECT_EQ(c.page(*this), (before + c.pages + c.step * (presses - 1)) % c.pages);
  }
}

INSTANTIATE_TEST_SUITE_P(Controls, PageTurnTest, ::testing::ValuesIn(kPageTurnCases),
                         [](const ::testing::TestParamInfo<PageTurnCase>& info) { return info.param.name; });

}  // namespace
}  // namespace Plix::double_click_test
