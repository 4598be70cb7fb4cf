/*
 * Feeds LevelTable text or files and reads back its records, scores, prices and error text.
 * Loading and completeness are separate steps: a short table may load, and CheckComplete then
 * decides whether the game can use it. Both steps leave their reason in GetError, and a fault in
 * the text is named by the file name given to the loader and a line counted from 1. The shipped
 * table is used as it stands, with blocks cut out, and at the end for checks on its balance.
 */
#include "game/app/LevelTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestSupport.h"

namespace Plix::level_table_test {
namespace {

// An empty or wordless file reads as no levels, which the game refuses.
TEST(LevelTable, EmptyFileHasNoLevelsAndIsNotAGameTable) {
  LevelTable t;
  EXPECT_TRUE(t.LoadFromText("", "levels.txt"));
  EXPECT_EQ(t.GetLevelCount(), 0);
  EXPECT_FALSE(t.CheckComplete());
  EXPECT_EQ(t.GetError(), "levels.txt:1: the table ends after 0 levels; the game needs 50");
  // Words and numbers ahead of the first level record are skipped, so this loads with no levels
  // and only CheckComplete turns it down.
  EXPECT_TRUE(t.LoadFromText("just some words 12\n", "levels.txt"));
  EXPECT_EQ(t.GetLevelCount(), 0);
  EXPECT_FALSE(t.CheckComplete());
}

// The shipped table, and the same with a block cut: the game needs all 50
// days, each with its floor and customers, and names the line of a fault.
TEST(LevelTable, TheGameRefusesATableThatIsNotWhole) {
  const std::string shipped = Testing::ReadFile(Testing::SourceDir() + "/data/levels.txt");
  ASSERT_FALSE(shipped.empty());
  // Cuts from the first `from` up to, but not including, the next `to`; an empty `to` cuts to the
  // end of the text. Both markers must be present, since substr throws when it is handed npos as a
  // start.
  auto without = [&](const std::string& from, const std::string& to) {
    const size_t a = shipped.find(from);
    EXPECT_NE(a, std::string::npos) << from;
    const size_t b = to.empty() ? shipped.size() : shipped.find(to, a);
    return shipped.substr(0, a) + shipped.substr(b);
  };
  // Counts the line ends before the first match. The line end inside a pattern such as "LEVEL 1\n"
  // matters: without it the search could also stop at LEVEL 10.
  auto lineOf = [&](const std::string& text, const std::string& what) {
    return 1 + std::count(text.begin(), text.begin() + text.find(what), '\n');
  };
  // Only the heading goes, so the rest of level 7 is read as more of level 6, and the gap shows
  // first at the LEVEL 8 heading.
  const std::string noSeven = without("LEVEL 7\n", "ENV");
  const std::string noEnv = without("ENV data/area1.len\n", "DAYSECONDS");  // level 1's floor
  const std::string noCustomers = without("CUSTOMERS 6\n", "CUSTKIND");
  // What is left ends with the line end before LEVEL 50, so the expected line is one past the last
  // line that holds text.
  const std::string cut = without("LEVEL 50\n", "");
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"shipped", shipped, ""},
      {"a LEVEL line deleted", noSeven,
       "levels.txt:" + std::to_string(lineOf(noSeven, "LEVEL 8\n")) +
           ": LEVEL 8 where level 7 was expected (a block is missing or out of order)"},
      {"no ENV", noEnv, "levels.txt:" + std::to_string(lineOf(noEnv, "LEVEL 1\n")) + ": level 1 has no floor (ENV)"},
      {"no CUSTOMERS", noCustomers,
       "levels.txt:" + std::to_string(lineOf(noCustomers, "LEVEL 1\n")) + ": level 1 has no customers (CUSTOMERS)"},
      {"last block cut", cut,
       "levels.txt:" + std::to_string(1 + std::count(cut.begin(), cut.end(), '\n')) +
           ": the table ends after 49 levels; the game needs 50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelTable t;
    // Even the damaged tables must load, as a gap or a missing floor is a matter for CheckComplete
    // and not for the parser.
    ASSERT_TRUE(t.LoadFromText(c.text, "levels.txt")) << t.GetError();
    // An empty expected error doubles as the mark of a whole table.
    EXPECT_EQ(t.CheckComplete(), c.error.empty());
    if (!c.error.empty()) {
      EXPECT_EQ(t.GetError(), c.error);
    }
  }
}

TEST(LevelTable, MissingFileFails) {
  Testing::TempDir dir;
  LevelTable t;
  EXPECT_FALSE(t.LoadLevels(dir / "levels.txt"));
  EXPECT_EQ(t.GetLevelCount(), 0);
  EXPECT_NE(t.GetError().find("levels.txt"), std::string::npos);
}

// A table that is no regular file, or larger than any table can be, is
// refused at once with its name and why.
TEST(LevelTable, AFileThatIsNoRegularFileOrTooLargeIsRefused) {
  using Testing::HostileFile;
  for (HostileFile kind : Testing::kEveryHostileFile) {
    SCOPED_TRACE(Testing::HostileFileName(kind));
    Testing::TempDir dir;
    Testing::MakeHostileFile(kind, dir / "levels.txt");
    LevelTable t;
    // Starts as true so that the check below fails unless LoadLevels has really run and returned
    // false.
    bool loaded = true;
    EXPECT_TRUE(Testing::ReturnsWithoutWaiting(dir / "levels.txt", [&] { loaded = t.LoadLevels(dir / "levels.txt"); }));
    EXPECT_FALSE(loaded);
    // The / binds tighter than the +, so the path is joined before the message is built around it.
    EXPECT_EQ(t.GetError(), "cannot read " + dir / "levels.txt" + ": it is not a regular file");
  }
  Testing::TempDir dir;
  std::string text = "Level 1 Customers 20 Custkind 0 1 V 1 1 V 2 1\n";
  // Pads with spaces to exactly the limit, which must still load. One more space then tips it
  // over, so the limit itself is allowed and the record's content plays no part.
  text += std::string(LevelTable::kMaxFileBytes - text.size(), ' ');
  Testing::WriteFile(dir / "levels.txt", text);
  LevelTable t;
  EXPECT_TRUE(t.LoadLevels(dir / "levels.txt")) << t.GetError();
  Testing::WriteFile(dir / "levels.txt", text + " ");
  EXPECT_FALSE(t.LoadLevels(dir / "levels.txt"));
  EXPECT_EQ(t.GetError(), "cannot read " + dir / "levels.txt" + ": it is " +
                              std::to_string(LevelTable::kMaxFileBytes + 1) + " bytes, more than the " +
                              std::to_string(LevelTable::kMaxFileBytes) + " it may have");
}

TEST(LevelTable, ReadsFileFromDisk) {
  Testing::TempDir dir;
  // The second record has no line end after it and must still be counted.
  Testing::WriteFile(dir / "levels.txt", "Level 1 Customers 20 Custkind 0 1 V 1 1 V 2 1\nLevel 2 V 1 1");
  LevelTable t;
  ASSERT_TRUE(t.LoadLevels(dir / "levels.txt")) << t.GetError();
  EXPECT_EQ(t.GetLevelCount(), 2);
  // 20 customers at equal weights split 10 and 10, worth 2 and 3 points: 50 points. Four fifths of
  // that is 40, and the goal is twice that, 80.
  EXPECT_EQ(t.GetLevelGoal(0), 80);
}

TEST(LevelTable, RecordFields) {
  // Mixes case, shortened words and odd spellings to pin how loosely tokens are matched: "Lx"
  // opens a level as "LEVEL" does, and "w" works like "way". "customers" sets the crowd while
  // "customer" sets the weight of one kind, so the length of a word can matter too.
  const char* text =
      "# tokens before the first one are skipped\n"
      "comment words 12\n"
      "level 1\n"
      "  env data/park1.len\n"
      "  duration 450\n"
      "  customers 10\n"
      "  customer 3 5\n"
      "  custom 4 9\n"        // seven letters: ignored, its numbers are ignored tokens
      "  group 2 3\n"
      "  group 0 7\n"         // index below 1: ignored
      "  value 1 1\n"
      "  value 2 2\n"
      "  way hurry\n"
      "  neWt newF news\n"
      "  setGoal 80 setExpert 120\n"
      "LEVEL 2\n"
      "  value 1 1 newc\n"
      "Lx 3 v 1 1 w crowd";   // last token without a line end is applied
  LevelTable t;
  ASSERT_TRUE(t.LoadFromText(text, "levels.txt")) << t.GetError();
  ASSERT_EQ(t.GetLevelCount(), 3);

  const LevelRecord& a = *t.GetLevel(0);
  EXPECT_STREQ(a.environmentFile, "data/park1.len");
  EXPECT_EQ(a.arrivalSpan, 450);
  EXPECT_EQ(a.customerCount, 10);
  // Kind weights are indexed by the kind itself, whereas group counts are indexed by size less
  // one.
  EXPECT_EQ(a.kindWeights[3], 5);
  EXPECT_EQ(a.kindWeights[4], 0);
  EXPECT_EQ(a.groupCounts[0], 4);  // 10 customers, 3 pairs: 4 come alone
  EXPECT_EQ(a.groupCounts[1], 3);
  // The mode is 1 for "hurry", -1 for "crowd" further down, and 0 when a level does not set it.
  EXPECT_EQ(a.customerMode, 1);
  EXPECT_EQ(a.countC, 1);
  EXPECT_EQ(a.flavorCount, 2);
  EXPECT_EQ(a.countT, 1);
  EXPECT_EQ(a.countH, 1);
  EXPECT_EQ(a.countS, 1);
  EXPECT_TRUE(a.newT && a.newF && a.newS);
  EXPECT_FALSE(a.newC || a.newH);
  // Compared with a tolerance because the percentage is turned into a factor in single precision,
  // where 80 does not give exactly 0.8f.
  EXPECT_FLOAT_EQ(a.goalFactor, 0.8f);
  EXPECT_FLOAT_EQ(a.expertFactor, 1.2f);

  const LevelRecord& b = *t.GetLevel(1);
  EXPECT_STREQ(b.environmentFile, "");
  // The 450 of level 1 does not carry over: a level that sets no duration gets 300, and one
  // without an environment gets an empty name.
  EXPECT_EQ(b.arrivalSpan, 300);
  EXPECT_EQ(b.countC, 2);  // counts carry over and add up
  EXPECT_EQ(b.flavorCount, 2);
  EXPECT_EQ(b.countT, 1);
  EXPECT_EQ(b.countS, 1);
  EXPECT_TRUE(b.newC);
  EXPECT_FALSE(b.newT || b.newF || b.newS);  // new-flags belong to one level

  const LevelRecord& c = *t.GetLevel(2);
  EXPECT_EQ(c.customerMode, -1);
  EXPECT_EQ(c.countC, 2);

  EXPECT_EQ(t.GetLevelFlavorCount(0), 2);
  EXPECT_EQ(t.GetLevelTCount(0), 1);
  EXPECT_EQ(t.GetLevelHCount(0), 1);
  EXPECT_EQ(t.GetLevelSCount(0), 1);
}

TEST(LevelTable, FirstLevelDefaults) {
  LevelTable t;
  ASSERT_TRUE(t.LoadFromText("L 1 customers 10 custkind 0 1 v 1 1", "x"));
  const LevelRecord& r = *t.GetLevel(0);
  // With no groups given, all ten customers come alone.
  EXPECT_EQ(r.groupCounts[0], 10);
  EXPECT_EQ(r.countC, 1);
  EXPECT_EQ(r.flavorCount, 1);
  EXPECT_EQ(r.countT, 0);
  EXPECT_EQ(r.countH, 1);
  EXPECT_EQ(r.countS, 0);
  EXPECT_FALSE(r.newC || r.newT || r.newF || r.newH || r.newS);
  EXPECT_EQ(r.customerMode, 0);
}

// One scoring case: the tokens that follow a fixed heading, and the goal and expert scores they
// must give.
struct ScoreCase {
  const char* body;
  int goal;
  int expert;
};

class LevelScores : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(LevelScores, GoalAndExpert) {
  LevelTable t;
  // The kind weight in the prefix is needed because a level with customers is refused when its
  // kind weights add up to 0.
  ASSERT_TRUE(t.LoadFromText(std::string("Level 1 custkind 0 1 ") + GetParam().body, "x")) << t.GetError();
  EXPECT_EQ(t.GetLevelGoal(0), GetParam().goal);
  EXPECT_EQ(t.GetLevelExpert(0), GetParam().expert);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelScores,
    ::testing::Values(
        ScoreCase{"customers 20 v 1 1 v 2 1", 80, 100},              // shares 10 10: 50 points
        ScoreCase{"customers 10 v 1 1 v 2 2", 40, 52},               // shares 4 6: 26 points
        ScoreCase{"customers 20 v 1 1 v 2 1 sxxg 80", 78, 100},      // 80 x 0.01 is a hair below 0.8
        ScoreCase{"customers 20 v 1 1 v 2 1 sxxe 150", 80, 150},
        ScoreCase{"customers 12 v 4 1", 96, 120},                     // all worth 5: 60 points
        ScoreCase{"customers 7 v 1 1 v 2 1 v 3 1", 32, 40},          // shares 2 2 2, then 3 2 2: 20 points
        ScoreCase{"customers 0 v 1 5", 0, 0}),
    [](const auto& info) { return Testing::ParamName(info.param.body); });

struct ErrorCase {
  const char* text;
  const char* message;  // expected in the error, with the line
};

class LevelErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LevelErrors, ReportedWithLine) {
  LevelTable t;
  // A good table goes in first, so the count of 0 at the end also shows that a failed load drops
  // the levels held before it.
  ASSERT_TRUE(t.LoadFromText("L 1 v 1 1", "levels.txt"));
  EXPECT_FALSE(t.LoadFromText(GetParam().text, "levels.txt"));
  EXPECT_NE(t.GetError().find(GetParam().message), std::string::npos) << t.GetError();
  EXPECT_EQ(t.GetLevelCount(), 0);  // nothing half read is kept
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelErrors,
    ::testing::Values(
        ErrorCase{"L 1 v 1 1\nL 2\n e 012345678901234567890123\n", "levels.txt:3: environment name"},
        ErrorCase{"L 1 v 1 1\n customer 7 1\n", "levels.txt:2: customer kind 7"},
        ErrorCase{"L 1 v 1 1\n customer -1 1\n", "levels.txt:2: customer kind -1"},
        ErrorCase{"L 1 v 1 1\n\n g 5 1\n", "levels.txt:3: group size 5"},
        ErrorCase{"L 1\n v 0 1\n", "levels.txt:2: value index 0"},
        ErrorCase{"L 1\n v 5 1\n", "levels.txt:2: value index 5"},
        ErrorCase{"\n\nL 1 customers 10\n", "levels.txt:3: level 1 has value weights (V) adding up to 0"},
        ErrorCase{"L 1 v 1 1 v 2 -1\n", "levels.txt:1: level 1 has value weights"},
        ErrorCase{"L 1 v 1 1 custkind 0 1 customers 2147483647 v 2 1", "out of range"},
        ErrorCase{"L 1 v 1 1 d x", "levels.txt:1: 'D' needs a number"},
        ErrorCase{"L 1 v 1 1 d 99999999999", "'D' needs a number"},
        ErrorCase{"L 1 v 1 1 g 1", "'G' needs a number"},
        ErrorCase{"L", "'L' needs a number"},
        // Records the day's set-up would divide by zero with.
        ErrorCase{"L 1 v 1 1\n\nL 2 v 1 1\n customers 5\n",
                  "levels.txt:3: level 2 has customer kind weights (CUSTKIND) adding up to 0"},
        ErrorCase{"L 1 v 1 1 custkind 3 2 custkind 4 -2 customers 1",
                  "levels.txt:1: level 1 has customer kind weights"},
        ErrorCase{"L 1 v 1 1\nL 2 v 1 1 custkind 0 1 customers 5\n g 4 1 g 2 1\n",
                  "levels.txt:2: level 2: its groups (G) hold 6 customers, more than its 5"},
        ErrorCase{"L 1 v 1 1 d 0", "levels.txt:1: level 1 has a day length (D) of 0 seconds"},
        ErrorCase{"L 1 v 1 1 d -30", "level 1 has a day length (D) of -30 seconds"}),
    [](const auto& info) { return Testing::ParamName(info.param.message); });

TEST(LevelTable, MoreThanFiftyLevels) {
  std::string text;
  for (int i = 1; i <= 50; ++i) text += "Level " + std::to_string(i) + " v 1 1\n";
  LevelTable t;
  ASSERT_TRUE(t.LoadFromText(text, "levels.txt")) << t.GetError();
  EXPECT_EQ(t.GetLevelCount(), 50);
  text += "Level 51 v 1 1\n";
  EXPECT_FALSE(t.LoadFromText(text, "levels.txt"));
  EXPECT_NE(t.GetError().find("levels.txt:51: more than 50 levels"), std::string::npos) << t.GetError();
}

TEST(LevelTable, LongestEnvironmentNameFits) {
  LevelTable t;
  // 23 characters is the longest name accepted; the error cases above refuse one of 24.
  ASSERT_TRUE(t.LoadFromText("L 1 v 1 1 e 01234567890123456789012", "x")) << t.GetError();
  EXPECT_STREQ(t.GetLevel(0)->environmentFile, "01234567890123456789012");
}

// A level starts with one flavour and each newf adds one, so three are in play: 13, 14 and 15.
// Those cost 2, and numbers from 16 on cost 3.
TEST(LevelTable, ScoopPrice) {
  LevelTable t;
  ASSERT_TRUE(t.LoadFromText("L 1 v 1 1 newf newf", "x"));  // three flavours
  EXPECT_EQ(t.GetScoopPrice(13, 0), 2);
  EXPECT_EQ(t.GetScoopPrice(15, 0), 2);
  EXPECT_EQ(t.GetScoopPrice(16, 0), 3);
  EXPECT_EQ(t.GetScoopPrice(18, 0), 3);
}

}  // namespace
}  // namespace Plix::level_table_test

namespace Plix::level_table_test {
namespace {

TEST(LevelTable, ShippedTableLoads) {
  LevelTable t;
  ASSERT_TRUE(t.LoadLevels(Testing::SourceDir() + "/data/levels.txt")) << t.GetError();
  EXPECT_EQ(t.GetLevelCount(), LevelTable::kMaxLevels);
  for (int i = 0; i < t.GetLevelCount(); ++i) {
    EXPECT_GT(t.GetLevelGoal(i), 0) << i;
    EXPECT_GE(t.GetLevelExpert(i), t.GetLevelGoal(i)) << i;
    // The orders draw flavours 13 onwards: six flavours exist.
    EXPECT_GE(t.GetLevelFlavorCount(i), 1) << i;
    EXPECT_LE(t.GetLevelFlavorCount(i), 6) << i;
  }
  // The days grow harder: within an area the crowd and the goal never
  // shrink, and each area opens with a higher goal than the one before.
  int areaStartGoal = 0;
  for (int i = 0; i < t.GetLevelCount(); ++i) {
    SCOPED_TRACE(i);
    const LevelRecord& day = *t.GetLevel(i);
    // A new area is a change of environment file from the day before. The test for day 0 must come
    // first, since it has no day before it, and the std::string makes this compare the text and
    // not two addresses.
    if (i == 0 || std::string(day.environmentFile) != t.GetLevel(i - 1)->environmentFile) {
      // Measured against the first day of the previous area, not its last, so the goal may drop
      // when a new area opens.
      EXPECT_GT(day.goal, areaStartGoal);
      areaStartGoal = day.goal;
    } else {
      EXPECT_GE(day.customerCount, t.GetLevel(i - 1)->customerCount);
      EXPECT_GE(day.goal, t.GetLevel(i - 1)->goal);
    }
  }
}

}  // namespace
}  // namespace Plix::level_table_test
