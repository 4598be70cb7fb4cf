// Questions and pages as a player meets them: SDL's keys and presses, with
// the repeats and click counts SDL gives them, through the platform's
// translation and the application's messages, on a clock of updates (10 ms
// each). A question (a Yes/No box, a purchase, New Game) is answered only
// by a key press or a click begun after it was shown; a page's Next, and a
// notice's one button, take every press.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/platform/SdlEvents.h"
#include "framework/widget/Checkbox.h"
#include "framework/widget/EditWidget.h"

#include "game/app/AlphaButton.h"
#include "game/app/InfoBalloon.h"
#include "game/app/PlayerProfile.h"
#include "game/board/ArrivalSchedule.h"
#include "game/board/Board.h"
#include "game/board/Uncle.h"
#include "game/characters/CustomerManager.h"
#include "game/board/Uncle.h"
#include "game/screens/BestSellers.h"
#include "game/screens/FlavorContest.h"
#include "game/screens/GameMenuDialog.h"
#include "game/screens/HelpDialog.h"
#include "game/screens/HiscoreDialogs.h"
#include "game/screens/Hotel.h"
#include "game/screens/LevelCompleteDialog.h"
#include "game/screens/Map.h"
#include "game/screens/OptionsDialog.h"
#include "game/screens/PlayerDialogs.h"
#include "game/screens/RestartDialog.h"
#include "game/screens/Store.h"
#include "game/screens/WarningDialogs.h"
#include "tests/screens/ShopTestSupport.h"
#include "tools/demos/SdlEvents.h"

namespace Plix::question_input_test {
namespace {

using Testing::ScreenGame;
using Testing::ShopTest;

constexpr int kHeldTicks = 5;            // a press lasts 50 ms
constexpr int kDoubleClickTicks = 50;    // SDL's double-click time, 500 ms,
constexpr int kDoubleClickRadius = 32;   // and its reach, in pixels
constexpr int kRepeatDelayTicks = 66;    // the X server's repeat: after 0.66 s,
constexpr int kRepeatTicks = 4;          // then 25 a second

// A key as SDL reports it, and the text it types (none for the keys SDL
// sends no text for).
struct Keystroke {
  SDL_Keycode sym;
  SDL_Scancode code;
  const char* text;
};
constexpr Keystroke kEnterKey{SDLK_RETURN, SDL_SCANCODE_RETURN, nullptr};
constexpr Keystroke kEscapeKey{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, nullptr};
constexpr Keystroke kSpaceKey{SDLK_SPACE, SDL_SCANCODE_SPACE, " "};
constexpr Keystroke kLetterA{SDLK_a, SDL_SCANCODE_A, "a"};
constexpr Keystroke kBackspaceKey{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, nullptr};

class QuestionInputTest : public ShopTest {
public:
  using ShopTest::Boot;
  using ShopTest::Widgets;
  using ShopTest::ClickSign;
  using ShopTest::FromMap;
  using ShopTest::Game;
  using ShopTest::Goods;
  using ShopTest::HitPoint;
  using ShopTest::kStore;
  using ShopTest::Leave;
  using ShopTest::Menu;
  using ShopTest::Press;
  using ShopTest::Shop;
  using ShopTest::TheMap;

  // Updates pass; the clock of the player's hand goes with them. A frame is
  // drawn every few updates: the tests look at the game's state, and
  // drawing is what takes the time.
  void Wait(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      mApp->UpdateTick();
      if (++mNow % 8 == 0) mApp->DrawFrame();
      mApp->FlushDeferredDeletes();
      Watch();
    }
  }
  template <class Condition>
  bool WaitUntil(Condition done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Wait(1);
    }
    return done();
  }

  // A left press and its release at (x, y), counted as SDL counts them: a
  // press within the double-click time and reach of the last one follows it
  // up.
  void PressAndRelease(int x, int y) {
    const bool near = std::abs(x - mClickX) <= kDoubleClickRadius && std::abs(y - mClickY) <= kDoubleClickRadius;
    const bool followUp = mClicks > 0 && near && mNow - mLastPress <= kDoubleClickTicks;
    mClicks = followUp ? mClicks + 1 : 1;
    mClickX = x;
    mClickY = y;
    mLastPress = mNow;
    Send(Button(true, x, y, mClicks));
    Wait(kHeldTicks);
    Send(Button(false, x, y, mClicks));
  }
  // The mouse comes to the spot from elsewhere.
  void MoveTo(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = 1;
    e.motion.x = x;
    e.motion.y = y;
    Send(e);
  }
  void ClickAt(int x, int y) {
    MoveTo(1, 1);
    MoveTo(x, y);
    PressAndRelease(x, y);
  }
  void ClickOnButton(const AlphaButton* b) {
    int x = 0, y = 0;
    ASSERT_TRUE(HitPoint(const_cast<AlphaButton*>(b), x, y));
    ClickAt(x, y);
  }
  void ClickOnWidget(const Widget* w) { ClickAt(w->mX + w->mWidth / 2, w->mY + w->mHeight / 2); }

  // A key as the keyboard sends it: down (`repeat`: the keyboard's own
  // repeat of a held key, with its text again) or up. SDL flags a repeat
  // only of a key it knows is down.
  void Key(const Keystroke& k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = 1;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat && mSdlHolds.count(k.code) != 0 ? 1 : 0;
    e.key.keysym.sym = k.sym;
    e.key.keysym.scancode = k.code;
    if (down) {
      mHand[k.code] = k;
      mSdlHolds.insert(k.code);
    } else {
      mHand.erase(k.code);
      mSdlHolds.erase(k.code);
    }
    Send(e);
    if (!down || !k.text) return;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = 1;
    std::strncpy(text.text.text, k.text, sizeof text.text.text - 1);
    Send(text);
  }
  // The key held for `ticks` updates since it went down `since` updates
  // ago: the repeats that come meanwhile, counted.
  int Hold(const Keystroke& k, int since, int ticks) {
    int repeats = 0;
    for (int t = since; t < since + ticks; ++t) {
      if (t >= kRepeatDelayTicks && (t - kRepeatDelayTicks) % kRepeatTicks == 0) {
        Key(k, true, true);
        ++repeats;
      }
      Wait(1);
    }
    return repeats;
  }
  // A press and release of its own.
  void Tap(const Keystroke& k) {
    Key(k, true);
    Wait(kHeldTicks);
    Key(k, false);
  }
  void Enter(bool down, bool repeat = false) { Key(kEnterKey, down, repeat); }
  void HoldEnter(int since, int ticks) { Hold(kEnterKey, since, ticks); }

  // The window loses the keyboard to another window and gets it back: the
  // widgets forget the keys held. How SDL takes it: it lets go of every
  // key it knows is down as the focus leaves, and forgets them, so that
  // the next repeat of one is no repeat to it (X11); or it keeps them
  // known (`sdlKeeps`). `letGo`: the player lets go of the keys meanwhile,
  // in the other window.
  void FocusAwayAndBack(bool sdlKeeps = true, bool letGo = false) {
    // The translation learns first that the window has it.
    Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    if (!sdlKeeps) {
      for (int code : std::set<int>(mSdlHolds)) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.windowID = 1;
        e.key.state = SDL_RELEASED;
        e.key.keysym.sym = mHand.at(code).sym;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(code);
        mSdlHolds.erase(code);
        Send(e);
      }
    }
    Focus(SDL_WINDOWEVENT_FOCUS_LOST);
    if (letGo) {
      mHand.clear();
      mSdlHolds.clear();
    }
    Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(Widgets().IsKeyDown(VK_RETURN)) << "the widgets still hold the key";
  }
  void Focus(SDL_WindowEventID event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 1;
    e.window.event = static_cast<uint8_t>(event);
    Send(e);
    Wait(1);
  }

  // The closing code of the question dialog with this id, kept once seen:
  // the dialog goes soon after.
  void WatchDialog(int id) {
    mWatchedDialog = id;
    mClosingSeen = 0;
    Watch();
  }
  int mClosingSeen = 0;

protected:
  void Watch() {
    if (mWatchedDialog < 0) return;
    if (auto* d = dynamic_cast<QuestionDialog*>(Game().GetDialog(mWatchedDialog)))
      if (d->GetClosingCode() != 0 && mClosingSeen == 0) mClosingSeen = d->GetClosingCode();
  }
  static SDL_Event Button(bool down, int x, int y, int clicks) {
    SDL_Event e = Demos::ButtonEvent(1, down, x, y);
    e.button.clicks = static_cast<uint8_t>(clicks);
    return e;
  }
  void Send(const SDL_Event& e) {
    std::vector<MSG> messages;
    mTranslator.Translate(e, messages);
    mTranslator.EndBatch(messages);
    for (const MSG& m : messages) mBackend.Queue(m.message, m.wParam, m.lParam, m.hwnd);
    Pump();
    Watch();
  }

  // The keys the player holds down, as the window system tells them, and
  // those SDL knows are down.
  std::map<int, Keystroke> mHand;
  std::set<int> mSdlHolds;
  SdlEventTranslator mTranslator{{[this](uint32_t) { return Game().MainWindow(); }, [](HWND) { return POINT{}; },
                                  nullptr, [this] {
                                    std::vector<int> held;
                                    for (const auto& [code, key] : mHand) held.push_back(code);
                                    return held;
                                  }}};
  int mNow = 0;
  int mLastPress = -1000;
  int mClicks = 0;
  int mClickX = -1, mClickY = -1;
  int mWatchedDialog = -1;
};

// A kind of question: how the player comes to where it is asked, the spot
// that asks it, whether it is up, whether it was answered Yes, and the spot
// of its Yes.
struct QuestionKind {
  const char* name;
  std::function<void(QuestionInputTest&)> reach;
  std::function<void(QuestionInputTest&, int& x, int& y)> asker;
  std::function<bool(QuestionInputTest&)> asked;
  std::function<bool(QuestionInputTest&)> answeredYes;
  std::function<void(QuestionInputTest&, int& x, int& y)> yes;
  // Answers otherwise, with a click, and comes back to the spot that asks.
  std::function<void(QuestionInputTest&)> dismiss;
  // Whether a point takes a press on what asks, and, asked, on the Yes.
  std::function<bool(QuestionInputTest&, int x, int y)> onAsker;
  std::function<bool(QuestionInputTest&, int x, int y)> onYes;
};

bool On(const Widget* w, int x, int y) {
  return w && x >= w->mX && x < w->mX + w->mWidth && y >= w->mY && y < w->mY + w->mHeight;
}

void PrintTo(const QuestionKind& k, std::ostream* os) { *os << k.name; }

void Centre(const AlphaButton* b, int& x, int& y) {
  int px = 0, py = 0;
  QuestionInputTest::HitPoint(const_cast<AlphaButton*>(b), px, py);
  x = px;
  y = py;
}
void Centre(const Widget* w, int& x, int& y) {
  x = w->mX + w->mWidth / 2;
  y = w->mY + w->mHeight / 2;
}

// The map of a player on day 5 with the map's talk told.
void ReachMap(QuestionInputTest& t) {
  QuestionInputTest& p = t;
  p.Boot();
  ScreenGame& g = p.Game();
  const int index = g.CreateProfile(L"Pemi");
  PlayerProfile& profile = *g.GetProfile(index);
  profile.SetStoryDays(4);
  for (int f = 33; f <= 66; ++f) profile.SetFlag(f, true);
  profile.AddCash(1000);
  g.SetCurrentProfile(index);
  p.ClickSign(MainMenu::kStoryMode);
  ASSERT_TRUE(p.WaitUntil([&] { return p.TheMap() != nullptr && g.GetFadeState() == 0; }, 400));
}

QuestionDialog* OpenQuestion(QuestionInputTest& t, int id) {
  auto* d = dynamic_cast<QuestionDialog*>(t.Game().GetDialog(id));
  return d && d->GetClosingCode() == 0 ? d : nullptr;
}

void DismissDialog(QuestionInputTest& t, int id) {
  int x = 0, y = 0;
  Centre(OpenQuestion(t, id)->GetButton(QuestionDialog::kNo), x, y);
  t.ClickAt(x, y);
  ASSERT_EQ(t.mClosingSeen, QuestionDialog::kNo);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Game().GetDialog(id) == nullptr; }, 200));
  t.Wait(5);  // the screen under it resumed
  t.WatchDialog(id);
}

const QuestionKind kNewGame{
    "NewGame",
    [](QuestionInputTest& t) {
      ReachMap(t);
      t.WatchDialog(RestartDialog::kId);
    },
    [](QuestionInputTest& t, int& x, int& y) { Centre(t.TheMap()->FindButton(Map::kNewGame), x, y); },
    [](QuestionInputTest& t) { return OpenQuestion(t, RestartDialog::kId) != nullptr; },
    [](QuestionInputTest& t) { return t.mClosingSeen == QuestionDialog::kYes; },
    [](QuestionInputTest& t, int& x, int& y) {
      Centre(OpenQuestion(t, RestartDialog::kId)->GetButton(QuestionDialog::kYes), x, y);
    },
    [](QuestionInputTest& t) { DismissDialog(t, RestartDialog::kId); },
    [](QuestionInputTest& t, int x, int y) { return t.TheMap()->FindButton(Map::kNewGame)->Contains(x, y); },
    [](QuestionInputTest& t, int x, int y) {
      return On(OpenQuestion(t, RestartDialog::kId)->GetButton(QuestionDialog::kYes), x, y);
    }};

const QuestionKind kClearBestSellers{
    "ClearBestSellers",
    [](QuestionInputTest& t) {
      QuestionInputTest& p = t;
      p.Boot();
      p.ClickSign(MainMenu::kBestSellers);
      ASSERT_TRUE(p.WaitUntil(
          [&] { return p.Game().mBestSellersScreen != nullptr && p.Game().GetFadeState() == 0; }, 400));
      p.WatchDialog(BSClearDialog::kDialogId);
    },
    [](QuestionInputTest& t, int& x, int& y) {
      auto* screen = dynamic_cast<BestSellers*>(t.Game().mBestSellersScreen);
      Centre(screen->GetButton(BestSellers::kClear), x, y);
    },
    [](QuestionInputTest& t) { return OpenQuestion(t, BSClearDialog::kDialogId) != nullptr; },
    [](QuestionInputTest& t) { return t.mClosingSeen == QuestionDialog::kYes; },
    [](QuestionInputTest& t, int& x, int& y) {
      Centre(OpenQuestion(t, BSClearDialog::kDialogId)->GetButton(QuestionDialog::kYes), x, y);
    },
    [](QuestionInputTest& t) { DismissDialog(t, BSClearDialog::kDialogId); },
    [](QuestionInputTest& t, int x, int y) {
      return On(dynamic_cast<BestSellers*>(t.Game().mBestSellersScreen)->GetButton(BestSellers::kClear), x, y);
    },
    [](QuestionInputTest& t, int x, int y) {
      return On(OpenQuestion(t, BSClearDialog::kDialogId)->GetButton(QuestionDialog::kYes), x, y);
    }};

// The seller's welcome as the store comes: a notice with one button, no
// question, but a held key's repeat acts on no balloon.
const QuestionKind kStoreWelcome{
    "StoreWelcome",
    [](QuestionInputTest& t) { ReachMap(t); },
    [](QuestionInputTest& t, int& x, int& y) { Centre(t.TheMap()->FindButton(Map::kStore), x, y); },
    [](QuestionInputTest& t) {
      QuestionInputTest& p = t;
      return p.Shop() && p.Game().GetFadeState() == 0 && p.Shop()->GetBalloon() &&
             p.Shop()->GetBalloon()->GetShown() > 0;
    },
    [](QuestionInputTest& t) { return t.Shop() && t.Shop()->GetBalloon() == nullptr; },
    [](QuestionInputTest& t, int& x, int& y) {
      Centre(t.Shop()->GetBalloon()->GetSlot(InfoBalloon::kYes), x, y);
    },
    [](QuestionInputTest& t) {
      int x = 0, y = 0;
      Centre(t.Shop()->GetBalloon()->GetSlot(InfoBalloon::kYes), x, y);
      t.ClickAt(x, y);
      ASSERT_EQ(t.Shop()->GetBalloon(), nullptr);
      t.Leave();
    },
    [](QuestionInputTest& t, int x, int y) { return t.TheMap()->FindButton(Map::kStore)->Contains(x, y); },
    [](QuestionInputTest& t, int x, int y) {
      return t.Shop()->GetBalloon()->GetSlot(InfoBalloon::kYes)->Contains(x, y);
    }};

// The faster machine on day 5: a balloon with Yes and No over the machine.
const QuestionKind kPurchase{
    "StorePurchase",
    [](QuestionInputTest& t) {
      ReachMap(t);
      ASSERT_NE(t.FromMap(QuestionInputTest::kStore), nullptr);
    },
    [](QuestionInputTest& t, int& x, int& y) {
      QuestionInputTest& p = t;
      ASSERT_EQ(p.Goods(Store::kFasterMachine).size(), 1u);
      Centre(p.Goods(Store::kFasterMachine).at(0), x, y);
    },
    [](QuestionInputTest& t) {
      QuestionInputTest& p = t;
      return p.Shop()->GetBalloon() && p.Shop()->GetBalloonItem() == Store::kFasterMachine &&
             p.Shop()->GetBalloon()->GetSlot(InfoBalloon::kYes) != nullptr;
    },
    [](QuestionInputTest& t) { return t.Game().GetCurrentProfile()->GetIceCreamMachineLevel() == 2; },
    [](QuestionInputTest& t, int& x, int& y) {
      Centre(t.Shop()->GetBalloon()->GetSlot(InfoBalloon::kYes), x, y);
    },
    [](QuestionInputTest& t) {
      int x = 0, y = 0;
      Centre(t.Shop()->GetBalloon()->GetSlot(InfoBalloon::kNo), x, y);
      t.ClickAt(x, y);
      ASSERT_EQ(t.Shop()->GetBalloon(), nullptr);
    },
    [](QuestionInputTest& t, int x, int y) { return t.Goods(Store::kFasterMachine).at(0)->Contains(x, y); },
    [](QuestionInputTest& t, int x, int y) {
      return t.Shop()->GetBalloon()->GetSlot(InfoBalloon::kYes)->Contains(x, y);
    }};

// The flavour contest's invitation: its first page's Next turns to "Would
// you like to hear the rules?", Yes and No, the No where the Next stood.
// Answered No, the contest goes on to the scoops: it is entered anew.
InfoBalloon* Invitation(QuestionInputTest& t) {
  auto* contest = dynamic_cast<FlavorContest*>(t.Game().mFlavorContest);
  InfoBalloon* b = contest ? contest->GetBalloon() : nullptr;
  return b && b->GetId() == 1 ? b : nullptr;
}
void EnterContest(QuestionInputTest& t) {
  QuestionInputTest& p = t;
  ScreenGame& g = p.Game();
  for (GameScreen** screen : {&g.mMainMenu, &g.mFlavorContest}) {
    if (!*screen) continue;
    p.Widgets().RemoveWidget(*screen);
    g.QueueWidgetDelete(*screen);
    *screen = nullptr;
  }
  p.Wait(1);
  g.BoardToFlavorContest();
  ASSERT_TRUE(p.WaitUntil(
      [&] {
        InfoBalloon* b = Invitation(t);
        return b && b->GetSlot(InfoBalloon::kNext) && b->GetShown() > 0 && g.GetFadeState() == 0;
      },
      2000))
      << "no invitation";
}

const QuestionKind kContestInvitation{
    "ContestInvitation",
    [](QuestionInputTest& t) {
      QuestionInputTest& p = t;
      p.Boot();
      ScreenGame& g = p.Game();
      const int index = g.CreateProfile(L"Pemi");
      g.GetProfile(index)->SetFlavorCount(1);
      g.SetCurrentProfile(index);
      EnterContest(t);
    },
    [](QuestionInputTest& t, int& x, int& y) {
      // The middle of the Next, as a player aims.
      const AlphaButton* next = Invitation(t)->GetSlot(InfoBalloon::kNext);
      x = next->GetX() + next->GetWidth() / 2;
      y = next->GetY() + next->GetHeight() / 2;
      ASSERT_TRUE(next->Contains(x, y));
    },
    [](QuestionInputTest& t) {
      InfoBalloon* b = Invitation(t);
      return b && b->IsLastPage() && b->GetSlot(InfoBalloon::kNo) != nullptr;
    },
    [](QuestionInputTest& t) {
      auto* contest = dynamic_cast<FlavorContest*>(t.Game().mFlavorContest);
      return contest && contest->GetState() == FlavorContest::kRules;
    },
    [](QuestionInputTest& t, int& x, int& y) { Centre(Invitation(t)->GetSlot(InfoBalloon::kYes), x, y); },
    [](QuestionInputTest& t) {
      int x = 0, y = 0;
      Centre(Invitation(t)->GetSlot(InfoBalloon::kNo), x, y);
      t.ClickAt(x, y);
      ASSERT_EQ(Invitation(t), nullptr);
      t.Wait(kDoubleClickTicks + 10);
      EnterContest(t);
    },
    [](QuestionInputTest& t, int x, int y) {
      InfoBalloon* b = Invitation(t);
      return b && !b->IsLastPage() && b->GetSlot(InfoBalloon::kNext)->Contains(x, y);
    },
    [](QuestionInputTest& t, int x, int y) { return Invitation(t)->GetSlot(InfoBalloon::kYes)->Contains(x, y); }};

class HeldEnterTest : public QuestionInputTest, public ::testing::WithParamInterface<QuestionKind> {};

// Enter goes down, the player clicks what asks, Enter repeats, also after
// the window lost the keyboard and got it back: nothing is answered.
// Released and pressed again, Enter answers Yes.
TEST_P(HeldEnterTest, RepeatsAnswerNothingAFreshEnterAnswersYes) {
  const QuestionKind& k = GetParam();
  k.reach(*this);
  if (HasFatalFailure()) return;
  int x = 0, y = 0;
  k.asker(*this, x, y);
  MoveTo(1, 1);
  MoveTo(x, y);
  Wait(1);
  Enter(true);
  Wait(20);
  PressAndRelease(x, y);  // 0.25 s after Enter went down
  int held = 20 + kHeldTicks;
  for (; held < 400 && !k.asked(*this); ++held) HoldEnter(held, 1);
  ASSERT_TRUE(k.asked(*this)) << "not asked";
  HoldEnter(held, 200);  // 2 s more of repeats
  EXPECT_FALSE(k.answeredYes(*this)) << "a repeat answered";
  EXPECT_TRUE(k.asked(*this)) << "the question went without an answer";
  // The widgets saw the key go down, then forgot it with the focus: its
  // repeats are still no press, also where SDL forgot it too.
  for (const bool sdlKeeps : {true, false}) {
    SCOPED_TRACE(sdlKeeps ? "SDL keeps the key" : "SDL forgets the key");
    FocusAwayAndBack(sdlKeeps);
    HoldEnter(held + 200, 100);
    held += 100;
    EXPECT_FALSE(k.answeredYes(*this)) << "a repeat answered once the focus came back";
    EXPECT_TRUE(k.asked(*this)) << "the question went without an answer once the focus came back";
  }

  Enter(false);
  Wait(30);
  Enter(true);
  Wait(5);
  Enter(false);
  EXPECT_TRUE(WaitUntil([&] { return k.answeredYes(*this); }, 200)) << "a fresh Enter did not answer";
}

INSTANTIATE_TEST_SUITE_P(Questions, HeldEnterTest,
                         ::testing::Values(kNewGame, kClearBestSellers, kStoreWelcome, kPurchase),
                         [](const ::testing::TestParamInfo<QuestionKind>& info) { return info.param.name; });

// New Game asked with Enter held (clicked with it down, as above), the
// player's day and cash in the players' file; the window loses the
// keyboard and gets it back as X11 gives it: SDL lets go of the key as the
// focus leaves and forgets it, and the key is down as the focus returns.
// Held through, its repeats answer nothing: the day and cash stay. Let go
// and pressed again, after the focus came back or while it was away, the
// press answers Yes: a new game, day 1, no cash.
struct FocusCase {
  const char* name;
  bool letGoAway;  // the key let go in the other window
};
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class HeldThroughFocusTest : public QuestionInputTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(HeldThroughFocusTest, TheQuestionIsAnsweredOnlyByAPressAfterTheKeyWasLetGo) {
  const FocusCase& c = GetParam();
  kNewGame.reach(*this);
  if (HasFatalFailure()) return;
  const int days = Game().GetCurrentProfile()->GetStoryDays();
  const int cash = Game().GetCurrentProfile()->GetCash();
  ASSERT_GT(days, 0);
  ASSERT_GT(cash, 0);
  int x = 0, y = 0;
  kNewGame.asker(*this, x, y);
  MoveTo(1, 1);
  MoveTo(x, y);
  Wait(1);
  Enter(true);
  Wait(20);
  PressAndRelease(x, y);
  int held = 20 + kHeldTicks;
  for (; held < 400 && !kNewGame.asked(*this); ++held) HoldEnter(held, 1);
  ASSERT_TRUE(kNewGame.asked(*this)) << "not asked";

  FocusAwayAndBack(false, c.letGoAway);
  if (!c.letGoAway) {
    HoldEnter(held, 200);
    EXPECT_FALSE(kNewGame.answeredYes(*this)) << "a repeat answered once the focus came back";
    EXPECT_TRUE(kNewGame.asked(*this)) << "the question went without an answer";
    ASSERT_TRUE(Game().SaveProfiles());
    auto stored = ReadBackProfiles();
    ASSERT_NE(stored->GetCurrentProfile(), nullptr);
    EXPECT_EQ(stored->GetCurrentProfile()->GetStoryDays(), days);
    EXPECT_EQ(stored->GetCurrentProfile()->GetCash(), cash);
    Enter(false);
  }
  Wait(30);
  Tap(kEnterKey);
  EXPECT_TRUE(WaitUntil([&] { return kNewGame.answeredYes(*this); }, 200)) << "a fresh Enter did not answer";
  ASSERT_TRUE(WaitUntil([&] { return Game().GetCurrentProfile()->GetStoryDays() == 0; }, 2000)) << "no new game";
  ASSERT_TRUE(Game().SaveProfiles());
  auto stored = ReadBackProfiles();
  ASSERT_NE(stored->GetCurrentProfile(), nullptr);
  EXPECT_EQ(stored->GetCurrentProfile()->GetStoryDays(), 0);
  EXPECT_EQ(stored->GetCurrentProfile()->GetCash(), 0);
}

INSTANTIATE_TEST_SUITE_P(Focus, HeldThroughFocusTest,
                         ::testing::Values(FocusCase{"HeldThrough", false}, FocusCase{"LetGoAway", true}),
                         [](const ::testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

// Runs of rapid presses on what asks, each press within SDL's double-click
// time of the last (2, 3 and 5 presses, 150 and 400 ms apart): the
// follow-ups land where the question stands (on its Yes where that covers
// what asks) and answer nothing. A click after a pause answers: otherwise
// for each run but the last, Yes then.
class ClickRunTest : public QuestionInputTest, public ::testing::WithParamInterface<QuestionKind> {};

TEST_P(ClickRunTest, AnswersNothingALaterClickAnswers) {
  const QuestionKind& k = GetParam();
  k.reach(*this);
  if (HasFatalFailure()) return;
  // Asked once to learn where its Yes stands: the runs are made where it
  // covers what asks, if anywhere.
  int x = 0, y = 0;
  k.asker(*this, x, y);
  ClickAt(x, y);
  ASSERT_TRUE(WaitUntil([&] { return k.asked(*this); }, 400)) << "not asked";
  Wait(100);  // at rest
  std::vector<bool> yesAt(800 * 600);
  for (int py = 0; py < 600; ++py)
    for (int px = 0; px < 800; ++px) yesAt[static_cast<size_t>(py * 800 + px)] = k.onYes(*this, px, py);
  k.dismiss(*this);
  if (HasFatalFailure()) return;
  bool covered = false;
  for (int py = 0; py < 600 && !covered; ++py)
    for (int px = 0; px < 800 && !covered; ++px)
      if (yesAt[static_cast<size_t>(py * 800 + px)] && k.onAsker(*this, px, py)) {
        covered = true;
        x = px;
        y = py;
      }
  if (!covered) k.asker(*this, x, y);
  RecordProperty("YesCoversTheAsker", covered ? "yes" : "no");

  const struct {
    int presses, gapTicks;
  } runs[] = {{2, 15}, {3, 15}, {5, 15}, {2, 40}, {3, 40}, {5, 40}};
  for (const auto& run : runs) {
    SCOPED_TRACE(std::to_string(run.presses) + " presses " + std::to_string(run.gapTicks * 10) + " ms apart");
    Wait(kDoubleClickTicks + 10);
    MoveTo(1, 1);
    MoveTo(x, y);
    Wait(1);
    PressAndRelease(x, y);
    for (int i = 1; i < run.presses; ++i) {
      Wait(run.gapTicks - kHeldTicks);
      PressAndRelease(x, y);
    }
    ASSERT_TRUE(WaitUntil([&] { return k.asked(*this) || k.answeredYes(*this); }, 400)) << "not asked";
    Wait(20);
    ASSERT_FALSE(k.answeredYes(*this)) << "a follow-up answered";
    ASSERT_TRUE(k.asked(*this)) << "a follow-up answered";

    Wait(kDoubleClickTicks + 10);
    if (&run != &runs[std::size(runs) - 1]) {
      k.dismiss(*this);
      if (HasFatalFailure()) return;
      continue;
    }
    int yx = 0, yy = 0;
    k.yes(*this, yx, yy);
    ClickAt(yx, yy);
    EXPECT_TRUE(WaitUntil([&] { return k.answeredYes(*this); }, 200)) << "the later click did not answer";
  }
}

INSTANTIATE_TEST_SUITE_P(Questions, ClickRunTest,
                         ::testing::Values(kNewGame, kClearBestSellers, kPurchase, kContestInvitation),
                         [](const ::testing::TestParamInfo<QuestionKind>& info) { return info.param.name; });

// Steady presses on a page's Next, 150, 400 and 600 ms apart: each turns
// one page up to the last page, whatever SDL counts it, but the second of
// a run of rapid presses (SDL's count 2): a double-click is one click.
constexpr int kPageGaps[] = {15, 40, 60};

// The hotel's opening: the uncle's three talks of three pages, one for each
// pace; the balloons between them are answered after a pause. The last
// page asks nothing: the press after the last turn, on its one button near
// where the Next stood, closes the talk.
TEST_F(QuestionInputTest, SteadyPressesOnAHotelBalloonsNextReadItThrough) {
  Boot();
  ScreenGame& g = Game();
  g.SetCurrentProfile(g.CreateProfile(L"Pemi"));
  GameScreen* menu = g.mMainMenu;
  Widgets().RemoveWidget(menu);
  g.QueueWidgetDelete(menu);
  g.mMainMenu = nullptr;
  Wait(1);
  g.MapToHotel();
  auto balloon = [&]() -> InfoBalloon* {
    auto* hotel = dynamic_cast<Hotel*>(g.mHotel);
    return hotel ? hotel->GetBalloon() : nullptr;
  };
  for (const int gap : kPageGaps) {
    SCOPED_TRACE(std::to_string(gap * 10) + " ms apart");
    // On to the next talk of three pages, answering the others.
    InfoBalloon* b = nullptr;
    for (int i = 0; i < 5000; ++i) {
      b = balloon();
      if (b && b->GetPageCount() == 3 && b->GetCurrentPage() == 0 && b->GetSlot(InfoBalloon::kNext)) break;
      AlphaButton* on = b ? b->GetSlot(b->IsLastPage() ? InfoBalloon::kYes : InfoBalloon::kNext) : nullptr;
      if (on && b->GetShown() > 0) {
        Wait(kDoubleClickTicks + 10);
        ClickOnButton(on);
      }
      b = nullptr;
      Wait(1);
    }
    ASSERT_NE(b, nullptr) << "no talk of three pages";
    const int serial = b->GetSerial();
    ASSERT_TRUE(WaitUntil([&] { return b->GetShown() > 0; }, 400));
    Wait(kDoubleClickTicks + 10);
    int x = 0, y = 0;
    ASSERT_TRUE(HitPoint(b->GetSlot(InfoBalloon::kNext), x, y));
    MoveTo(1, 1);
    MoveTo(x, y);
    int page = 0;
    for (int press = 1; press <= 2 * b->GetPageCount() && !b->IsLastPage(); ++press) {
      if (press > 1) Wait(gap - kHeldTicks);
      PressAndRelease(x, y);
      ASSERT_EQ(balloon(), b);
      ASSERT_EQ(b->GetSerial(), serial);
      if (mClicks != 2) ++page;
      EXPECT_EQ(b->GetCurrentPage(), page) << "press " << press << ", " << mClicks << " of its run";
    }
    ASSERT_TRUE(b->IsLastPage());
    // The spot of its one button nearest the Next's: the run goes on there.
    const AlphaButton* answer = b->GetSlot(InfoBalloon::kYes);
    ASSERT_NE(answer, nullptr);
    auto away = [&](int px, int py) { return std::abs(px - x) + std::abs(py - y); };
    int ax = -1, ay = -1;
    for (int py = answer->GetY(); py < answer->GetY() + answer->GetHeight(); ++py)
      for (int px = answer->GetX(); px < answer->GetX() + answer->GetWidth(); ++px)
        if (answer->Contains(px, py) && (ax < 0 || away(px, py) < away(ax, ay))) {
          ax = px;
          ay = py;
        }
    ASSERT_TRUE(ax >= 0 && std::abs(ax - x) <= kDoubleClickRadius && std::abs(ay - y) <= kDoubleClickRadius)
        << "the last page's button is out of the run's reach";
    Wait(gap - kHeldTicks);
    MoveTo(ax, ay);
    PressAndRelease(ax, ay);
    ASSERT_NE(mClicks, 2) << "the run's press on the button is a double-click's second";
    Wait(1);
    EXPECT_TRUE(balloon() == nullptr || balloon()->GetSerial() != serial)
        << "the press on the last page's button did nothing";
  }
}

// "How to Play" from the main menu: steady presses on the arrow turn to the
// last of its five pages, each press one page but a double-click's second.
TEST_F(QuestionInputTest, SteadyPressesOnTheHelpsNextReadItThrough) {
  Boot();
  for (const int gap : kPageGaps) {
    SCOPED_TRACE(std::to_string(gap * 10) + " ms apart");
    Wait(kDoubleClickTicks + 10);
    ClickOnButton(Menu()->FindButton(MainMenu::kHelp));
    auto* help = dynamic_cast<HelpDialog*>(Game().GetDialog(HelpDialog::kDialogId));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !help->IsSliding(); }, 400));
    Wait(kDoubleClickTicks + 10);
    const Widget* next = help->GetButton(HelpDialog::kNextPage);
    const int x = next->mX + next->mWidth / 2, y = next->mY + next->mHeight / 2;
    MoveTo(1, 1);
    MoveTo(x, y);
    int page = 0;
    for (int press = 1; press <= 2 * HelpDialog::kPages && page < HelpDialog::kPages - 1; ++press) {
      if (press > 1) Wait(gap - kHeldTicks);
      PressAndRelease(x, y);
      if (mClicks != 2) ++page;
      EXPECT_EQ(help->GetPage(), page) << "press " << press << ", " << mClicks << " of its run";
    }
    EXPECT_EQ(help->GetPage(), HelpDialog::kPages - 1);
    Wait(kDoubleClickTicks + 10);
    ClickOnWidget(help->GetButton(HelpDialog::kClose));
    ASSERT_TRUE(WaitUntil([&] { return Game().GetDialog(HelpDialog::kDialogId) == nullptr; }, 400));
    Wait(10);
  }
}

// A button drawn while its screen or dialog still comes in takes a click
// where it is drawn: Options as the main menu slides and fades in, a
// checkbox of the options dialog as it slides down.
TEST_F(QuestionInputTest, AClickOnOptionsWhileTheMenuComesInOpensThem) {
  StartToMainMenu();
  auto* menu = dynamic_cast<MainMenu*>(Game().mMainMenu);
  ASSERT_NE(menu, nullptr);
  AlphaButton* options = menu->FindButton(MainMenu::kOptions);
  ASSERT_NE(options, nullptr);
  // The first update Options lies whole on the screen.
  auto top = [&] { return options->GetY() + static_cast<int>(menu->GetBuildingOffset()); };
  ASSERT_TRUE(WaitUntil([&] { return top() >= 0 && top() + options->GetHeight() <= 600; }, 400));
  const int offset = static_cast<int>(menu->GetBuildingOffset());
  ASSERT_NE(offset, 0) << "the menu came in at once";
  int x = 0, y = 0;
  ASSERT_TRUE(HitPoint(options, x, y));
  ClickAt(x, y + offset);
  Wait(1);
  EXPECT_NE(Game().GetDialog(OptionsDialog::kDialogId), nullptr);
}

TEST_F(QuestionInputTest, AClickOnACheckboxWhileTheOptionsSlideInActs) {
  Boot();
  ClickOnButton(Menu()->FindButton(MainMenu::kOptions));
  auto* dialog = dynamic_cast<OptionsDialog*>(Game().GetDialog(OptionsDialog::kDialogId));
  ASSERT_NE(dialog, nullptr);
  Checkbox* box = dialog->GetBox(OptionsDialog::kShowTutorials);
  ASSERT_NE(box, nullptr);
  const bool before = box->mChecked;
  ASSERT_TRUE(WaitUntil([&] { return box->mY >= 0 && box->mY + box->mHeight <= 600; }, 400));
  ASSERT_TRUE(dialog->IsSliding()) << "the dialog came in at once";
  ClickOnWidget(box);
  EXPECT_NE(box->mChecked, before);
}

// ------------------------------------------------------------ keys held down

Board* TheBoard(QuestionInputTest& t) { return dynamic_cast<Board*>(t.Game().mBoard); }
template <class D>
D* DialogOf(QuestionInputTest& t, int id) {
  return dynamic_cast<D*>(t.Game().GetDialog(id));
}
template <class D>
bool AtRestOpen(QuestionInputTest& t, int id) {
  D* d = DialogOf<D>(t, id);
  return d && !d->IsSliding() && !d->IsClosing();
}
// Closing or gone once it was up.
template <class D>
bool LeftOrLeaving(QuestionInputTest& t, int id) {
  D* d = DialogOf<D>(t, id);
  return !d || d->IsClosing();
}

// A story day on the board of a player on day 5, its opening talk (if
// any) read through, no lessons, every award already won; nobody
// has come yet.
void ReachBoard(QuestionInputTest& t) {
  ReachMap(t);
  if (::testing::Test::HasFatalFailure()) return;
  PlayerProfile& p = *t.Game().GetCurrentProfile();
  p.SetShowTutorials(false);
  for (int trophy = 0; trophy < PlayerProfile::kTrophyCount; ++trophy) p.SetTrophyGrade(trophy, 3);
  t.Press(t.TheMap(), Map::kPlay);
  bool ready = false;
  for (int i = 0; i < 5000 && !ready; ++i) {
    Board* b = TheBoard(t);
    // Before anyone comes: a day whose later guests are sent away ends soon.
    ready = b && t.Game().GetFadeState() == 0 && !b->GetBalloon() && b->mUncle->IsIdle() &&
            b->GetCustomerManager() && b->GetCustomerManager()->Count() == 0;
    InfoBalloon* balloon = b ? b->GetBalloon() : nullptr;
    AlphaButton* on =
        balloon ? balloon->GetSlot(balloon->IsLastPage() ? InfoBalloon::kYes : InfoBalloon::kNext) : nullptr;
    if (on && balloon->GetShown() > 0) {
      t.Wait(kDoubleClickTicks + 10);
      t.ClickOnButton(on);
    }
    t.Wait(1);
  }
  ASSERT_TRUE(ready) << "the day did not start";
}
void OpenOptions(QuestionInputTest& t) {
  t.ClickOnButton(t.Menu()->FindButton(MainMenu::kOptions));
  ASSERT_TRUE(t.WaitUntil([&] { return AtRestOpen<OptionsDialog>(t, OptionsDialog::kDialogId); }, 400));
}

// A key held down where a dialog or screen stands, or went down before it
// came: reached, the key goes down, `bring` makes what is tested come (or
// nothing: the press itself did), `up` says it is there at rest, `acted`
// whether it took a repeat (looked at once it was up), `answered` whether
// the fresh press after the release acted.
struct HeldKeyCase {
  const char* name;
  Keystroke key;
  std::function<void(QuestionInputTest&)> reach;
  std::function<void(QuestionInputTest&)> bring;
  std::function<bool(QuestionInputTest&)> up;
  std::function<bool(QuestionInputTest&)> acted;
  std::function<bool(QuestionInputTest&)> answered;
};
void PrintTo(const HeldKeyCase& c, std::ostream* os) { *os << c.name; }

void NothingMore(QuestionInputTest&) {}

// The day's report: the key went down during the day; the report's count
// is neither cut short nor its Continue pressed.
LevelCompleteDialog* Report(QuestionInputTest& t) {
  return DialogOf<LevelCompleteDialog>(t, LevelCompleteDialog::kDialogId);
}
const HeldKeyCase kDayReport{
    "DayReportEnter", kEnterKey, ReachBoard,
    [](QuestionInputTest& t) {
      // Nobody else comes: the day closes as soon as it may.
      TheBoard(t)->mArrivalSchedule = std::make_unique<ArrivalSchedule>();
    },
    [](QuestionInputTest& t) { return Report(t) != nullptr; },
    [](QuestionInputTest& t) {
      return !Report(t) || Report(t)->IsClosing() || Report(t)->GetPhase() == LevelCompleteDialog::kDone;
    },
    [](QuestionInputTest& t) { return !Report(t) || Report(t)->GetPhase() == LevelCompleteDialog::kDone; }};

// The game menu over the day: opened by the key itself, or by the menu
// button with the key already down; it resumes only at a fresh press.
bool GameMenuUp(QuestionInputTest& t) { return AtRestOpen<GameMenuDialog>(t, GameMenuDialog::kDialogId); }
bool GameMenuLeft(QuestionInputTest& t) { return LeftOrLeaving<GameMenuDialog>(t, GameMenuDialog::kDialogId); }

// Options' 3D warning up over Options, asked by a click on the 3D box.
void ReachOptionsWarning(QuestionInputTest& t) {
  t.Boot();
  OpenOptions(t);
  if (::testing::Test::HasFatalFailure()) return;
  t.ClickOnWidget(DialogOf<OptionsDialog>(t, OptionsDialog::kDialogId)->GetBox(OptionsDialog::k3D));
  ASSERT_TRUE(t.WaitUntil([&] { return AtRestOpen<MessageDialog>(t, MessageDialog::kDialogId); }, 400))
      << "no warning";
}
bool OptionsWarningClosed(QuestionInputTest& t) {
  return !DialogOf<MessageDialog>(t, MessageDialog::kDialogId) &&
         AtRestOpen<OptionsDialog>(t, OptionsDialog::kDialogId);
}
bool OptionsLeft(QuestionInputTest& t) { return LeftOrLeaving<OptionsDialog>(t, OptionsDialog::kDialogId); }

const HeldKeyCase kHeldKeyCases[] = {
    kDayReport,
    // Options' 3D warning closed by the press: Options stays, nothing applied.
    {"OptionsWarningEnter", kEnterKey, ReachOptionsWarning, NothingMore, OptionsWarningClosed,
     [](QuestionInputTest& t) { return OptionsLeft(t) || t.Game().IsHardwareDrawing(); }, OptionsLeft},
    {"OptionsWarningEscape", kEscapeKey, ReachOptionsWarning, NothingMore, OptionsWarningClosed, OptionsLeft,
     OptionsLeft},
    // The game menu's Options over the day closed by the press: the menu
    // stays, the day paused.
    {"GameMenuOptionsEnter", kEnterKey,
     [](QuestionInputTest& t) {
       ReachBoard(t);
       if (::testing::Test::HasFatalFailure()) return;
       t.Tap(kEscapeKey);
       ASSERT_TRUE(t.WaitUntil([&] { return GameMenuUp(t); }, 400)) << "no game menu";
       t.ClickOnWidget(DialogOf<GameMenuDialog>(t, GameMenuDialog::kDialogId)->GetButton(GameMenuDialog::kOptions));
       ASSERT_TRUE(t.WaitUntil([&] { return AtRestOpen<OptionsDialog>(t, OptionsDialog::kDialogId); }, 400))
           << "no options";
     },
     NothingMore,
     [](QuestionInputTest& t) { return !DialogOf<OptionsDialog>(t, OptionsDialog::kDialogId) && GameMenuUp(t); },
     GameMenuLeft, GameMenuLeft},
    // Escape on the board opens the paused menu; its repeats neither close
    // nor open it again.
    {"BoardEscape", kEscapeKey, ReachBoard, NothingMore, GameMenuUp, GameMenuLeft, GameMenuLeft},
    {"GameMenuSpace", kSpaceKey, ReachBoard,
     [](QuestionInputTest& t) { t.ClickOnButton(TheBoard(t)->GetMenuButton()); }, GameMenuUp, GameMenuLeft,
     GameMenuLeft},
    // How to Play from the main menu, the key down before it opened.
    {"HelpEnter", kEnterKey, [](QuestionInputTest& t) { t.Boot(); },
     [](QuestionInputTest& t) { t.ClickOnButton(t.Menu()->FindButton(MainMenu::kHelp)); },
     [](QuestionInputTest& t) { return AtRestOpen<HelpDialog>(t, HelpDialog::kDialogId); },
     [](QuestionInputTest& t) { return LeftOrLeaving<HelpDialog>(t, HelpDialog::kDialogId); },
     [](QuestionInputTest& t) { return LeftOrLeaving<HelpDialog>(t, HelpDialog::kDialogId); }},
};

class HeldKeyTest : public QuestionInputTest, public ::testing::WithParamInterface<HeldKeyCase> {};

// The key held 2 s beyond what it brought: its repeats do nothing. Let go
// and pressed again, it acts.
TEST_P(HeldKeyTest, ActsOnceAFreshPressActsAgain) {
  const HeldKeyCase& c = GetParam();
  c.reach(*this);
  if (HasFatalFailure()) return;
  Key(c.key, true);
  Wait(20);
  c.bring(*this);
  int held = 20 + kHeldTicks;
  for (; held < 6000 && !c.up(*this); ++held) Hold(c.key, held, 1);
  ASSERT_TRUE(c.up(*this)) << "it did not come";
  bool acted = false;
  for (const int end = held + 200; held < end && !acted; ++held) {
    Hold(c.key, held, 1);
    acted = c.acted(*this);
  }
  EXPECT_FALSE(acted) << "a repeat acted";
  Key(c.key, false);
  Wait(30);
  Tap(c.key);
  EXPECT_TRUE(WaitUntil([&] { return c.answered(*this); }, 200)) << "a fresh press did not act";
}

INSTANTIATE_TEST_SUITE_P(Screens, HeldKeyTest, ::testing::ValuesIn(kHeldKeyCases),
                         [](const ::testing::TestParamInfo<HeldKeyCase>& info) { return info.param.name; });

// The name box: a key pressed there repeats into it, as typing does (a held
// letter types one for each repeat, a held Backspace rubs out as many); a
// key that went down before the box came types nothing there.
TEST_F(QuestionInputTest, TheNameBoxTakesTheRepeatsOfAKeyPressedInIt) {
  Boot();
  ClickOnButton(Menu()->FindButton(MainMenu::kChangePlayer));
  if (auto* list = DialogOf<MMPlayerDialog>(*this, MMPlayerDialog::kDialogId)) {
    ASSERT_TRUE(WaitUntil([&] { return !list->IsSliding(); }, 400));
    ClickOnWidget(list->GetButton(MMPlayerDialog::kCreate));
  }
  auto* dialog = DialogOf<MMNewPlayerDialog>(*this, MMNewPlayerDialog::kDialogId);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !dialog->IsSliding(); }, 400));
  EditWidget* field = dialog->GetNameField();
  ASSERT_EQ(field->mString, L"");

  Key(kLetterA, true);
  const int repeats = Hold(kLetterA, 0, kRepeatDelayTicks + 14 * kRepeatTicks + 1);
  Key(kLetterA, false);
  ASSERT_EQ(repeats, 15);
  EXPECT_EQ(field->mString, std::wstring(16, L'a'));

  Wait(10);
  Key(kBackspaceKey, true);
  Hold(kBackspaceKey, 0, kRepeatDelayTicks + 9 * kRepeatTicks + 1);
  Key(kBackspaceKey, false);
  EXPECT_EQ(field->mString, std::wstring(16 - 11, L'a')) << "the press and its 10 repeats rub out 11";
  Tap(kEscapeKey);
  ASSERT_TRUE(WaitUntil([&] { return Game().GetDialog(MMNewPlayerDialog::kDialogId) == nullptr; }, 400));
  Wait(kDoubleClickTicks + 10);

  // `a` down over the list, held as the name box comes.
  auto* list = DialogOf<MMPlayerDialog>(*this, MMPlayerDialog::kDialogId);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !list->IsSliding(); }, 400));
  Key(kLetterA, true);
  Wait(10);
  ClickOnWidget(list->GetButton(MMPlayerDialog::kCreate));
  dialog = DialogOf<MMNewPlayerDialog>(*this, MMNewPlayerDialog::kDialogId);
  ASSERT_NE(dialog, nullptr);
  Hold(kLetterA, 10 + kHeldTicks, 150);
  Key(kLetterA, false);
  EXPECT_EQ(dialog->GetNameField()->mString, L"") << "a key held from before typed";
  Tap(kLetterA);
  EXPECT_EQ(dialog->GetNameField()->mString, L"a");
}

}  // namespace
}  // namespace Plix::question_input_test
