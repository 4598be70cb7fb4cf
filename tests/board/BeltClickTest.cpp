// Presses on the ice creams riding the belt, as a player aims them: at the
// picture the last frame showed, pressed right after the mouse got there,
// while the belt has already moved on by a frame. Every point of the
// picture takes the press, at the belt's own speed and sped up, plain and
// outlined under a resting mouse; a lit station takes its press even where
// a tall ice cream's picture reaches over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/GameResources.h"
#include "tests/characters/GirlTestSupport.h"

namespace Plix::belt_click_test {
namespace {

struct PixelPoint {
  int x, y;
};

struct BeltCase {
  const char* name;
  int kind;
  int scoops;
  int topping;
  int decoration;
  bool fast;
};

void PrintTo(const BeltCase& c, std::ostream* os) { *os << c.name; }

std::string Describe(const std::vector<PixelPoint>& points) {
  std::string s;
  for (size_t i = 0; i < points.size() && i < 12; ++i)
    s += "(" + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + ") ";
  return s;
}

class BeltPress : public Testing::GirlFixture {
protected:
  // Every pixel the belt's items paint in a frame drawn now (the dirt
  // riding along is no target).
  std::vector<PixelPoint> DrawnPicture() {
    Testing::Unbound dirt(IMAGE_CONVEYER_DIRT);
    MemoryImage canvas;
    canvas.Create(800, 600);
    Graphics g(&canvas);
    mBoard->GetConveyor()->Draw(g);
    std::vector<PixelPoint> points;
    const uint32_t* bits = canvas.GetBits();
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if ((bits[y * 800 + x] & 0xFF000000u) != 0) points.push_back({x, y});
    return points;
  }

  bool RunUntil(const std::function<bool()>& done, int seconds) {
    for (int tick = 0; tick < seconds * 100 && !done(); ++tick) RunFor(10);
    return done();
  }

  // A frame's updates at 60 frames a second, not drawn: the press comes
  // after the belt moved on from the frame the player saw.
  void UpdateUndrawn() {
    mGame->UpdateTick();
    mGame->UpdateSmooth(100.0f / 60.0f);
  }

  // Orders the holder, dresses it as the case says and lets it ride (at
  // top speed when the case is sped up); null when it never came.
  ConveyorContainer* Ride(const BeltCase& c) {
    AlphaButton* machine = c.kind == kItemCone  ? mBoard->mConeMachineButton.get()
                           : c.kind == kItemCup ? mBoard->mCupMachineButton.get()
                                                : mBoard->mPlateMachineButton.get();
    Conveyor& belt = *mBoard->GetConveyor();
    Click(machine);
    if (!RunUntil([&] { return !belt.GetContainers().IsEmpty(); }, 60)) return nullptr;
    auto* container = static_cast<ConveyorContainer*>(belt.GetContainers().GetAt(0));
    IceCream& item = *container->GetItem();
    for (int i = 0; i < c.scoops; ++i) item.AddScoop(kItemVanilla + i);
    if (c.topping) item.SetTopping(c.topping);
    if (c.decoration) item.SetDecoration(c.decoration);
    item.UpdateSize();
    const int serial = container->GetSerial();
    if (c.fast) {
      // As the speed-up button's errand ends: the belt runs up to its top
      // speed.
      belt.FastForward();
      RunUntil([&] { return belt.GetSpeed() >= 4.0f || !belt.FindContainerBySerial(serial); }, 60);
    }
    // Past the holder machines, whose stations light up over the belt's
    // start and keep their presses.
    RunUntil([&] { return !belt.FindContainerBySerial(serial) || belt.FindContainerBySerial(serial)->GetX() >= 200.0f; },
             60);
    return belt.FindContainerBySerial(serial);
  }

  // Whether her last errand is the walk to the container.
  bool SentTo(int serial) {
    const int n = mGirl->GetActionCount();
    GirlAction* last = n > 0 ? mGirl->GetAction(n - 1) : nullptr;
    return last && last->GetKind() == kGirlToIceCream &&
           static_cast<GirlToIceCreamAction*>(last)->GetContainerId() == serial;
  }

  // The board as it stood before a press: her errand and the item's marker
  // taken back, the mouse where it rested with the hover the tick gave it.
  struct Before {
    PixelPoint mouse;
    int hoverSerial;
    IceCream* highlighted;
  };
  Before Keep() {
    return {{mBoard->mMouseX, mBoard->mMouseY}, mBoard->mHoverConveyorSerial,
            mBoard->GetConveyor()->GetHighlightedItem()};
  }
  void Restore(const Before& before, IceCream& item) {
    mGirl->CancelPending();
    item.ClearPending();
    Widgets().MouseMove(before.mouse.x, before.mouse.y);
    mBoard->mHoverConveyorSerial = before.hoverSerial;
    mBoard->GetConveyor()->SetHighlightedItem(before.highlighted);
  }
};

class BeltClick : public BeltPress, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(BeltClick, EveryPointOfTheLastDrawnPictureTakesThePress) {
  const BeltCase& c = GetParam();
  ConveyorContainer* container = Ride(c);
  ASSERT_NE(container, nullptr);
  ASSERT_FALSE(container->IsStoppedAtEnd());
  Conveyor& belt = *mBoard->GetConveyor();
  IceCream& item = *container->GetItem();
  const int serial = container->GetSerial();
  // She has a long walk of her own at the front: each press queues behind
  // it, and is taken back before the next.
  ASSERT_TRUE(mGirl->EnqueueWalkByCounter(mGirl->GetX() < 400.0f ? 700 : 100));

  for (bool resting : {false, true}) {
    SCOPED_TRACE(resting ? "outlined under a resting mouse" : "plain, the mouse elsewhere");
    if (resting)
      Widgets().MouseMove(static_cast<int>(container->GetX()),
                          static_cast<int>(container->GetY()) + container->GetYOffset() - item.GetHeight() / 2);
    else
      Widgets().MouseMove(400, 100);
    UpdateUndrawn();
    ASSERT_EQ(belt.GetHighlightedItem() == &item, resting);
    const std::vector<PixelPoint> drawn = DrawnPicture();
    ASSERT_GT(drawn.size(), 100u);
    const float before = container->GetX();
    UpdateUndrawn();
    ASSERT_TRUE(belt.FindContainerBySerial(serial));
    ASSERT_GT(container->GetX() - before, belt.GetSpeed() * 0.5f) << "the belt stood still";
    ASSERT_EQ(mGirl->GetActionCount(), 1);
    const Before kept = Keep();
    std::vector<PixelPoint> missed;
    for (const PixelPoint& p : drawn) {
      Widgets().MouseMove(p.x, p.y);
      Widgets().MouseDown(p.x, p.y, 1);
      Widgets().MouseUp(p.x, p.y, 1);
      if (!SentTo(serial) || item.GetMarker() != 1) missed.push_back(p);
      Restore(kept, item);
    }
    EXPECT_TRUE(missed.empty()) << missed.size() << " of " << drawn.size() << " points missed, e.g. "
                                << Describe(missed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, BeltClick,
    ::testing::Values(BeltCase{"EmptyCone", kItemCone, 0, 0, 0, false},
                      BeltCase{"TwoScoopConeWithSparkler", kItemCone, 2, kItemFirstTopping, kItemSparkler, false},
                      BeltCase{"CupWithUmbrella", kItemCup, 1, 0, kItemUmbrella, false},
                      BeltCase{"CupWithUmbrellaSpedUp", kItemCup, 1, 0, kItemUmbrella, true},
                      BeltCase{"ThreeScoopPlateSpedUp", kItemPlate, 3, kItemFirstTopping + 2, kItemStraw, true}),
    [](const ::testing::TestParamInfo<BeltCase>& info) { return std::string(info.param.name); });

// The player presses on the ice cream as the frame showed it, the belt
// moves on while the button is down, and the release comes a few pixels
// away: the press has taken it.
TEST_F(BeltPress, APressThenAReleaseAwayAfterTheBeltMovedStillTakesIt) {
  ConveyorContainer* container = Ride({"Cup", kItemCup, 1, 0, 0, false});
  ASSERT_NE(container, nullptr);
  IceCream& item = *container->GetItem();
  const int serial = container->GetSerial();
  const int x = static_cast<int>(container->GetX());
  const int y = static_cast<int>(container->GetY()) + container->GetYOffset() - item.GetHeight() / 2;
  Widgets().MouseMove(400, 100);
  UpdateUndrawn();
  UpdateUndrawn();
  Widgets().MouseMove(x, y);
  Widgets().MouseDown(x, y, 1);
  for (int i = 0; i < 3; ++i) UpdateUndrawn();
  Widgets().MouseMove(x + 4, y + 3);
  Widgets().MouseUp(x + 4, y + 3, 1);
  EXPECT_TRUE(SentTo(serial));
  EXPECT_EQ(item.GetMarker(), 1);
}

// A station the board lights under the mouse keeps its press, even where
// an ice cream's picture on the belt reaches over it.
TEST_F(BeltPress, ALitStationOverAnIceCreamsPictureTakesThePress) {
  ConveyorContainer* container = Ride({"ThreeScoopPlate", kItemPlate, 3, kItemFirstTopping, kItemUmbrella, false});
  ASSERT_NE(container, nullptr);
  IceCream& item = *container->GetItem();
  Widgets().MouseMove(400, 100);
  UpdateUndrawn();
  const std::vector<PixelPoint> drawn = DrawnPicture();
  UpdateUndrawn();
  // The cherries stand where the top of the ice cream was drawn.
  AlphaButton* cherries = mBoard->mCherriesButton.get();
  cherries->SetVisible(true);
  cherries->SetState(0);
  const PixelPoint top = drawn.front();
  cherries->SetPosition(top.x - cherries->GetWidth() / 2, top.y - cherries->GetHeight() / 2);
  PixelPoint at{-1, -1};
  for (const PixelPoint& p : drawn) {
    if (at.x >= 0 || !cherries->Contains(p.x, p.y)) continue;
    Widgets().MouseMove(p.x, p.y);
    if (mBoard->mHoverButton == cherries) at = p;
  }
  ASSERT_GE(at.x, 0) << "no point of the picture lights the station";
  ASSERT_EQ(mBoard->GetHoverConveyorItem(), nullptr);
  Widgets().MouseDown(at.x, at.y, 1);
  Widgets().MouseUp(at.x, at.y, 1);
  EXPECT_EQ(cherries->GetPending(), 1) << "pressed at (" << at.x << "," << at.y << ")";
  EXPECT_EQ(item.GetMarker(), 0);
  ASSERT_EQ(mGirl->GetActionCount(), 1);
  EXPECT_EQ(mGirl->GetAction(0)->GetKind(), kGirlToCherries);
}

}  // namespace
}  // namespace Plix::belt_click_test
