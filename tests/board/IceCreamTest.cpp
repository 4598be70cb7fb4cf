// The ice-cream item: codes, sizes, what it takes, what it costs, which
// wishes it answers, and how it is drawn.
#include "game/board/IceCream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "framework/platform/CRand.h"
#include "tests/board/ItemTestSupport.h"

namespace Plix::ice_cream_test {
namespace {

using Testing::BlitLog;
using Testing::ItemImages;

// An item of a kind with extras put on one by one; every extra must be
// taken.
IceCream Made(int32_t kind, std::initializer_list<int32_t> extras = {}) {
  // Extras go on in list order, and the order matters: scoops must precede the topping and the
  // decoration or they are refused. A refusal is reported with the kind and code, but the item is
  // still returned, since a function with a result cannot use ASSERT.
  IceCream item = IceCream::CreateOfKind(kind);
  for (int32_t code : extras) EXPECT_TRUE(item.AddExtra(code)) << "kind " << kind << " code " << code;
  return item;
}

TEST(ItemCodes, Classes) {
  // Runs from below the first code to beyond the last class tested, so both edges of each range
  // are checked, such as 7 and 13 around the bonus kinds 8 to 12.
  for (int32_t code = -1; code <= 36; ++code) {
    EXPECT_EQ(IceCream::IsBasicKind(code), code >= 1 && code <= 3) << code;
    EXPECT_EQ(IceCream::IsBonusKindCode(code), code >= 8 && code <= 12) << code;
    EXPECT_EQ(IceCream::IsToppingItem(code), code >= 19 && code <= 21) << code;
    EXPECT_EQ(IceCream::IsMachineIngredient(code), code >= 26 && code <= 30) << code;
  }
  EXPECT_TRUE(IceCream::CreateOfKind(kItemGolden).IsBonusKind());
  EXPECT_FALSE(IceCream::CreateOfKind(kItemCake).IsBonusKind());
}

// The places are what GetSize returns, not a pixel size: a cone takes one, a plate two and a cake
// four.
struct KindCase {
  int32_t kind;
  int32_t places;
  int32_t width;
  int32_t height;
  int32_t depth;
};

TEST(IceCreamSize, ByKind) {
  // The tests that measure or draw items create this image set first and keep it to their end,
  // because the expected numbers depend on the pictures it provides.
  ItemImages images;
  const KindCase cases[] = {
      {0, 0, 0, 0, 0},     {1, 1, 22, 33, 0},   {2, 1, 30, 22, 0},  {3, 2, 48, 18, 9},  {4, 1, 32, 40, 0},
      {5, 2, 60, 30, 10},  {6, 2, 62, 27, 9},   {7, 4, 64, 48, 12}, {8, 0, 1, 1, 0},    {11, 0, 1, 1, 0},
      {12, 0, 28, 36, 0},  {13, 0, 0, 0, 0},    {35, 0, 0, 0, 0},
  };
  // Codes that are not item kinds, such as 0, 13 and 35, measure zero all round. The bonuses 8 and
  // 11 measure 1 x 1, while the golden one (12) has a real size.
  for (const KindCase& c : cases) {
    const IceCream item = IceCream::CreateOfKind(c.kind);
    EXPECT_EQ(item.GetKind(), c.kind);
    EXPECT_EQ(item.GetSize(), c.places) << c.kind;
    EXPECT_EQ(item.GetWidth(), c.width) << c.kind;
    EXPECT_EQ(item.GetHeight(), c.height) << c.kind;
    EXPECT_EQ(item.GetDepth(), c.depth) << c.kind;
    EXPECT_EQ(item.GetScoopCount(), 0);
    EXPECT_EQ(item.GetMarker(), 0);
  }
  // A kind without a depth keeps the one it had.
  IceCream item = IceCream::CreateOfKind(kItemCake);
  item.SetKind(kItemCone);
  // The 12 is left over from the cake, while the places do change from four to one. Code that
  // turns an item into another kind cannot count on the depth being reset.
  EXPECT_EQ(item.GetDepth(), 12);
  EXPECT_EQ(item.GetSize(), 1);
}

struct HeightCase {
  int32_t kind;
  std::initializer_list<int32_t> extras;
  int32_t height;
};

// On a cone of 33 the first scoop adds 10 and the second 8, giving 43 and 51. A cherry (19) adds 3
// and sauce (21) adds 4, while sprinkles (20) add nothing. A plate of 18 grows by 6 for its first
// scoop only, as further scoops lie beside it, and an umbrella (22) adds no height: 18 + 6 + 3 =
// 27.
TEST(IceCreamSize, HeightGrowsWithScoopsAndSomeToppings) {
  ItemImages images;
  const HeightCase cases[] = {
      {1, {13}, 43},         {1, {13, 14}, 51},     {1, {13, 19}, 46},   {1, {13, 14, 20}, 51},
      {1, {13, 14, 21}, 55}, {2, {15}, 30},         {2, {15, 21}, 34},   {3, {13}, 24},
      {3, {13, 14, 15}, 24}, {3, {13, 19, 22}, 27},
  };
  for (const HeightCase& c : cases) EXPECT_EQ(Made(c.kind, c.extras).GetHeight(), c.height) << c.kind;
}

TEST(IceCreamScoops, EachBasicKindHasItsRoom) {
  ItemImages images;
  // Pairs of kind and number of scoops it takes. A special and the golden ice cream take none, so
  // their very first scoop must fail.
  const int32_t room[][2] = {{kItemCone, 2}, {kItemCup, 1}, {kItemPlate, 3}, {kItemSpecialCup, 0}, {kItemGolden, 0}};
  for (const auto& r : room) {
    IceCream item = IceCream::CreateOfKind(r[0]);
    for (int i = 0; i < r[1]; ++i) EXPECT_TRUE(item.AddScoop(kItemVanilla + i)) << r[0];
    // One scoop beyond the room is refused, and the checks after it show that neither the count
    // nor the flavours already there have changed.
    EXPECT_FALSE(item.AddScoop(kItemVanilla)) << r[0];
    EXPECT_EQ(item.GetScoopCount(), r[1]);
    for (int i = 0; i < r[1]; ++i) EXPECT_EQ(item.GetFlavor(i), kItemVanilla + i);
  }
  // Nothing goes under a topping or a decoration.
  IceCream topped = Made(kItemPlate, {13});
  // A plate with one scoop still has room for two more, so the refusal can only come from the
  // topping, and below from the decoration.
  topped.SetTopping(20);
  EXPECT_FALSE(topped.AddScoop(14));
  IceCream decorated = Made(kItemPlate, {13});
  decorated.SetDecoration(kItemStraw);
  EXPECT_FALSE(decorated.AddScoop(14));
  EXPECT_EQ(decorated.GetScoopCount(), 1);
}

// Keeps the two answers apart: added is what AddExtra returns, canAdd what CanAdd returns for the
// same item and code.
struct ExtraCase {
  const char* name;
  int32_t kind;
  std::initializer_list<int32_t> before;
  int32_t code;
  bool added;
  bool canAdd;
};

// The two methods disagree in two rows. For a scoop that would go under a topping or a decoration,
// CanAdd says yes as long as there is room, but AddExtra refuses it. A caller must therefore look
// at the result of AddExtra even after CanAdd agreed.
TEST(IceCreamExtras, AddExtraAndCanAdd) {
  ItemImages images;
  const ExtraCase cases[] = {
      {"second scoop on a cone", 1, {13}, 14, true, true},
      {"scoop under a topping", 1, {13, 19}, 14, false, true},
      {"scoop under a decoration", 3, {13, 22}, 14, false, true},
      {"third scoop on a cone", 1, {13, 14}, 15, false, false},
      {"second scoop in a cup", 2, {13}, 13, false, false},
      {"topping without a scoop", 1, {}, 19, false, false},
      {"topping on a scoop", 2, {13}, 21, true, true},
      {"second topping", 2, {13, 20}, 19, false, false},
      {"decoration without a scoop", 3, {}, 25, false, false},
      {"decoration on a scoop", 3, {13}, 23, true, true},
      {"decoration over a topping", 3, {13, 19}, 24, true, true},
      {"second decoration", 1, {13, 22}, 25, false, false},
      {"scoop on a special", 4, {}, 13, false, false},
      {"golden bonus", 1, {13}, 12, false, false},
      {"machine ingredient", 1, {13}, 26, false, false},
      {"treat", 1, {13}, 31, false, false},
      {"nothing", 1, {13}, 0, false, false},
  };
  for (const ExtraCase& c : cases) {
    IceCream item = Made(c.kind, c.before);
    // A copy taken before either call, to show that CanAdd only asks and that a refused AddExtra
    // leaves scoops, topping and decoration as they were.
    const IceCream before = item;
    EXPECT_EQ(item.CanAdd(c.code), c.canAdd) << c.name;
    EXPECT_EQ(item.GetScoopCount(), before.GetScoopCount()) << c.name;
    EXPECT_EQ(item.GetTopping(), before.GetTopping()) << c.name;
    EXPECT_EQ(item.GetDecoration(), before.GetDecoration()) << c.name;
    // Has to follow the CanAdd checks, since a successful call changes the item.
    EXPECT_EQ(item.AddExtra(c.code), c.added) << c.name;
    if (!c.added) {
      EXPECT_EQ(item.GetScoopCount(), before.GetScoopCount()) << c.name;
      EXPECT_EQ(item.GetTopping(), before.GetTopping()) << c.name;
      EXPECT_EQ(item.GetDecoration(), before.GetDecoration()) << c.name;
    }
  }
}

TEST(IceCreamExtras, ASparklerOnACupPlacesTheSparks) {
  ItemImages images;
  // Putting the sparkler on a cup also sets the point of its sparks, here (21, -54) from the
  // anchor. The cone below gets the same extras and keeps (0, 0).
  IceCream cup = Made(kItemCup, {13, kItemSparkler});
  EXPECT_EQ(cup.GetDecoration(), kItemSparkler);
  EXPECT_EQ(cup.mSparksX, 21);
  EXPECT_EQ(cup.mSparksY, -32 - 22);
  IceCream cone = Made(kItemCone, {13, kItemSparkler});
  EXPECT_EQ(cone.mSparksX, 0);
  EXPECT_EQ(cone.mSparksY, 0);
}

// The base price counts 2 for the holder, 2 for each scoop and 2 for a topping. The day price adds
// the decoration and the surcharge for a new flavour.
struct PriceCase {
  const char* name;
  int32_t kind;
  std::initializer_list<int32_t> extras;
  int32_t base;
  int32_t price;  // on a day that offers vanilla only
};

// Worked through for the first row: cone 2, two scoops 4 and topping 2 give the base of 8, and the
// straw adds 3 for a price of 11. An umbrella adds 5, a cocktail stick 4 and a sparkler 6.
// Specials and the golden ice cream have one fixed price for both.
TEST(IceCreamPrice, BaseAndDayPrice) {
  ItemImages images;
  const PriceCase cases[] = {
      {"two vanilla, topping, straw", 1, {13, 13, 19, 24}, 8, 11},
      {"vanilla and a new flavour", 1, {13, 14}, 6, 2 + 2 + 3},
      {"cup with umbrella", 2, {13, 22}, 4, 2 + 2 + 5},
      {"plate of three, sauce, cocktail stick", 3, {13, 13, 13, 21, 23}, 10, 2 + 6 + 2 + 4},
      {"new flavour with sparkler", 2, {18, 25}, 4, 2 + 3 + 6},
      {"empty cone", 1, {}, 2, 2},
      {"special cup", 4, {}, 8, 8},
      {"special plate", 5, {}, 12, 12},
      {"banana split", 6, {}, 10, 10},
      {"cake", 7, {}, 14, 14},
      {"golden", 12, {}, 2, 2},
  };
  // Stands in for the day's flavour prices: it receives the item code of a scoop and answers 2 for
  // vanilla and 3 for any flavour after it.
  const auto vanillaDay = [](int item) { return item - kItemVanilla >= 1 ? 3 : 2; };
  for (const PriceCase& c : cases) {
    const IceCream item = Made(c.kind, c.extras);
    EXPECT_EQ(item.GetBasePrice(), c.base) << c.name;
    EXPECT_EQ(item.GetPrice(vanillaDay), c.price) << c.name;
  }
  // Without a day played no flavour is new.
  EXPECT_EQ(Made(kItemCone, {13, 14}).GetPrice(), 6);
}

// exact is the expected answer of MatchesWish, anyOrder that of MatchesWishAnyOrder.
struct WishCase {
  const char* name;
  IceCream wish;
  IceCream item;
  bool exact;
  bool anyOrder;
};

// Kind, scoops and topping must agree, while a decoration is ignored. Scoop order counts only for
// a cone under MatchesWish; a plate matches in any order, but each flavour must occur equally
// often, so 13, 14, 14 is not answered by 13, 13, 14. An item of kind 0 matches nothing, not even
// another of kind 0.
TEST(IceCreamWish, Matching) {
  ItemImages images;
  const WishCase cases[] = {
      {"plate in another order", Made(3, {13, 14, 14}), Made(3, {14, 13, 14}), true, true},
      {"plate of other flavours", Made(3, {13, 14, 14}), Made(3, {13, 13, 14}), false, false},
      {"cone in another order", Made(1, {13, 14}), Made(1, {14, 13}), false, true},
      {"same cone", Made(1, {13, 14, 20}), Made(1, {13, 14, 20}), true, true},
      {"decoration differs", Made(2, {15}), Made(2, {15, 22}), true, true},
      {"topping differs", Made(2, {15, 19}), Made(2, {15, 20}), false, false},
      {"topping missing", Made(2, {15, 19}), Made(2, {15}), false, false},
      {"scoop counts differ", Made(3, {13, 13}), Made(3, {13, 13, 13}), false, false},
      {"kinds differ", Made(1, {13}), Made(2, {13}), false, false},
      {"same special", Made(6), Made(6), true, true},
      {"nothing wished", Made(0), Made(0), false, false},
  };
  for (const WishCase& c : cases) {
    EXPECT_EQ(IceCream::MatchesWish(&c.wish, &c.item), c.exact) << c.name;
    EXPECT_EQ(IceCream::MatchesWishAnyOrder(&c.wish, &c.item), c.anyOrder) << c.name;
  }
  const IceCream cone = Made(1, {13});
  // A missing wish is a plain no in both methods, so callers may pass null as the wish.
  EXPECT_FALSE(IceCream::MatchesWish(nullptr, &cone));
  EXPECT_FALSE(IceCream::MatchesWishAnyOrder(nullptr, &cone));
}

TEST(IceCreamMarker, CountsDownToZeroOnly) {
  IceCream item = IceCream::CreateOfKind(kItemCone);
  // Taking one away at zero must leave zero and not go negative, because the marker counts from
  // there on: two up and one down below give 1.
  item.DecrementMarker();
  EXPECT_EQ(item.GetMarker(), 0);
  item.IncrementMarker();
  item.IncrementMarker();
  item.DecrementMarker();
  EXPECT_EQ(item.GetMarker(), 1);
  item.IncrementMarker();
  // Drops the whole count at once, from 2 to 0, unlike a single decrement.
  item.ClearPending();
  EXPECT_EQ(item.GetMarker(), 0);
}

// One expected blit: image, cel, position from the anchor.
struct Expected {
  Image* image;
  int cel;
  int x;
  int y;
};

// Draws the item with its anchor at (400, 300) and compares every blit but
// the sparks, in order.
void ExpectDrawn(const IceCream& item, bool selected, std::initializer_list<Expected> expected, const std::string& name) {
  // The graphics object draws into this log instead of a screen, so the calls can be compared one
  // by one in drawing order.
  BlitLog log;
  Graphics g(&log);
  // Items draw relative to the current translation. An anchor away from the origin shows that they
  // respect it, and it is subtracted again below.
  g.Translate(400, 300);
  if (selected) {
    item.DrawSelected(g);
  } else {
    item.Draw(g);
  }
  std::vector<BlitLog::Call> calls;
  // Sparks are left out because a sparkler brings a whole burst of them, which has its own test
  // below.
  for (const BlitLog::Call& c : log.mCalls)
    if (c.image != IMAGE_SPARKS) calls.push_back(c);
  // Must stop here on a mismatch, since the loop below indexes calls by the expected entries.
  // ASSERT leaves only this helper; the calling test goes on to its next drawing.
  ASSERT_EQ(calls.size(), expected.size()) << name;
  size_t i = 0;
  for (const Expected& e : expected) {
    // The index is raised before the messages are built, so they number the blits from 1.
    const BlitLog::Call& c = calls[i++];
    EXPECT_EQ(c.image, e.image) << name << " blit " << i;
    EXPECT_EQ(c.cel, e.cel) << name << " blit " << i;
    EXPECT_EQ(c.x - 400, e.x) << name << " blit " << i;
    EXPECT_EQ(c.y - 300, e.y) << name << " blit " << i;
  }
}

// Works on its own copy and raises the marker step by step, as the item is built up in play, so
// the caller's item keeps its count.
IceCream WithMarker(IceCream item, int marker) {
  for (int i = 0; i < marker; ++i) item.IncrementMarker();
  return item;
}

TEST(IceCreamDraw, BasicKinds) {
  ItemImages images;
  // Cone 22 x 33, cup 30 x 22, plate 48 x 18; scoop cels 26 and 22 wide,
  // small scoops 20 high; topping cels 22 wide; marker cels 20 x 20.
  ExpectDrawn(WithMarker(Made(1, {13, 15, 21, 25}), 12), false,
              {{IMAGE_CONE, 0, -11, -33},
               {IMAGE_BIG_BALLS, 0, -13, -43},
               {IMAGE_SMALL_BALLS, 2, -11, -49},
               {IMAGE_TOPPING, 5, -11, -53},
               {IMAGE_SPARKLER, 0, 5, -71},
               {IMAGE_ACTION_MARKER, 8, -8, -26}},
              "cone of two with sauce and sparkler, marker 12");
  ExpectDrawn(Made(1, {16, 19, 23}), false,
              {{IMAGE_CONE, 0, -11, -33},
               {IMAGE_BIG_BALLS, 3, -13, -43},
               {IMAGE_TOPPING, 0, -11, -46},
               {IMAGE_COCKTAIL_STICK, 0, -16, -54}},
              "cone of one with cherry and cocktail stick");
  // On a cup, as at the bottom of a cone, the scoop is a big ball; the small balls are used for a
  // cone's second scoop and for every scoop on a plate.
  ExpectDrawn(WithMarker(Made(2, {14, 19, 22}), 1), false,
              {{IMAGE_CUP, 0, -15, -23},
               {IMAGE_BIG_BALLS, 1, -13, -30},
               {IMAGE_TOPPING, 0, -11, -33},
               {IMAGE_UMBRELLA, 0, -20, -44},
               {IMAGE_ACTION_MARKER, 0, -8, -22}},
              "cup with cherry and umbrella, marker 1");
  // The order is from back to front: two scoops, the straw, then the third scoop, which lies lower
  // and in front. The single topping is drawn once on each scoop, straight after it, so that a
  // nearer scoop can cover it.
  ExpectDrawn(Made(3, {13, 14, 15, 21, 24}), false,
              {{IMAGE_PLATE, 0, -24, -9},
               {IMAGE_SMALL_BALLS, 0, -23, -17},
               {IMAGE_TOPPING, 5, -23, -20},
               {IMAGE_SMALL_BALLS, 1, 1, -17},
               {IMAGE_TOPPING, 5, 1, -20},
               {IMAGE_STRAW, 0, 18, -23},
               {IMAGE_SMALL_BALLS, 2, -11, -12},
               {IMAGE_TOPPING, 5, -11, -15}},
              "plate of three with sauce and straw");
  // The layout depends on the number of scoops: a single one is centred at -11, while the two in
  // the next case start at -21 and -1.
  ExpectDrawn(Made(3, {17, 22}), false,
              {{IMAGE_PLATE, 0, -24, -9}, {IMAGE_SMALL_BALLS, 4, -11, -16}, {IMAGE_UMBRELLA, 0, -19, -29}},
              "plate of one with umbrella");
  ExpectDrawn(WithMarker(Made(3, {13, 18, 25}), 2), false,
              {{IMAGE_PLATE, 0, -24, -9},
               {IMAGE_SMALL_BALLS, 0, -21, -16},
               {IMAGE_SMALL_BALLS, 5, -1, -16},
               {IMAGE_SPARKLER, 0, 16, -34},
               {IMAGE_ACTION_MARKER, 1, -8, -6}},
              "plate of two with sparkler, marker 2");
  // With no scoops the marker sits at -16, 10 pixels higher than on the filled plate above.
  ExpectDrawn(WithMarker(Made(3), 1), false, {{IMAGE_PLATE, 0, -24, -9}, {IMAGE_ACTION_MARKER, 0, -8, -16}},
              "empty plate, marker 1");
}

TEST(IceCreamDraw, SpecialsAndTheGoldenIceCream) {
  ItemImages images;
  // The marker of 3 must not show, since specials draw their picture alone.
  ExpectDrawn(WithMarker(Made(4), 3), false, {{IMAGE_SPECIAL_CUP, 0, -16, -40}}, "special cup");
  // The top lies at depth minus height, 10 - 30 = -20, so the lowest 10 pixels hang below the
  // anchor. The banana split and the cake follow the same rule with depths of 9 and 12.
  ExpectDrawn(Made(5), false, {{IMAGE_SPECIAL_PLATE, 0, -30, 10 - 30}}, "special plate");
  ExpectDrawn(Made(6), false, {{IMAGE_BANANA_SPLIT, 0, -31, 9 - 27}}, "banana split");
  ExpectDrawn(Made(7), false, {{IMAGE_CAKE, 0, -32, 12 - 48}}, "cake");
  // This bonus kind draws nothing through Draw, unlike the golden one below.
  ExpectDrawn(Made(8), false, {}, "belt bonus");
  ExpectDrawn(WithMarker(Made(12), 3), false,
              {{IMAGE_BONUS_GOLDEN, 0, -14, -33}, {IMAGE_ACTION_MARKER, 2, -8, -(20 + 36) / 2}}, "golden");
  // The golden ice cream has its selected look as cel 1 of the same image and keeps its marker,
  // whereas the cake below draws nothing at all when selected.
  ExpectDrawn(WithMarker(Made(12), 3), true,
              {{IMAGE_BONUS_GOLDEN, 1, -14, -33}, {IMAGE_ACTION_MARKER, 2, -8, -(20 + 36) / 2}}, "golden selected");
  ExpectDrawn(Made(7), true, {}, "cake selected");
}

TEST(IceCreamDraw, SelectedRimsCentredOnThePlainParts) {
  ItemImages images;
  // Rims 4 pixels larger than the plain parts: 2 left and 2 up.
  ExpectDrawn(WithMarker(Made(1, {14, 20}), 1), true,
              {{IMAGE_CONE_SELECTED, 0, -13, -35},
               {IMAGE_BIG_BALL_SELECTED, 1, -15, -45},
               {IMAGE_TOPPING_SELECTED, 1, -13, -45}},
              "cone with sprinkles selected");
  ExpectDrawn(Made(2, {13, kItemSparkler}), true,
              {{IMAGE_CUP_SELECTED, 0, -17, -25},
               {IMAGE_BIG_BALL_SELECTED, 0, -15, -32},
               {IMAGE_SPARKLER_SELECTED, 0, 5, -52}},
              "cup with sparkler selected");
}

TEST(Sparks, ShareOneBurstDrawnAdditivelyAroundThePoint) {
  ItemImages images;
  // The seed is set before the burst is made, so that the test runs with the same random numbers
  // each time.
  SRand(5);
  InitSparks();
  BlitLog log;
  Graphics g(&log);
  DrawSparks(g, 100, 100);
  // All 32 sparks start at one spot, the given point moved by (-3, -1), and at full alpha.
  ASSERT_EQ(log.mCalls.size(), 32u);
  for (const BlitLog::Call& c : log.mCalls) {
    EXPECT_EQ(c.image, IMAGE_SPARKS);
    EXPECT_EQ(c.x, 97);
    EXPECT_EQ(c.y, 99);
    EXPECT_EQ(c.color.mAlpha, 255);
    EXPECT_EQ(c.mode, DRAWMODE_ADDITIVE);
  }
  // DrawSparks has to put back tinting, draw mode and translation, or whatever is drawn next with
  // the same graphics would come out tinted, additive or shifted.
  EXPECT_FALSE(g.GetImageTinting());
  EXPECT_EQ(g.GetDrawMode(), DRAWMODE_NORMAL);
  EXPECT_EQ(g.mTransX, 0);

  // One update: a unit step out and a fade of 8 to 23.
  UpdateSparks();
  // The log keeps growing, so without clearing it the count below would be 64.
  log.mCalls.clear();
  DrawSparks(g, 100, 100);
  ASSERT_EQ(log.mCalls.size(), 32u);
  for (const BlitLog::Call& c : log.mCalls) {
    // One step moves a spark by at most a pixel on each axis around (97, 99), and the alpha lands
    // between 232 and 247.
    EXPECT_GE(c.x, 96);
    EXPECT_LE(c.x, 98);
    EXPECT_GE(c.y, 98);
    EXPECT_LE(c.y, 100);
    EXPECT_GE(c.color.mAlpha, 255 - 23);
    EXPECT_LE(c.color.mAlpha, 255 - 8);
  }
  // A spark that has faded out starts again at the point: after 40 updates
  // none can still be on its first flight (at most 32 updates of 8).
  for (int i = 0; i < 40; ++i) UpdateSparks();
  log.mCalls.clear();
  DrawSparks(g, 100, 100);
  for (const BlitLog::Call& c : log.mCalls) {
    // Measured from the starting spot on each axis, so sparks that never returned to the point
    // would drift out of this range.
    EXPECT_LE(std::abs(c.x - 97), 24);
    EXPECT_LE(std::abs(c.y - 99), 24);
  }
}

}  // namespace
}  // namespace Plix::ice_cream_test
