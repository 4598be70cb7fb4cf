/*
 * Checks a player's record: its starting values, the bytes it is saved as, and the rules by which
 * play changes it. Tests turn a record into a string with Bytes and back with LoadBytes, so that
 * two records can be compared whole or one byte patched at a known offset. FillAll gives the
 * stored fields distinctive values, which lets the cut records and the story reset tell a stored
 * value from a default. The offsets rest on one layout: a two-byte name length, the name, then 784
 * bytes of fixed fields.
 */
#include "game/app/PlayerProfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/app/Buffer.h"
#include "framework/platform/DebugOutput.h"
#include "game/app/Lessons.h"
#include "tests/support/TestSupport.h"

namespace Plix::player_profile_test {
namespace {

// Equal strings mean that two records agree in every saved byte, including fields a test asks no
// getter for. The length is passed because the bytes hold zeros, at which a C string would end.
std::string Bytes(const PlayerProfile& p) {
  Buffer b;
  p.Save(b);
  return std::string(reinterpret_cast<const char*>(b.GetDataPtr()), b.GetDataLen());
}

// Passes on the result of Load: false when the bytes run out before the record is whole, with p
// holding what was read up to there.
bool LoadBytes(PlayerProfile& p, const std::string& bytes) {
  Buffer b;
  b.SetData(bytes.data(), static_cast<int>(bytes.size()));
  return p.Load(b);
}

// Little-endian, put together from the highest byte down: 02 01 00 00 gives 0x102, which is 258.
// The cast to uint8_t stops a byte such as 0xfe from being sign-extended where char is signed.
int32_t LongAt(const std::string& s, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[offset + i]);
  return static_cast<int32_t>(v);
}

// Sets every stored field to a value of its own.
void FillAll(PlayerProfile& p) {
  // Three characters of one byte each, so a filled record is 2 + 3 + 784 = 789 bytes long; the cut
  // points of ShortRecord count on that.
  p.SetName(L"Zo\u00eb");
  p.SetLives(5);
  p.SetStoryDays(17);
  p.SetTotalScore(123456);
  p.SetFlavorCount(4);
  p.SetBatchSize(16);
  for (int i = 0; i < 4; ++i) p.SetMonkeyTreat(i, 10 + i);
  p.SetUmbrellaStock(21);
  p.SetCocktailStickStock(22);
  p.SetStrawStock(23);
  p.SetSparklerStock(24);
  p.SetSunshade(0, 1);
  p.SetSunshade(1, 2);
  p.SetJugglingLevel(3);
  p.SetMelodyLevel(2);
  p.SetIceCreamMachineLevel(3);
  p.SetReputationStars(4);
  p.SetGoldenIceCreams(5);
  p.AddCash(-7);  // stored as it is
  for (int i = 0; i < 3; ++i) {
    p.SetCookieBox(i, 30 + i);
    p.SetLemonade(i, 40 + i);
    p.SetFlower(i, 50 + i);
  }
  p.SetTableCloth(0, 61);
  p.SetTableCloth(1, 62);
  for (int i = 0; i < 10; ++i) p.SetTrophyGrade(i, i % 4);
  // Sets flags 0, 3, 6 up to 66 and clears the others. Flags 2 and 31, set in a new record, become
  // clear, which later shows whether a cut record's flags were read.
  for (int i = 0; i < PlayerProfile::kFlagCount; ++i) p.SetFlag(i, i % 3 == 0);
  p.SetShowTutorials(false);
  for (int i = 0; i < 7; ++i) p.CountFastDeliveries();
  p.CountHappyMonkeys();
  // The other trophy counters too, so that none is left at 0.
  for (int i = 0; i < 2; ++i) p.CountHappyCustomer3();
  for (int i = 0; i < 3; ++i) p.CountShinyTrashcan3();
  for (int i = 0; i < 4; ++i) p.CountEntertainment3();
  for (int i = 0; i < 5; ++i) p.CountIceColdCream();
  for (int i = 0; i < 6; ++i) p.CountWonderfulIceCreams();
  p.CountSpecialServings3();
  for (int i = 0; i < PlayerProfile::kLevelCount; ++i) {
    // Odd levels are done and level i gets i % 5 tries, so level 4 has four and level 5 none.
    if (i % 2) p.SetLevelDone(i);
    p.SetLevelScore(i, 1000 + i);
    for (int k = 0; k < i % 5; ++k) p.AddLevelTry(i);
  }
  p.AdvanceSongIndex();
  p.AdvanceSongIndex();
  for (int i = 0; i < 3; ++i) p.SetHintCounter(i, 70 + i);
}

TEST(PlayerProfile, ResetState) {
  PlayerProfile p;
  EXPECT_TRUE(p.GetName().empty());
  EXPECT_EQ(p.GetLives(), 3);
  EXPECT_EQ(p.GetFlavorCount(), 1);
  EXPECT_EQ(p.GetBatchSize(), 12);
  EXPECT_EQ(p.GetIceCreamMachineLevel(), 1);
  EXPECT_EQ(p.GetCash(), 0);
  EXPECT_TRUE(p.GetShowTutorials());
  // A new record is not all clear: these two lessons, stored as flags 2 and 31, start out set.
  for (int i = 0; i < PlayerProfile::kFlagCount; ++i)
    EXPECT_EQ(p.GetFlag(i), i == kLessonFastButton || i == kLessonServeFast) << i;
  FillAll(p);
  // A field that Reset passed over would keep its value from FillAll and make the bytes differ
  // from those of a new record.
  p.Reset();
  EXPECT_EQ(Bytes(p), Bytes(PlayerProfile()));
}

// Pins the offsets that saved files depend on. The fixed part is 42 longs, 70 flag bytes, 20
// longs, 50 done bytes, 100 longs for the levels and 4 longs at the end: 168 + 70 + 80 + 50 + 400
// + 16 = 784.
TEST(PlayerProfile, ByteLayout) {
  PlayerProfile p;
  p.SetName(L"Ann");
  p.AddCash(258);
  p.SetLevelScore(49, -2);
  p.SetHintCounter(2, 9);
  std::string s = Bytes(p);
  ASSERT_EQ(s.size(), 2u + 3u + 784u);
  // The literal is split because \x00 followed by A would be read as one longer hex escape, and
  // the length is given because of the zero byte inside.
  EXPECT_EQ(s.substr(0, 5), std::string("\x03\x00" "Ann", 5));
  const size_t ints = 5;               // after the name
  EXPECT_EQ(LongAt(s, ints), 3);       // lives
  EXPECT_EQ(LongAt(s, ints + 12), 1);  // flavours
  EXPECT_EQ(LongAt(s, ints + 16), 12);  // batch size
  EXPECT_EQ(LongAt(s, ints + 17 * 4), 1);  // machine level
  EXPECT_EQ(LongAt(s, ints + 20 * 4), 258);  // cash
  const size_t flags = ints + 42 * 4;
  for (int i = 0; i < 69; ++i) EXPECT_EQ(s[flags + i], (i == 2 || i == 31) ? 1 : 0) << i;
  EXPECT_EQ(s[flags + 69], 1);  // show tutorials
  const size_t done = flags + 70 + 20 * 4;
  const size_t scores = done + 50;
  EXPECT_EQ(LongAt(s, scores + 49 * 4), -2);
  const size_t song = scores + 100 * 4;
  EXPECT_EQ(LongAt(s, song), 0);
  EXPECT_EQ(LongAt(s, song + 12), 9);  // last hint counter
  EXPECT_EQ(song + 16, s.size());
}

// Equal bytes after a second save show that loading loses nothing. The getters then show that
// values land in the right fields, which a mistake shared by Save and Load could hide.
TEST(PlayerProfile, RoundTripsExactly) {
  PlayerProfile a;
  FillAll(a);
  std::string saved = Bytes(a);
  PlayerProfile b;
  EXPECT_TRUE(LoadBytes(b, saved));
  EXPECT_EQ(Bytes(b), saved);
  EXPECT_EQ(b.GetName(), L"Zo\u00eb");
  EXPECT_EQ(b.GetCash(), -7);
  EXPECT_EQ(b.GetTrophyCounter(17), 7);
  EXPECT_EQ(b.GetLevelTries(4), 4);
  EXPECT_EQ(b.GetSongIndex(), 2);
  EXPECT_FALSE(b.GetShowTutorials());
}

// The bytes of the profile above as an earlier build saved them: the file
// format stays the same to the byte, and reading it gives back every field.
TEST(PlayerProfile, EveryFieldSavesAsTheKeptFileAndLoadsBack) {
  const std::string kept = Testing::ReadFile(Testing::SourceDir() + "/tests/game/profile/every_field.bin");
  ASSERT_FALSE(kept.empty());
  PlayerProfile filled;
  FillAll(filled);
  // A layout changed in Save and Load alike would still pass a round trip, but not this comparison
  // with kept bytes.
  EXPECT_EQ(Bytes(filled), kept);
  PlayerProfile loaded;
  ASSERT_TRUE(LoadBytes(loaded, kept));
  EXPECT_EQ(loaded.FirstDifference(filled), "");
  EXPECT_EQ(Bytes(loaded), kept);
}

// Any byte but zero counts as set and is written back as 1, so 2 and 0xff both become 1 in the
// next save.
TEST(PlayerProfile, FlagBytesLoadAsOne) {
  PlayerProfile p;
  std::string s = Bytes(p);
  const size_t flags = 2 + 42 * 4;
  s[flags + 5] = 2;
  s[flags + 6] = static_cast<char>(0xff);
  PlayerProfile q;
  ASSERT_TRUE(LoadBytes(q, s));
  EXPECT_TRUE(q.GetFlag(5));
  std::string again = Bytes(q);
  EXPECT_EQ(again[flags + 5], 1);
  EXPECT_EQ(again[flags + 6], 1);
}

// The lessons' seen flags where players' files keep them: each name reads
// the flag byte of its stored number, and no other.
TEST(PlayerProfile, EachLessonReadsTheFlagByteStoredForIt) {
  struct Stored {
    int lesson;
    size_t byte;  // among the flag bytes
  };
  // The numbers are written out, not taken from the constants, so renumbering a lesson fails here
  // before it changes the meaning of players' files. Byte 4 belongs to no lesson in the table.
  const Stored stored[] = {
      {kLessonFirstIceCream, 0},  {kLessonTopping, 1},         {kLessonFastButton, 2},
      {kLessonIceCreamMachine, 3}, {kLessonFruit, 5},          {kLessonDecoration, 6},
      {kLessonChocolateSauce, 7}, {kLessonSprinkles, 8},       {kLessonCookies, 9},
      {kLessonLemonade, 10},      {kLessonJuggling, 11},       {kLessonBarrelOrgan, 12},
      {kLessonSunshade, 13},      {kLessonCone, 14},           {kLessonPlate, 15},
      {kLessonTrash, 16},         {kLessonNapkin, 17},         {kLessonGoldenIceCream, 18},
      {kLessonBonus, 19},         {kLessonSpecialCup, 20},     {kLessonBananaSplit, 21},
      {kLessonSpecialPlate, 22},  {kLessonCake, 23},           {kLessonReputationStar, 24},
      {kLessonHappyHour, 25},     {kLessonStrawberry, 26},     {kLessonChocolate, 27},
      {kLessonPear, 28},          {kLessonBlueberry, 29},      {kLessonPineapple, 30},
      {kLessonServeFast, 31},     {kLessonSpeedButton, 32},
  };
  PlayerProfile none;
  // Flags 2 and 31 are set in a new record and would otherwise show up beside the one byte set
  // below.
  for (int i = 0; i < PlayerProfile::kFlagCount; ++i) none.SetFlag(i, false);
  const size_t flags = 2 + 42 * 4;
  for (const Stored& s : stored) {
    std::string bytes = Bytes(none);
    bytes[flags + s.byte] = 1;
    PlayerProfile p;
    ASSERT_TRUE(LoadBytes(p, bytes));
    for (const Stored& other : stored) EXPECT_EQ(p.GetFlag(other.lesson), other.byte == s.byte) << s.byte;
  }
}

struct NameCase {
  const char* label;
  std::wstring name;
  std::wstring loaded;
};

class ProfileNames : public ::testing::TestWithParam<NameCase> {};

// A character is saved as one byte, and one above 0xff becomes a question mark, so two such
// characters load as two of them. The stored length tops out at 32767, to which a name of 40000
// characters is cut.
TEST_P(ProfileNames, NarrowedAsLatin1) {
  PlayerProfile p;
  p.SetName(GetParam().name);
  PlayerProfile q;
  ASSERT_TRUE(LoadBytes(q, Bytes(p)));
  EXPECT_EQ(q.GetName(), GetParam().loaded);
  EXPECT_FALSE(q.GetName().empty());  // a named slot never loads as free
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileNames,
    ::testing::Values(NameCase{"Ascii", L"Pemi", L"Pemi"},
                      NameCase{"Latin1", L"J\u00fcrgen \u00c5", L"J\u00fcrgen \u00c5"},
                      NameCase{"BeyondLatin1", L"\u65e5\u672c", L"??"}, NameCase{"OneBeyondLatin1", L"a\u0142b", L"a?b"},
                      NameCase{"Overlong", std::wstring(40000, L'x'), std::wstring(32767, L'x')}),
    [](const auto& info) { return std::string(info.param.label); });

// Cut points in the record and a check that what is missing kept its
// starting value while what came before was read.
struct ShortCase {
  const char* name;
  size_t keep;  // bytes of the saved record kept
  std::function<void(const PlayerProfile&)> check;
};

class ShortRecord : public ::testing::TestWithParam<ShortCase> {};

// Load has to report failure, yet keep the whole values already read and leave the rest at their
// defaults. A value cut in its middle is not taken in part: with 3 of the 4 bytes of lives there,
// lives stay 3 instead of becoming 5.
TEST_P(ShortRecord, KeepsDefaultsForWhatIsMissing) {
  PlayerProfile full;
  FillAll(full);
  std::string s = Bytes(full).substr(0, GetParam().keep);
  PlayerProfile p;
  EXPECT_FALSE(LoadBytes(p, s));
  GetParam().check(p);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortRecord,
    ::testing::Values(
        ShortCase{"Empty", 0, [](const PlayerProfile& p) { EXPECT_EQ(Bytes(p), Bytes(PlayerProfile())); }},
        ShortCase{"HalfName", 4,
                  [](const PlayerProfile& p) { EXPECT_EQ(Bytes(p), Bytes(PlayerProfile())); }},
        ShortCase{"NameOnly", 2 + 3,
                  [](const PlayerProfile& p) {
                    EXPECT_EQ(p.GetName(), L"Zo\u00eb");
                    EXPECT_EQ(p.GetLives(), 3);
                    EXPECT_EQ(p.GetBatchSize(), 12);
                  }},
        ShortCase{"HalfLives", 5 + 3, [](const PlayerProfile& p) { EXPECT_EQ(p.GetLives(), 3); }},
        ShortCase{"UpToCash", 5 + 21 * 4,
                  [](const PlayerProfile& p) {
                    EXPECT_EQ(p.GetLives(), 5);
                    EXPECT_EQ(p.GetIceCreamMachineLevel(), 3);
                    // Cash is the last of the 21 longs kept. Flags 2 and 31 were saved clear, so
                    // finding them set below shows that they come from the defaults.
                    EXPECT_EQ(p.GetCash(), -7);
                    EXPECT_EQ(p.GetCookieBox(0), 0);
                    EXPECT_TRUE(p.GetFlag(2));
                    EXPECT_TRUE(p.GetFlag(31));
                    EXPECT_TRUE(p.GetShowTutorials());
                  }},
        ShortCase{"UpToFlags", 5 + 42 * 4 + 69,
                  [](const PlayerProfile& p) {
                    // The 69 flags are there but the tutorial byte after them is not: flag 31
                    // takes the saved clear value, while tutorials stay on although false was
                    // saved.
                    EXPECT_TRUE(p.GetFlag(66));
                    EXPECT_FALSE(p.GetFlag(31));
                    EXPECT_TRUE(p.GetShowTutorials());
                  }},
        ShortCase{"LastByteMissing", 5 + 784 - 1, [](const PlayerProfile& p) {
                    EXPECT_EQ(p.GetHintCounter(1), 71);
                    EXPECT_EQ(p.GetHintCounter(2), 0);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The sixth story day sets flag 68, the one that unlocks Happy Hour. ResetStory starts the story
// over but keeps the name, the tutorial choice, flags 0 to 33, flag 68 and the hint counters.
TEST(PlayerProfile, StoryProgress) {
  PlayerProfile p;
  p.SetName(L"Ann");
  for (int i = 0; i < 5; ++i) p.AdvanceStoryDay();
  EXPECT_FALSE(p.GetFlag(68));
  p.AdvanceStoryDay();
  EXPECT_TRUE(p.GetFlag(68));
  EXPECT_EQ(p.GetStoryDays(), 6);

  FillAll(p);
  p.SetName(L"Ann");
  // FillAll leaves 67, 68 and 34 clear, so they are set here to give ResetStory something to clear
  // or keep. 33 and 34 lie on the two sides of the border between kept and cleared flags.
  p.SetFlag(67, true);
  p.SetFlag(68, true);
  p.SetFlag(33, true);
  p.SetFlag(34, true);
  p.ResetStory();
  EXPECT_EQ(p.GetName(), L"Ann");
  EXPECT_FALSE(p.GetShowTutorials());  // kept
  EXPECT_TRUE(p.GetFlag(68));
  EXPECT_FALSE(p.GetFlag(67));
  EXPECT_TRUE(p.GetFlag(33));
  EXPECT_FALSE(p.GetFlag(34));
  EXPECT_TRUE(p.GetFlag(0));  // flags 0..33 kept
  EXPECT_EQ(p.GetHintCounter(0), 70);
  EXPECT_EQ(p.GetLives(), 3);
  EXPECT_EQ(p.GetStoryDays(), 0);
  EXPECT_EQ(p.GetFlavorCount(), 1);
  EXPECT_EQ(p.GetBatchSize(), 12);
  EXPECT_EQ(p.GetIceCreamMachineLevel(), 1);
  EXPECT_EQ(p.GetCash(), 0);
  EXPECT_EQ(p.GetSongIndex(), 0);
  // The counter, levels and tries asked for from here on were not zero after FillAll, so a zero
  // shows that the reset reached them.
  EXPECT_EQ(p.GetTrophyCounter(17), 0);
  EXPECT_FALSE(p.IsLevelDone(1));
  EXPECT_EQ(p.GetLevelScore(3), 0);
  EXPECT_EQ(p.GetLevelTries(4), 0);
  EXPECT_EQ(p.GetReputationStars(), 0);
  EXPECT_EQ(p.GetGoldenIceCreams(), 0);

  p.SetTotalScore(900);
  p.SetLives(0);
  p.ResetAfterStoryEnd();
  EXPECT_EQ(p.GetLives(), 3);
  EXPECT_EQ(p.GetTotalScore(), 0);
}

TEST(PlayerProfile, LimitsAndCash) {
  PlayerProfile p;
  for (int i = 0; i < 7; ++i) {
    p.AddReputationStar();
    p.AddGoldenIceCream();
  }
  EXPECT_EQ(p.GetReputationStars(), 5);
  EXPECT_EQ(p.GetGoldenIceCreams(), 5);
  p.ClearGoldenIceCreams();
  EXPECT_EQ(p.GetGoldenIceCreams(), 0);

  std::string debug;
  // SpendCash writes the new balance to the debug output and AddCash does not, so the three calls
  // below give two lines.
  SetDebugOutputSink([&](const std::string& s) { debug += s; });
  p.AddCash(40);
  p.SpendCash(15);
  EXPECT_EQ(p.GetCash(), 25);
  p.SpendCash(100);
  EXPECT_EQ(p.GetCash(), 0);
  // The sink refers to the local string and must be gone before that string is.
  SetDebugOutputSink(nullptr);
  EXPECT_EQ(debug, "cash = 25\ncash = 0\n");

  p.AddCash(2147483647);
  p.AddCash(5);  // a number from a damaged file does not wrap round
  EXPECT_EQ(p.GetCash(), 2147483647);
}

// There are five songs: the index runs 1, 2, 3, 4 and back to 0, and the return value is 1 at the
// step that wraps, 0 at the others.
TEST(PlayerProfile, SongRotation) {
  PlayerProfile p;
  int wraps[5];
  for (int& w : wraps) w = p.AdvanceSongIndex();
  EXPECT_EQ(p.GetSongIndex(), 0);
  EXPECT_EQ(wraps[0] + wraps[1] + wraps[2] + wraps[3], 0);
  EXPECT_EQ(wraps[4], 1);  // 4 -> 0
}

// Valid are flags 0 to 68, levels 0 to 49 and sunshades 0 and 1. A write outside them changes no
// saved byte, and a read outside gives false or 0.
TEST(PlayerProfile, IndexesOutOfRangeAreHarmless) {
  PlayerProfile p;
  std::string before = Bytes(p);
  p.SetFlag(69, true);
  p.SetFlag(-1, true);
  p.SetLevelDone(50);
  p.SetLevelScore(-1, 5);
  p.AddLevelTry(50);
  p.SetSunshade(2, 1);
  EXPECT_EQ(Bytes(p), before);
  EXPECT_FALSE(p.GetFlag(69));
  EXPECT_EQ(p.GetLevelScore(50), 0);
}

struct TrophyCase {
  const char* name;
  int (PlayerProfile::*count)();
  std::vector<int> firstCallOfTier;  // call number at which tier 1, 2, 3 is first returned
};

class TrophyCounters : public ::testing::TestWithParam<TrophyCase> {};

TEST_P(TrophyCounters, TierByCallNumber) {
  PlayerProfile p;
  const TrophyCase& c = GetParam();
  // Goes five calls past the last tier, to see that the top tier goes on being returned: for {20,
  // 40} that is calls 1 to 45.
  int last = c.firstCallOfTier.empty() ? 60 : c.firstCallOfTier.back() + 5;
  for (int call = 1; call <= last; ++call) {
    int tier = (p.*c.count)();
    int want = 0;
    // The last threshold reached wins: for {20, 40}, call 39 wants 1 and call 40 sets 1 and then
    // 2.
    for (size_t k = 0; k < c.firstCallOfTier.size(); ++k)
      if (call >= c.firstCallOfTier[k]) want = static_cast<int>(k) + 1;
    ASSERT_EQ(tier, want) << "call " << call;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrophyCounters,
    ::testing::Values(TrophyCase{"HappyCustomer1", &PlayerProfile::CountHappyCustomer1, {20}},
                      TrophyCase{"HappyCustomer2", &PlayerProfile::CountHappyCustomer2, {20, 40}},
                      TrophyCase{"HappyCustomer3", &PlayerProfile::CountHappyCustomer3, {20, 40, 50}},
                      TrophyCase{"HappyMonkeys", &PlayerProfile::CountHappyMonkeys, {10, 25, 50}},
                      TrophyCase{"ShinyTrashcan1", &PlayerProfile::CountShinyTrashcan1, {10}},
                      TrophyCase{"ShinyTrashcan3", &PlayerProfile::CountShinyTrashcan3, {10, 15, 20}},
                      TrophyCase{"Entertainment1", &PlayerProfile::CountEntertainment1, {10}},
                      TrophyCase{"Entertainment2", &PlayerProfile::CountEntertainment2, {10, 30}},
                      TrophyCase{"Entertainment3", &PlayerProfile::CountEntertainment3, {10, 30, 50}},
                      TrophyCase{"IceColdCream", &PlayerProfile::CountIceColdCream, {6, 12, 20}},
                      TrophyCase{"WonderfulIceCreams", &PlayerProfile::CountWonderfulIceCreams, {15, 30, 50}},
                      TrophyCase{"SpecialServings1", &PlayerProfile::CountSpecialServings1, {10}},
                      TrophyCase{"SpecialServings2", &PlayerProfile::CountSpecialServings2, {10, 25}},
                      TrophyCase{"SpecialServings3", &PlayerProfile::CountSpecialServings3, {10, 25, 50}},
                      TrophyCase{"FastDeliveries", &PlayerProfile::CountFastDeliveries, {50, 150, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

// A higher kind also adds to the counters of the kinds below it, but not the other way round: 45 +
// 5 calls leave 50, 5 and 5. The next CountHappyCustomer2 makes them 51 and 6, and its second tier
// depends on the 6.
TEST(TrophyCounters, LowerKindsCountOnlyTheirTiers) {
  PlayerProfile p;
  for (int i = 0; i < 45; ++i) p.CountHappyCustomer1();
  for (int i = 0; i < 5; ++i) p.CountHappyCustomer3();
  EXPECT_EQ(p.GetTrophyCounter(0), 50);
  EXPECT_EQ(p.GetTrophyCounter(1), 5);
  EXPECT_EQ(p.GetTrophyCounter(2), 5);
  EXPECT_EQ(p.CountHappyCustomer2(), 1);  // c1 is only 6
}

}  // namespace
}  // namespace Plix::player_profile_test
