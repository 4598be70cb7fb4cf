/*
 * Feeds small written floors to CheckFloor and compares the list of problems it returns. Two base
 * floors, one for the story and one for happy hour, pass with their rules. Each refusal case then
 * applies one change to a fresh copy, turns it into text and expects a single problem with a given
 * wording. Because a case counts problems, a base floor that stopped passing would upset the
 * refusal cases built on it as well. The last test checks the other half, RulesForFloor, which
 * derives the rules from a level table.
 */
#include "tools/floorcheck/FloorCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/app/LevelTable.h"
#include "tests/support/TestSupport.h"

namespace Plix::floor_check_test {
namespace {

// A floor written as records and link lists, so that each case changes one
// thing of a floor that passes.
struct Floor {
  int area = 1;
  // Each record is written as kind, x, y and two further numbers. For a table (kind 1) the fourth
  // number is its seats, for a decoration (kind 12) its slot.
  std::vector<std::array<int, 5>> records;
  // links[i] holds the neighbours of records[i], so a case that adds a record must add a list here
  // too, even an empty one.
  std::vector<std::vector<int>> links;

  // Enters the link on both sides, since a one-way link is itself a problem. Both lists must exist
  // already, as the indexing is unchecked; cases that want a lopsided link push to one list
  // directly.
  void Link(int a, int b) {
    links[a].push_back(b);
    links[b].push_back(a);
  }
  // The header gives the record count but no count of link lines, so dropping a list yields a text
  // that ends too early. A link line starts with its own length: record 3 of the story floor
  // becomes "3 1 2 9" and the unlinked record 6 becomes "0".
  std::string Text() const {
    std::string t = std::to_string(area) + " " + std::to_string(records.size()) + "\n";
    for (const auto& r : records)
      t += std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " +
           std::to_string(r[3]) + " " + std::to_string(r[4]) + "\n";
    for (const auto& l : links) {
      t += std::to_string(l.size());
      for (int j : l) t += " " + std::to_string(j);
      t += "\n";
    }
    return t;
  }
};

Floor StoryFloor() {
  Floor f;
  f.records = {
      {0, 100, 300, 0, 0},   // 0 waypoint
      {3, 300, 300, 0, 0},   // 1 counter
      {4, 500, 50, 0, 0},    // 2 trash station
      {10, 400, 300, 0, 0},  // 3 monkey's place
      {5, 20, 60, 0, 0},     // 4 napkins
      {9, 200, 100, 0, 0},   // 5 juggling balls
      {11, 600, 100, 0, 0},  // 6 uncle's place
      {1, 100, 150, 4, 0},   // 7 four seats
      {1, 300, 150, 2, 1},   // 8 two seats
      {1, 450, 200, 1, 0},   // 9 one seat
  };
  // Must come before the links are entered, because Link indexes into these lists.
  f.links.resize(f.records.size());
  // Record 6, the uncle's place, stays out of the links on purpose: the floor passes without a
  // path to it. The cases below rely on this when they empty that record or give it a bad link.
  for (auto [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {1, 3}, {0, 4}, {0, 5}, {3, 2}, {0, 7}, {1, 8}, {3, 9}})
    f.Link(a, b);
  return f;
}

// The queue runs from the monkey's place 500 px up and then left.
Floor HappyFloor() {
  Floor f;
  f.records = {
      {10, 600, 400, 0, 0}, {0, 600, 300, 0, 0}, {0, 600, 200, 0, 0}, {0, 600, 100, 0, 0},
      {0, 400, 100, 0, 0},  {0, 300, 100, 0, 0}, {3, 700, 450, 0, 0}, {4, 100, 400, 0, 0},
      {11, 50, 50, 0, 0},
  };
  f.links.resize(f.records.size());
  // Chains records 0 to 5 only. The path measures 100 + 100 + 100 + 200 + 100 = 600 px, above the
  // 504 px that the check demands.
  for (int i = 0; i < 5; ++i) f.Link(i, i + 1);
  return f;
}

// Matched to StoryFloor: it has napkins, linked juggling balls and a table for four, so each of
// these demands is met until a case takes its object away.
FloorRules StoryRules() {
  FloorRules r;
  r.napkinDay = 4;
  r.jugglingDay = 9;
  r.largestGroup = 4;
  r.largestGroupDay = 12;
  return r;
}

FloorRules HappyRules() {
  FloorRules r;
  r.happyHour = true;
  return r;
}

// Reads the real image list from the source tree, so the sizes follow that data file. EXPECT is
// used because ASSERT needs a function returning void; after a failed read the sizes are still
// returned and the test goes on, marked as failed.
EnvironmentSizes Sizes() {
  EnvironmentSizes s;
  std::string error;
  EXPECT_TRUE(ReadFloorSizes(Testing::ReadFile(Testing::SourceDir() + "/data/images.txt"), s, error)) << error;
  return s;
}

TEST(FloorCheck, BaseFloorsPass) {
  EXPECT_EQ(CheckFloor(StoryFloor().Text(), StoryRules(), Sizes()), std::vector<std::string>{});
  EXPECT_EQ(CheckFloor(HappyFloor().Text(), HappyRules(), Sizes()), std::vector<std::string>{});
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// only.
struct RuleCase {
  const char* name;
  bool happy;
  std::function<void(Floor&, FloorRules&)> change;
  // A part of the expected message, searched for anywhere in the problem's text.
  const char* says;
};

class FloorCheckRefuses : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FloorCheckRefuses, Floor) {
  const RuleCase& c = GetParam();
  Floor floor = c.happy ? HappyFloor() : StoryFloor();
  FloorRules rules = c.happy ? HappyRules() : StoryRules();
  c.change(floor, rules);
  std::vector<std::string> problems = CheckFloor(floor.Text(), rules, Sizes());
  // The count shows that one change causes one complaint and no follow-up errors. The message may
  // read problems[1] because it is only built on failure, when a list that is not empty has at
  // least two entries.
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "passes" : problems[0] + " / " + problems[1]);
  EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FloorCheckRefuses,
    ::testing::Values(
        RuleCase{"MoreThan64Records", false,
                 [](Floor& f, FloorRules&) {
                   // Adds unlinked waypoints 10 px apart, from x = 100 for record 10 to x = 640
                   // for record 64, so that no two of them share a spot.
                   while (f.records.size() < 65) {
                     f.records.push_back({0, 10 * static_cast<int>(f.records.size()), 500, 0, 0});
                     f.links.emplace_back();
                   }
                 },
                 "65 records"},
        RuleCase{"LinkOutOfRange", false, [](Floor& f, FloorRules&) { f.links[6].push_back(10); },
                 "link to record 10 of 10"},
        RuleCase{"OneWayLink", false, [](Floor& f, FloorRules&) { f.links[6].push_back(0); },
                 "record 6 links to record 0, which does not link back"},
        RuleCase{"LinkOnEmptySlot", false,
                 [](Floor& f, FloorRules&) {
                   // Record 0 does not link back either, yet the missing walk node must be the
                   // only complaint.
                   f.records.push_back({2, 0, 0, 0, 0});
                   f.links.push_back({0});
                 },
                 "record 10 has no walk node"},
        RuleCase{"DecorationSlotOutsideList", false,
                 [](Floor& f, FloorRules&) {
                   f.records.push_back({12, 700, 500, 10, 0});
                   f.links.emplace_back();
                 },
                 "slot 10 is not in the list of area 1"},
        RuleCase{"TableOfThree", false, [](Floor& f, FloorRules&) { f.records[8][3] = 3; }, "not 3"},
        RuleCase{"ShortFile", false,
                 [](Floor& f, FloorRules&) {
                   // Record 3's link to record 9 goes first, so the missing last line is all that
                   // is wrong.
                   std::erase(f.links[3], 9);
                   f.links.pop_back();
                 },
                 "ends before the links of record 9"},
        RuleCase{"LinkedNodesAtOneSpot", false,
                 [](Floor& f, FloorRules&) {
                   // Same position as the counter, record 1. The link is entered both ways,
                   // leaving the zero distance as the only fault.
                   f.records.push_back({0, 300, 300, 0, 0});
                   f.links.emplace_back();
                   f.Link(1, 10);
                 },
                 "record 1 and record 10 are linked and lie at one position"},
        RuleCase{"NoCounterSpot", false, [](Floor& f, FloorRules&) { f.records[1][0] = 0; }, "no counter spot"},
        RuleCase{"NoTrashStation", false, [](Floor& f, FloorRules&) { f.records[2][0] = 0; }, "no trash station"},
        RuleCase{"NoMonkeysPlace", false, [](Floor& f, FloorRules&) { f.records[3][0] = 0; }, "no monkey's place"},
        RuleCase{"NoUnclesPlace", false, [](Floor& f, FloorRules&) { f.records[6][0] = 0; }, "no uncle's place"},
        RuleCase{"UncleAfterAnEmptySlot", false,
                 [](Floor& f, FloorRules&) {
                   // The uncle's place still exists, but behind an empty slot, where it does not
                   // count. Record 6 had no links, so emptying it causes no second complaint.
                   f.records[6] = {2, 0, 0, 0, 0};
                   f.records.push_back({11, 600, 100, 0, 0});
                   f.links.emplace_back();
                 },
                 "no uncle's place before the first empty slot"},
        RuleCase{"NoNapkinTable", false, [](Floor& f, FloorRules&) { f.records[4][0] = 0; },
                 "day 4 asks for napkins, but there is no napkin table"},
        RuleCase{"NoSeatsForTheLargestGroup", false, [](Floor& f, FloorRules&) { f.records[7][3] = 2; },
                 "day 12 brings parties of 4, but the largest table seats 2"},
        RuleCase{"UnlinkedJugglingBalls", false,
                 [](Floor& f, FloorRules&) {
                   // Both directions are removed; leaving one would be reported as a one-way link.
                   std::erase(f.links[0], 5);
                   f.links[5].clear();
                 },
                 "day 9 can have juggling, but the juggling balls (record 5) are not linked"},
        RuleCase{"NoJugglingBalls", false, [](Floor& f, FloorRules&) { f.records[5][0] = 0; },
                 "day 9 can have juggling, but there are no juggling balls"},
        RuleCase{"ShortQueue", true,
                 [](Floor& f, FloorRules&) {
                   // Cuts off the last 100 px of the path, which leaves 600 - 100 = 500 px, just
                   // under the limit.
                   std::erase(f.links[4], 5);
                   f.links[5].clear();
                 },
                 "the queue from the monkey's place (record 0) is 500 px long, not 504"},
        RuleCase{"HappyHourWithoutTrash", true, [](Floor& f, FloorRules&) { f.records[7][0] = 0; },
                 "no trash station"},
        RuleCase{"RisingBalloons", true,
                 [](Floor& f, FloorRules&) {
                   // Decoration slots are looked up in the list of the floor's area, so the area
                   // has to change together with the new record.
                   f.area = 4;
                   f.records.push_back({12, 700, 200, 3, 0});
                   f.links.emplace_back();
                 },
                 "record 9 places the rising balloons"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(FloorCheck, RulesComeFromTheDaysOfTheFloor) {
  LevelTable levels;
  const char* text =
      "LEVEL 1\nENV data/park.len\nCUSTOMERS 4\nCUSTKIND 0 1\nVALUE 1 1\nWEATHER COOL\n"
      "LEVEL 2\nENV data/park.len\nCUSTOMERS 6\nCUSTKIND 0 1\nGROUP 3 1\nVALUE 1 1\nWEATHER NORMAL\n"
      "LEVEL 3\nENV data/zoo.len\nCUSTOMERS 4\nCUSTKIND 0 1\nGROUP 2 2\nVALUE 1 1\nWEATHER COOL\n";
  ASSERT_TRUE(levels.LoadFromText(text, "levels.txt")) << levels.GetError();
  // The floor is given with another directory than in the ENV lines and must still be matched to
  // its days.
  FloorRules park = RulesForFloor(levels, "build/run/data/park.len");
  EXPECT_FALSE(park.happyHour);
  // Park is used on days 1 and 2, and its napkins and its party of three both come from day 2.
  // Where no day of a floor asks for something, the day is 0, as with juggling here and napkins at
  // the zoo.
  EXPECT_EQ(park.napkinDay, 2);
  EXPECT_EQ(park.largestGroup, 3);
  EXPECT_EQ(park.largestGroupDay, 2);
  EXPECT_EQ(park.jugglingDay, 0);
  FloorRules zoo = RulesForFloor(levels, "zoo.len");
  EXPECT_EQ(zoo.napkinDay, 0);
  EXPECT_EQ(zoo.largestGroup, 2);
  // No level in the text uses this floor, so happy hour is told from the floor's name and not from
  // the table.
  EXPECT_TRUE(RulesForFloor(levels, "data/normal.len").happyHour);
}

}  // namespace
}  // namespace Plix::floor_check_test
