// The four-place tray: where items go by size, leftovers, the sparkler
// count, wishes and the drawing pattern.
#include "game/board/ItemHolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/board/ItemTestSupport.h"

namespace Plix::item_holder_test {
namespace {

using Testing::BlitLog;
using Testing::ItemImages;

// The place the item went to, -1 when refused.
int AddAndFind(ItemHolder& holder, const IceCream& item) {
  // Add only says yes or no, so the place is found by comparing occupancy before and after. The
  // lowest newly occupied place is returned, which is the place the tables below name for dishes
  // and cakes.
  bool before[ItemHolder::kPlaces];
  for (int i = 0; i < ItemHolder::kPlaces; ++i) before[i] = holder.IsOccupied(i);
  if (!holder.Add(item)) return -1;
  for (int i = 0; i < ItemHolder::kPlaces; ++i)
    if (!before[i] && holder.IsOccupied(i)) return i;
  // Accepted, yet no place became occupied. No case expects -2, so this fails the comparison
  // instead of passing for a refusal.
  return -2;
}

// The two lists run in parallel, one place for each kind added. They refer to arrays that live as
// long as the case table itself, so a case must not outlive it.
struct PlacementCase {
  const char* name;
  std::initializer_list<int32_t> kinds;  // added in turn
  std::initializer_list<int> places;     // where each went, -1 refused
};

TEST(ItemHolder, PlacesBySize) {
  ItemImages images;
  // Singles take the lowest free place; a dish needs a whole pair and tries 2-3 before 0-1. In
  // "cone, dish, cone, cone" the cone takes 0, the dish 2-3, the next cone 1, and the last finds
  // nothing free. A cake needs all four places.
  const PlacementCase cases[] = {
      {"four cones, then a fifth", {1, 2, 1, 4, 1}, {0, 1, 2, 3, -1}},
      {"three dishes", {3, 5, 6}, {2, 0, -1}},
      {"cone, dish, cone, cone", {1, 3, 2, 1}, {0, 2, 1, -1}},
      {"dish, then singles", {6, 1, 1}, {2, 0, 1}},
      {"cake, then a cone", {7, 1}, {0, -1}},
      {"cone, then a cake", {1, 7}, {0, -1}},
      {"kinds that take no place", {12, 0, 8}, {-1, -1, -1}},
  };
  for (const PlacementCase& c : cases) {
    ItemHolder holder;
    EXPECT_TRUE(holder.IsEmpty());
    std::vector<int> places;
    for (int32_t kind : c.kinds) places.push_back(AddAndFind(holder, IceCream::CreateOfKind(kind)));
    EXPECT_EQ(places, std::vector<int>(c.places)) << c.name;
  }
}

TEST(ItemHolder, LeftoversTakeRoomUntilCleared) {
  // Declared before the holder so that it is destroyed after it: the pictures outlast the items.
  ItemImages images;
  ItemHolder holder;
  ASSERT_TRUE(holder.Add(IceCream::CreateOfKind(kItemCone)));
  EXPECT_FALSE(holder.IsEmpty());
  // Release makes the item unavailable but leaves it lying in its place. IsEmpty and IsOccupied
  // therefore report nothing there, while GetItem still returns the cone and a cake finds no room.
  holder.Release(0);
  EXPECT_TRUE(holder.IsEmpty());
  EXPECT_FALSE(holder.IsOccupied(0));
  EXPECT_EQ(holder.GetItem(0).GetKind(), kItemCone);
  const IceCream cake = IceCream::CreateOfKind(kItemCake);
  EXPECT_FALSE(holder.HasRoomFor(cake));
  EXPECT_FALSE(holder.Add(cake));
  // A single goes beside the leftover.
  EXPECT_EQ(AddAndFind(holder, IceCream::CreateOfKind(kItemCup)), 1);
  // Takes away both the cone left over at 0 and the cup still available at 1; a cake needs both
  // places.
  holder.Clear();
  EXPECT_EQ(holder.GetItem(0).GetKind(), kItemNone);
  EXPECT_TRUE(holder.HasRoomFor(cake));
  EXPECT_EQ(AddAndFind(holder, cake), 0);
}

// Registers itself as the receiver of sparkler reports for its lifetime. The destructor resets the
// registration to null whoever holds it, so two must not overlap.
class CountingSparklers : public SparklerCount {
public:
  CountingSparklers() { SetSparklerCount(this); }
  ~CountingSparklers() override { SetSparklerCount(nullptr); }
  void OnSparklerAdded() override { ++mInPlay; }
  void OnSparklerRemoved() override { --mInPlay; }
  int mInPlay = 0;
};

IceCream Sparkling(int32_t kind) {
  IceCream item = IceCream::CreateOfKind(kind);
  item.AddExtra(kItemVanilla);
  EXPECT_TRUE(item.AddExtra(kItemSparkler));
  return item;
}

TEST(ItemHolder, KeepsTheSparklerCountRight) {
  ItemImages images;
  // Must outlive the holders below, whose destructors still report sparklers removed.
  CountingSparklers sparklers;
  {
    ItemHolder holder;
    // The first plate goes to the back pair and the second to the front, so the Release(2) below
    // hits the first one.
    ASSERT_TRUE(holder.Add(Sparkling(kItemPlate)));
    ASSERT_TRUE(holder.Add(Sparkling(kItemPlate)));
    EXPECT_EQ(sparklers.mInPlay, 2);
    // One that does not fit leaves the count.
    EXPECT_FALSE(holder.Add(Sparkling(kItemCone)));
    EXPECT_EQ(sparklers.mInPlay, 2);
    holder.Release(2);
    EXPECT_EQ(sparklers.mInPlay, 1);
    // Releasing a leftover again counts nothing more, nor does clearing it.
    holder.Release(2);
    EXPECT_EQ(sparklers.mInPlay, 1);
    holder.Clear();
    EXPECT_EQ(sparklers.mInPlay, 0);
    ASSERT_TRUE(holder.Add(Sparkling(kItemCup)));
    ASSERT_TRUE(holder.Add(IceCream::CreateOfKind(kItemCone)));
    EXPECT_EQ(sparklers.mInPlay, 1);
  }
  EXPECT_EQ(sparklers.mInPlay, 0);
  {
    // Room for a dish, but singles lie in both pairs.
    ItemHolder holder;
    // Emptying 1 and 3 leaves cones at 0 and 2: two places are free, but neither pair is.
    // HasRoomFor says yes while Add refuses, and the refusal must not count the sparkler.
    for (int i = 0; i < ItemHolder::kPlaces; ++i) holder.Add(IceCream::CreateOfKind(kItemCone));
    holder.GetItem(1) = IceCream();
    holder.GetItem(3) = IceCream();
    ASSERT_TRUE(holder.HasRoomFor(Sparkling(kItemPlate)));
    EXPECT_FALSE(holder.Add(Sparkling(kItemPlate)));
    EXPECT_EQ(sparklers.mInPlay, 0);
    ASSERT_TRUE(holder.Add(Sparkling(kItemCone)));
  }
  // The holder's end clears it.
  EXPECT_EQ(sparklers.mInPlay, 0);
}

IceCream ToppedItem(int32_t kind, std::initializer_list<int32_t> extras) {
  IceCream item = IceCream::CreateOfKind(kind);
  for (int32_t code : extras) EXPECT_TRUE(item.AddExtra(code));
  return item;
}

TEST(ItemHolder, WishesMatchAvailableItemsOnly) {
  ItemImages images;
  ItemHolder holder;
  holder.Add(ToppedItem(kItemCone, {13, 14}));
  holder.Add(ToppedItem(kItemCone, {14, 13}));
  holder.Add(ToppedItem(kItemCone, {13, 14, kItemStraw}));
  const IceCream wish = ToppedItem(kItemCone, {13, 14});
  // The exact matches are places 0 and 2: the order of the toppings matters, the added straw does
  // not. Place 1 has them reversed, so once 0 and 2 are released only the looser ContainsMatch
  // finds it.
  EXPECT_EQ(holder.CountExactMatches(wish), 2);
  EXPECT_TRUE(holder.ContainsMatch(wish));
  holder.Release(0);
  holder.Release(2);
  EXPECT_EQ(holder.CountExactMatches(wish), 0);
  EXPECT_TRUE(holder.ContainsMatch(wish));  // any order
  holder.Release(1);
  EXPECT_FALSE(holder.ContainsMatch(wish));
  EXPECT_FALSE(holder.ContainsMatch(ToppedItem(kItemCup, {13})));
}

// An item of the size: special cup (1), special plate (2), cake (4).
IceCream OfSize(int size) {
  switch (size) {
    case 1:
      return IceCream::CreateOfKind(kItemSpecialCup);
    case 2:
      return IceCream::CreateOfKind(kItemSpecialPlate);
    case 4:
      return IceCream::CreateOfKind(kItemCake);
    default:
      // Size 0 gives an empty item, also used for the further places a dish or cake covers.
      return IceCream();
  }
}

struct DrawCase {
  const char* name;
  // Indexed by place. A large item is entered at its first place with zeros after it, so {2, 0, 1,
  // 1} is a front dish with two singles behind.
  int sizes[4];
  std::initializer_list<int> released;
  // Place and offset of each item drawn, in drawing order.
  std::initializer_list<std::initializer_list<int>> drawn;
};

TEST(ItemHolder, DrawsAvailableItemsByTheSizePattern) {
  ItemImages images;
  // Leftovers are not drawn but still count towards the pattern: with the dish at 2 released, the
  // one at 0 keeps its two-dish offset (8, -13) and does not move to (0, -4). Patterns without an
  // entry draw nothing.
  const DrawCase cases[] = {
      {"one single", {1, 0, 0, 0}, {}, {{0, 0, 0}}},
      {"two singles", {1, 1, 0, 0}, {}, {{0, 16, 0}, {1, -16, 0}}},
      {"three singles", {1, 1, 1, 0}, {}, {{0, 16, -8}, {1, -16, -8}, {2, 0, 8}}},
      {"four singles", {1, 1, 1, 1}, {}, {{0, 22, -8}, {1, -9, -8}, {2, 10, 8}, {3, -22, 8}}},
      {"front dish", {2, 0, 0, 0}, {}, {{0, 0, -4}}},
      {"front dish, single", {2, 0, 1, 0}, {}, {{0, 0, -12}, {2, 0, 8}}},
      {"front dish, two singles", {2, 0, 1, 1}, {}, {{0, 0, -12}, {2, 16, 0}, {3, -16, 0}}},
      {"back dish", {0, 0, 2, 0}, {}, {{2, 0, -4}}},
      {"single, back dish", {1, 0, 2, 0}, {}, {{0, 0, -8}, {2, 0, 4}}},
      {"two singles, back dish", {1, 1, 2, 0}, {}, {{0, 16, -8}, {1, -16, -8}, {2, 0, 4}}},
      {"two dishes", {2, 0, 2, 0}, {}, {{0, 8, -13}, {2, -8, 3}}},
      {"cake", {4, 0, 0, 0}, {}, {{0, 0, 0}}},
      {"leftover keeps its place", {1, 1, 0, 0}, {0}, {{1, -16, 0}}},
      {"leftover dish", {2, 0, 2, 0}, {2}, {{0, 8, -13}}},
      {"a pattern not listed", {0, 1, 0, 0}, {}, {}},
      {"single behind a gap", {0, 0, 1, 0}, {}, {}},
  };
  for (const DrawCase& c : cases) {
    // Every place available, then filled as the case says.
    ItemHolder holder;
    for (int i = 0; i < ItemHolder::kPlaces; ++i) ASSERT_TRUE(holder.Add(IceCream::CreateOfKind(kItemCone)));
    // Assigning directly gives layouts that Add would not, such as a lone dish in front, and keeps
    // each place available.
    for (int i = 0; i < ItemHolder::kPlaces; ++i) holder.GetItem(i) = OfSize(c.sizes[i]);
    for (int place : c.released) holder.Release(place);

    BlitLog log;
    Graphics g(&log);
    g.Translate(400, 300);
    holder.Draw(g);
    // Draw has to leave the caller's translation as it found it.
    EXPECT_EQ(g.mTransX, 400) << c.name;
    EXPECT_EQ(g.mTransY, 300) << c.name;
    // Stops the test on a mismatch, because the loop below indexes the log by the expected count.
    ASSERT_EQ(log.mCalls.size(), c.drawn.size()) << c.name;
    size_t n = 0;
    for (const auto& d : c.drawn) {
      const int* v = d.begin();
      const IceCream& item = holder.GetItem(v[0]);
      Image* image = item.GetKind() == kItemSpecialCup ? IMAGE_SPECIAL_CUP
                     : item.GetKind() == kItemCake     ? IMAGE_CAKE
                                                       : IMAGE_SPECIAL_PLATE;
      // The item's own anchor offset: (-w/2, depth - h).
      const int lift = item.GetKind() == kItemSpecialCup ? 0 : item.GetDepth();
      const BlitLog::Call& call = log.mCalls[n++];
      EXPECT_EQ(call.image, image) << c.name << " place " << v[0];
      // For "two singles", the cup at 0 is 32 wide and 40 high: x is 400 - 4 + 16 - 16 = 396, and
      // y is 300 + 3 + 0 + 0 - 40 = 263.
      EXPECT_EQ(call.x, 400 - 4 + v[1] - image->GetWidth() / 2) << c.name << " place " << v[0];
      EXPECT_EQ(call.y, 300 + 3 + v[2] + lift - image->GetHeight()) << c.name << " place " << v[0];
    }
  }
}

}  // namespace
}  // namespace Plix::item_holder_test
