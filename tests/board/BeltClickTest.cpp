// Clicks on the ice creams riding the belt, as a player aims them: at the
// picture the last frame showed, pressed at once after the move, while the
// belt has already moved on by an update. Every point of the picture takes
// the click, at the belt's own speed and sped up, plain and
// outlined under a resting mouse.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/GameResources.h"
#include "tests/characters/GirlTestSupport.h"

namespace Plix {
namespace {

struct Point {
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

class BeltClick : public Testing::GirlFixture, public ::testing::WithParamInterface<BeltCase> {
protected:
  // The belt as the frame shows it: every pixel its items paint (the dirt
  // riding along is no target).
  std::vector<Point> Shown() {
    Testing::Unbound dirt(IMAGE_CONVEYER_DIRT);
    MemoryImage canvas;
    canvas.Create(800, 600);
    Graphics g(&canvas);
    mBoard->GetConveyor()->Draw(g);
    std::vector<Point> points;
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

  // One update of the game and the belt's move of its frame, not drawn:
  // the player's press comes after the frame they saw.
  void UpdateUndrawn() {
    mGame->UpdateTick();
    mGame->UpdateSmooth(1.0f);
  }

  // Presses every point, each right after the mouse arrives there; the
  // points where the press did not send her to the container.
  std::vector<Point> PressEach(const std::vector<Point>& points, ConveyorContainer* container) {
    std::vector<Point> missed;
    const int serial = container->GetSerial();
    for (const Point& p : points) {
      Widgets().MouseMove(p.x, p.y);
      Widgets().MouseDown(p.x, p.y, 1);
      Widgets().MouseUp(p.x, p.y, 1);
      const int n = mGirl->GetActionCount();
      GirlAction* last = n > 1 ? mGirl->GetAction(n - 1) : nullptr;
      if (!last || last->GetKind() != kGirlToIceCream ||
          static_cast<GirlToIceCreamAction*>(last)->GetContainerId() != serial)
        missed.push_back(p);
      // Taken back, so that the next press is a new errand again.
      mGirl->CancelPending();
      container->GetItem()->ClearPending();
    }
    return missed;
  }

  static std::string Describe(const std::vector<Point>& missed) {
    std::string s;
    for (size_t i = 0; i < missed.size() && i < 12; ++i)
      s += "(" + std::to_string(missed[i].x) + "," + std::to_string(missed[i].y) + ") ";
    return s;
  }
};

TEST_P(BeltClick, EveryPointOfTheShownPictureTakesThePress) {
  const BeltCase& c = GetParam();
  AlphaButton* machine = c.kind == kItemCone  ? mBoard->mConeMachineButton.get()
                         : c.kind == kItemCup ? mBoard->mCupMachineButton.get()
                                              : mBoard->mPlateMachineButton.get();
  Conveyor& belt = *mBoard->GetConveyor();
  Click(machine);
  ASSERT_TRUE(RunUntil([&] { return !belt.GetContainers().IsEmpty(); }, 60));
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
    ASSERT_TRUE(RunUntil([&] { return belt.GetSpeed() >= 4.0f || !belt.FindContainerBySerial(serial); }, 60));
  }
  ASSERT_TRUE(belt.FindContainerBySerial(serial));
  ASSERT_FALSE(container->IsStoppedAtEnd());
  // She has a long walk of her own at the front: the presses queue behind
  // it.
  ASSERT_TRUE(mGirl->EnqueueWalkByCounter(mGirl->GetX() < 400.0f ? 700 : 100));

  for (bool resting : {false, true}) {
    SCOPED_TRACE(resting ? "outlined under a resting mouse" : "plain, the mouse elsewhere");
    const float speed = belt.GetSpeed();
    // Away from the belt, or resting on the item until the floor outlines it.
    if (resting)
      Widgets().MouseMove(static_cast<int>(container->GetX()),
                          static_cast<int>(container->GetY()) + container->GetYOffset() - item.GetHeight() / 2);
    else
      Widgets().MouseMove(400, 100);
    UpdateUndrawn();
    ASSERT_EQ(belt.GetHighlightedItem() == &item, resting);
    const std::vector<Point> shown = Shown();
    ASSERT_GT(shown.size(), 100u);
    const float before = container->GetX();
    UpdateUndrawn();
    ASSERT_GT(container->GetX() - before, speed * 0.5f) << "the belt stood still";
    ASSERT_EQ(mGirl->GetActionCount(), 1);
    const std::vector<Point> missed = PressEach(shown, container);
    EXPECT_TRUE(missed.empty()) << missed.size() << " of " << shown.size() << " points missed, e.g. "
                                << Describe(missed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, BeltClick,
    ::testing::Values(BeltCase{"EmptyCone", kItemCone, 0, 0, 0, false},
                      BeltCase{"TwoScoopConeWithSparkler", kItemCone, 2, kItemFirstTopping, kItemSparkler,
                               false},
                      BeltCase{"CupWithUmbrellaSpedUp", kItemCup, 1, 0, kItemUmbrella, true},
                      BeltCase{"ThreeScoopPlateSpedUp", kItemPlate, 3, kItemFirstTopping + 2, kItemStraw,
                               true}),
    [](const ::testing::TestParamInfo<BeltCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Plix
