// What the store puts on its shelf for a day and a player's belongings:
// the new-item marks, computed as when a player becomes current or a day
// ends.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "game/app/PlayerProfile.h"
#include "game/screens/Store.h"

namespace Plix::store_offers_test {
namespace {

// Checks the store's rules for its shelf without starting the application. Each shelf case builds
// a profile, lets Store::UpdateNewItemFlags compute the marks from it, and reads them back one by
// one; a second table checks which mark a good stands for on a given day. The marks belong to the
// Store class and not to a profile, so they carry over from case to case and must be computed
// again before each reading.
struct ShelfCase {
  const char* name;
  int day;  // the day about to be played
  // Runs after the story day is set and before the marks are computed.
  std::function<void(PlayerProfile&)> setUp;
  std::set<int> on;   // marks set
  std::set<int> off;  // marks clear; empty with `all`: every other mark
  // When false, marks named in neither set go unchecked; when true with an empty `on`, the whole
  // shelf must be bare.
  bool all;
};

// Many cases sit in pairs on either side of a limit. Batch 14 clears the boxes on day 11 but not
// on day 38, where 16 does; four cloths of the first kind leave its mark set, while five flowers
// clear theirs. Day 25 clears the first cloth although the player owns none of it.
TEST(StoreOffers, TheShelfFollowsTheDayAndWhatThePlayerOwns) {
  const auto none = [](PlayerProfile&) {};
  const ShelfCase cases[] = {
      {"a new player on day 4", 4, none, {Store::kCookies1, Store::kStraws, Store::kFlower1, Store::kMachine2}, {},
       true},
      {"nothing before day 4", 3, none, {}, {}, true},
      {"day 11, batch 12", 11, [](PlayerProfile& p) { p.SetBatchSize(12); }, {Store::kBoxes}, {}, false},
      {"day 11, batch 14", 11, [](PlayerProfile& p) { p.SetBatchSize(14); }, {}, {Store::kBoxes}, false},
      {"day 38, batch 12", 38, [](PlayerProfile& p) { p.SetBatchSize(12); }, {Store::kBoxes}, {}, false},
      {"day 38, batch 14", 38, [](PlayerProfile& p) { p.SetBatchSize(14); }, {Store::kBoxes}, {}, false},
      {"day 38, batch 16", 38, [](PlayerProfile& p) { p.SetBatchSize(16); }, {}, {Store::kBoxes}, false},
      {"day 24, machine 1", 24, [](PlayerProfile& p) { p.SetIceCreamMachineLevel(1); }, {Store::kMachine3},
       {Store::kMachine2}, false},
      {"day 24, machine 2", 24, [](PlayerProfile& p) { p.SetIceCreamMachineLevel(2); }, {Store::kMachine3},
       {Store::kMachine2}, false},
      {"day 24, machine 3", 24, [](PlayerProfile& p) { p.SetIceCreamMachineLevel(3); }, {},
       {Store::kMachine2, Store::kMachine3}, false},
      {"day 23, machine 2", 23, [](PlayerProfile& p) { p.SetIceCreamMachineLevel(2); }, {},
       {Store::kMachine2, Store::kMachine3}, false},
      {"five first flowers", 12, [](PlayerProfile& p) { p.SetFlower(0, 5); }, {},
       {Store::kFlower1, Store::kFlower2, Store::kFlower3}, false},
      {"the second flower on day 13", 13, [](PlayerProfile& p) { p.SetFlower(0, 5); }, {Store::kFlower2},
       {Store::kFlower1, Store::kFlower3}, false},
      {"four cloths of the first kind", 24, [](PlayerProfile& p) { p.SetTableCloth(0, 4); }, {Store::kCloth1},
       {Store::kCloth2}, false},
      {"the second cloth from day 25", 25, [](PlayerProfile& p) { p.SetTableCloth(1, 5); }, {},
       {Store::kCloth1, Store::kCloth2}, false},
      {"both sunshades", 31, none, {Store::kSunshade1, Store::kSunshade2}, {}, false},
      {"sunshades full", 31, [](PlayerProfile& p) { p.SetSunshade(0, 5); p.SetSunshade(1, 5); }, {},
       {Store::kSunshade1, Store::kSunshade2}, false},
      {"decorations in stock", 40,
       [](PlayerProfile& p) {
         // One straw or one sparkler in stock is enough to clear its mark; the next case leaves
         // the stocks of a new profile and expects all four set.
         p.SetStrawStock(1);
         p.SetCocktailStickStock(3);
         p.SetUmbrellaStock(2);
         p.SetSparklerStock(1);
       },
       {Store::kCookies3, Store::kLemonade2},
       {Store::kStraws, Store::kCocktailSticks, Store::kUmbrellas, Store::kSparklers, Store::kLemonade3}, false},
      {"every decoration used up", 35, none,
       {Store::kStraws, Store::kCocktailSticks, Store::kUmbrellas, Store::kSparklers}, {}, false},
      {"tropical lemonade from day 41", 41, none, {Store::kLemonade1, Store::kLemonade2, Store::kLemonade3}, {},
       false},
  };
  for (const ShelfCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new profile for each case, so no belongings leak from the one before.
    PlayerProfile p;
    // The profile counts completed days, so day 4 is stored as 3.
    p.SetStoryDays(c.day - 1);
    c.setUp(p);
    Store::UpdateNewItemFlags(p);
    for (int mark = 0; mark < Store::kMarkCount; ++mark) {
      // `on` is tested first, so `all` only reaches the marks outside it: on day 4 kStraws must be
      // 1 and kBoxes 0.
      if (c.on.count(mark)) {
        EXPECT_EQ(Store::GetNewItemFlag(mark), 1) << "mark " << mark;
      } else if (c.off.count(mark) || c.all) {
        EXPECT_EQ(Store::GetNewItemFlag(mark), 0) << "mark " << mark;
      }
    }
  }
}

// MarkOf takes the day itself, not the days completed, and no profile, so it tells the kind on
// sale and not whether the player still needs it. The flower has no mark on day 3, then kFlower1
// from day 4, kFlower2 on day 13 and kFlower3 on day 32.
TEST(StoreOffers, TheGoodsThatChangeWithTheDaySellTheDaysKind) {
  const struct {
    int id;
    int day;
    // -1 where the good has no mark that day, as for id 1 on day 10.
    int mark;
  } cases[] = {
      {Store::kFlower, 3, -1},           {Store::kFlower, 4, Store::kFlower1},  {Store::kFlower, 13, Store::kFlower2},
      {Store::kFlower, 32, Store::kFlower3}, {Store::kTableCloth, 4, -1},   {Store::kTableCloth, 5, Store::kCloth1},
      {Store::kTableCloth, 25, Store::kCloth2}, {Store::kBoxesGood, 50, Store::kBoxes}, {1, 10, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Store::MarkOf(c.id, c.day), c.mark) << c.id << " on day " << c.day;
}

}  // namespace
}  // namespace Plix::store_offers_test
