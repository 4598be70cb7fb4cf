/*
 * Checks how the players' file is loaded, kept aside when damaged and saved again, and how
 * ProfileManager runs its eight player slots and four best-seller tables. The tests share a
 * fixture with a temporary folder, a host that records the calls made to it and a table of twelve
 * levels. A typical file test loads first, makes players, saves, changes bytes at offsets worked
 * out from the record sizes, and loads the result with a second manager. Two rules run through
 * them: a load succeeds even when it reports damage, and a bad file that could not be kept aside
 * is not saved over.
 */
#include "game/app/ProfileManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/app/Buffer.h"
#include "framework/platform/CRand.h"
#include "framework/platform/Files.h"
#include "game/app/LevelTable.h"
#include "tests/support/TestSupport.h"

namespace Plix::profile_manager_test {
namespace {

// Notes which hook ran and for whom, in order, so a test can see that a player was made current:
// first day, then store. A nameless player leaves nothing after the colon.
class RecordingHost : public ProfileHost {
public:
  void PrepareDayFromProfile(PlayerProfile& p) override { calls.push_back("day:" + Name(p)); }
  void UpdateNewItemFlags(PlayerProfile& p) override { calls.push_back("store:" + Name(p)); }
  // Cuts each character down to one byte, which is enough for the ASCII names compared this way.
  static std::string Name(const PlayerProfile& p) {
    std::string s;
    for (wchar_t c : p.GetName()) s += static_cast<char>(c);
    return s;
  }
  std::vector<std::string> calls;
};

// Twelve levels against the fifty top scores a file holds, so tests can also ask for a level that
// does not exist.
LevelTable Levels() {
  LevelTable t;
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "Level " + std::to_string(i) + " customers " + std::to_string(10 * i) + " custkind 0 1 v 1 1 v 2 1\n";
  EXPECT_TRUE(t.LoadFromText(text, "levels.txt")) << t.GetError();
  return t;
}

struct Fixture : ::testing::Test {
  Testing::TempDir dir;
  // Declared before the manager that is given its address: members are destroyed in reverse order,
  // so the host outlives the manager.
  RecordingHost host;
  ProfileManager profiles{&host};
  LevelTable levels = Levels();

  void SetUp() override { profiles.SetFolder(dir.Path()); }
  // The name is spelled out instead of taken from kFileName, so changing that constant, which
  // would lose players their files, fails these tests.
  std::string Path() const { return dir / "profdatavx.bin"; }
  // Each slot adds a bar, free or not, so the string also shows where a gap is: Ann||Cy||||||
  // means that slot 1 is free between two players.
  std::string Names() {
    std::string s;
    for (int i = 0; i < 8; ++i) s += RecordingHost::Name(*profiles.GetProfile(i)) + "|";
    return s;
  }
};

using ProfileFile = Fixture;

// A missing file is no error: the load succeeds with eight nameless slots, the first of them
// current, and with made-up best sellers.
TEST_F(ProfileFile, NoFileGivesDefaults) {
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  EXPECT_EQ(profiles.GetCurrentProfileIndex(), 0);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(profiles.GetProfile(i)->GetName().empty());
  EXPECT_EQ(profiles.GetProfile(8), nullptr);
  for (int t = 0; t < 4; ++t)
    for (int p = 0; p < 10; ++p) {
      const BestSellerEntry& e = *profiles.GetBestSellerEntry(t, p);
      EXPECT_EQ(e.name, L"Varnok");
      if (p > 0) {
        // Strictly lower, although the scores are drawn: a story place starts 850 below the one
        // before and adds at most 799, so neighbours are at least 51 apart. In the first Happy
        // Hour table the step is 110 and the draw at most 109, which leaves 1.
        EXPECT_LT(e.score, profiles.GetBestSellerEntry(t, p - 1)->score);
      }
      if (t == 0) {
        EXPECT_EQ(e.time, 0);
      }
      if (t > 0) {
        EXPECT_EQ(e.stars, 0);
      }
    }
  EXPECT_EQ(profiles.GetBestSellerEntry(4, 0), nullptr);
  EXPECT_EQ(profiles.GetBestSellerEntry(0, 10), nullptr);
  EXPECT_TRUE(profiles.GetOptionByte());
  // The hooks run for the current slot even though it has no name yet.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"day:", "store:"}));
  EXPECT_FALSE(Testing::ReadFile(Path()).size());  // loading writes nothing
}

TEST_F(ProfileFile, DefaultTablesAndTopScoresFromTheGenerator) {
  // The load draws from the shared generator, and seeding it again with the same number replays
  // those draws below. The test therefore fails on an extra draw or a changed order as well as on
  // a changed formula.
  SRand(1234);
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  SRand(1234);
  // Table order: story (score, no draw for stars), then three Happy Hour
  // tables of score and time; then one draw per level.
  for (int t = 0; t < 4; ++t) {
    for (int p = 0; p < 10; ++p) {
      const BestSellerEntry& e = *profiles.GetBestSellerEntry(t, p);
      int score = 0, time = 0, stars = 0;
      switch (t) {
        case 0:
          // Place 0 gets 7750 to 8549 and so four stars; place 9 gets 100 to 899 and so none or
          // one.
          score = 7750 - 850 * p + Rand() % 800;
          stars = score > 10000 ? 5 : score > 5000 ? 4 : score > 2500 ? 3 : score > 1000 ? 2 : score > 500 ? 1 : 0;
          break;
        case 1:
          score = 1100 - 110 * p + Rand() % 110;
          // The division comes first and drops the remainder: a score of 1150 gives 11 * 100, so
          // the time lies between 1130 and 1159.
          time = score / 100 * 100 + 30 + Rand() % 30;
          break;
        case 2:
          score = 800 - 80 * p + Rand() % 80;
          time = score / 100 * 91 + 30 + Rand() % 30;
          break;
        case 3:
          score = 700 - 70 * p + Rand() % 70;
          time = score / 100 * 100 + 30 + Rand() % 30;
          break;
      }
      EXPECT_EQ(e.score, score);
      EXPECT_EQ(e.stars, stars);
      EXPECT_EQ(e.time, time);
    }
  }
  for (int i = 0; i < levels.GetLevelCount(); ++i) {
    int r = Rand() % 40;
    int mean2 = levels.GetLevelGoal(i) + levels.GetLevelExpert(i);
    // The factor is the float 0.01f widened to double, a little less than 0.01, and the cast cuts
    // off the fraction. With r = 20 and a sum of 180 the product is just under 90 and the result
    // 89, so writing plain 0.01 here could give other numbers.
    EXPECT_EQ(profiles.GetTopScore(i), static_cast<int>((r + 80) * double(0.01f) * mean2 * 0.5)) << i;
    // The lowest draw gives 80 % of half of mean2, which is mean2 * 8 / 20; the 1 allows for the
    // fraction cut off.
    EXPECT_GE(profiles.GetTopScore(i), mean2 * 8 / 20 - 1);
  }
  EXPECT_EQ(profiles.GetTopScore(12), 0);  // no such level
  EXPECT_EQ(profiles.GetTopScore(50), 0);
}

TEST_F(ProfileFile, TopScoreArithmetic) {
  // Level of 20 customers valued 2 and 3: goal 80, expert 100; top score
  // (r + 80) % of their mean 90.
  LevelTable one;
  ASSERT_TRUE(one.LoadFromText("L 1 customers 20 custkind 0 1 v 1 1 v 2 1", "x"));
  for (unsigned seed : {1u, 2u, 3u, 99u}) {
    SRand(seed);
    // Skips the draws for the tables: 10 story scores, then a score and a time for each of 30
    // Happy Hour places, 10 + 60 = 70. The next draw is the one for the level; at most 39, it
    // gives 119 % of 90 = 107.1, cut to 107.
    for (int i = 0; i < 70; ++i) Rand();
    int r = Rand() % 40;
    SRand(seed);
    profiles.LoadProfiles(one);
    EXPECT_EQ(profiles.GetTopScore(0), static_cast<int>((r + 80) * double(0.01f) * 180 * 0.5));
    EXPECT_GE(profiles.GetTopScore(0), 71);  // 0.8 x 90, less a hair of 0.01f
    EXPECT_LE(profiles.GetTopScore(0), 107);
  }
}

TEST_F(ProfileFile, SaveAndLoadGiveBackEverything) {
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  const wchar_t* names[] = {L"Ann", L"B\u00e9la", L"Cy", L"Dee", L"Eve", L"Fay", L"Gus", L"Hal"};
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(profiles.CreateProfile(names[i]), i);
    PlayerProfile& p = *profiles.GetProfile(i);
    p.AddCash(100 * i + 1);
    p.SetLevelScore(i, 500 + i);
    p.SetFlag(40 + i, true);
    for (int d = 0; d < i; ++d) p.AdvanceStoryDay();
  }
  // Fay has to be current before the best sellers are added, since they are entered under the
  // current player's name.
  profiles.SetCurrentProfile(5);
  EXPECT_EQ(profiles.AddStoryBestSeller(99999, 5), 0);
  // Happy Hour number 2 is table 3, as table 0 is the story's. The made-up scores there end at
  // 769, so 5000 takes first place.
  EXPECT_EQ(profiles.AddHappyHourBestSeller(2, 5000, 321), 0);
  // Changes the entry in place through the returned pointer. The name has six letters like the one
  // it replaces, which the size worked out below counts on.
  profiles.GetBestSellerEntry(1, 9)->name = L"\u0141ukasz";  // narrowed: ?ukasz
  for (int i = 0; i < 50; ++i) profiles.SetTopScore(i, 7 * i);
  profiles.SetOptionByte(false);
  ASSERT_TRUE(profiles.SaveProfiles()) << profiles.GetError();
  // The sum below comes to 7311 bytes. A field added to a record or an entry changes it, even
  // where each value would still read back.
  std::string saved = Testing::ReadFile(Path());
  // Index; eight records (name bytes 3+4+2+3+3+3+3+3); 40 entries of a
  // name and three ints (two named Fay, the rest six letters); top scores;
  // option byte.
  EXPECT_EQ(saved.size(), 4u + 8 * (2 + 784) + 24 + 40 * (2 + 12) + 2 * 3 + 38 * 6 + 50 * 4 + 1);

  // A second manager with its own host, so that nothing checked below can come from the first
  // one's memory.
  RecordingHost host2;
  ProfileManager again(&host2);
  again.SetFolder(dir.Path());
  ASSERT_TRUE(again.LoadProfiles(levels));
  EXPECT_TRUE(again.GetError().empty()) << again.GetError();
  EXPECT_EQ(again.GetCurrentProfileIndex(), 5);
  EXPECT_EQ(host2.calls, (std::vector<std::string>{"day:Fay", "store:Fay"}));
  for (int i = 0; i < 8; ++i) {
    PlayerProfile& p = *again.GetProfile(i);
    EXPECT_EQ(p.GetName(), names[i]);
    EXPECT_EQ(p.GetCash(), 100 * i + 1);
    EXPECT_EQ(p.GetLevelScore(i), 500 + i);
    EXPECT_TRUE(p.GetFlag(40 + i));
    EXPECT_EQ(p.GetStoryDays(), i);
  }
  EXPECT_TRUE(again.IsHappyHourUnlocked());  // Gus and Hal have six days
  for (int t = 0; t < 4; ++t)
    for (int p = 0; p < 10; ++p) {
      const BestSellerEntry& a = *profiles.GetBestSellerEntry(t, p);
      const BestSellerEntry& b = *again.GetBestSellerEntry(t, p);
      EXPECT_EQ(b.score, a.score);
      EXPECT_EQ(b.stars, a.stars);
      EXPECT_EQ(b.time, a.time);
      // The one place where the two managers differ: saving narrowed the name in the file, while
      // the first manager still holds it as it was set.
      if (t == 1 && p == 9) {
        EXPECT_EQ(b.name, L"?ukasz");
      }
      else EXPECT_EQ(b.name, a.name);
    }
  EXPECT_EQ(again.GetBestSellerEntry(0, 0)->name, L"Fay");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(again.GetTopScore(i), 7 * i);
  EXPECT_FALSE(again.GetOptionByte());
  // Saving what was loaded writes the same bytes.
  Testing::TempDir other;
  // Neither of the two folders exists yet, so the save has to make both.
  again.SetFolder(other.Path() + "/new/folder");
  ASSERT_TRUE(again.SaveProfiles()) << again.GetError();
  EXPECT_EQ(Testing::ReadFile(other / "new/folder/profdatavx.bin"), saved);
}

TEST_F(ProfileFile, ShortFileKeepsThePlayersReadWholeAndIsKeptAside) {
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  profiles.CreateProfile(L"Ann");
  profiles.CreateProfile(L"Bo");
  profiles.CreateProfile(L"Cy");
  profiles.GetProfile(1)->AddCash(77);
  profiles.SetCurrentProfile(1);
  ASSERT_TRUE(profiles.SaveProfiles());
  std::string full = Testing::ReadFile(Path());
  // Cut inside Cy's record, after the cash of Bo.
  size_t cut = 4 + (2 + 3 + 784) + (2 + 2 + 784) + 2 + 2 + 10;
  // The cut falls at 4 + 789 + 788 + 14 = 1595 bytes: what is left of Cy is the name and two and a
  // half longs.
  Testing::WriteFile(Path(), full.substr(0, cut));

  ProfileManager again;
  again.SetFolder(dir.Path());
  // Damage does not make the load fail. It returns true, and GetError and GetNotice tell what was
  // wrong.
  ASSERT_TRUE(again.LoadProfiles(levels));
  EXPECT_NE(again.GetError().find("player 3 ends early"), std::string::npos) << again.GetError();
  EXPECT_EQ(again.GetNotice(),
            "The players' file is damaged (player 3 ends early); it is kept as " + Path() + ".broken.");
  // The index stands at the head of the file, before the damage, and the slot it names was read
  // whole, so Bo stays current.
  EXPECT_EQ(again.GetCurrentProfileIndex(), 1);
  EXPECT_EQ(again.GetProfile(1)->GetCash(), 77);
  // Cy is not whole: the slot stays free rather than half read.
  PlayerProfile& cy = *again.GetProfile(2);
  EXPECT_TRUE(cy.GetName().empty());
  EXPECT_EQ(cy.GetBatchSize(), 12);  // not 0
  EXPECT_EQ(cy.GetIceCreamMachineLevel(), 1);
  EXPECT_TRUE(cy.GetShowTutorials());
  EXPECT_TRUE(cy.GetFlag(2));
  EXPECT_TRUE(again.GetProfile(3)->GetName().empty());
  EXPECT_EQ(Testing::ReadFile(Path() + ".broken"), full.substr(0, cut));
  EXPECT_TRUE(again.GetOptionByte());
  // The file ended long before its tables, so these are made up afresh.
  for (int p = 1; p < 10; ++p)  // default tables, still in order
    EXPECT_LT(again.GetBestSellerEntry(2, p)->score, again.GetBestSellerEntry(2, p - 1)->score);
  EXPECT_GT(again.GetTopScore(0), 0);  // derived, not 0
  EXPECT_EQ(Testing::ReadFile(Path()), full.substr(0, cut));  // loading never writes
}

// Damage found by reading the file completely and consistently: the file is
// copied aside whole, the players before the damage are kept, and a save
// then writes a good file.
TEST_F(ProfileFile, DamagedFilesAreKeptAsideBeforeAnythingIsSavedOverThem) {
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  profiles.CreateProfile(L"Ann");
  profiles.CreateProfile(L"Bo");
  profiles.CreateProfile(L"Cy");
  ASSERT_TRUE(profiles.SaveProfiles());
  const std::string good = Testing::ReadFile(Path());
  // Where Cy's record begins, at its two-byte name length: 4 + 789 + 788 = 1581.
  const size_t cy = 4 + (2 + 3 + 784) + (2 + 2 + 784);
  // Overwrites bytes in place without changing the file's size, so a case is damaged by its values
  // and not by its length.
  auto patched = [&](size_t at, std::string bytes) { return good.substr(0, at) + bytes + good.substr(at + bytes.size()); };
  // Lengths are little-endian: ff 7f is 32767, 00 80 is negative as a signed 16-bit number and 00
  // 01 is 256. Strings with a zero byte are built with their length, or they would end at the
  // zero. The last case cuts 30 bytes: the option byte and 29 bytes of the top scores.
  const struct {
    const char* label;
    std::string file;
    std::string why;
    std::string names;
  } cases[] = {
      {"length past the end", patched(4, "\xff\x7f"), "player 1's name length is past the limit", "||||||||"},
      {"negative length", patched(4, std::string("\x00\x80", 2)), "player 1's name length is past the limit",
       "||||||||"},
      {"length 256", patched(4, std::string("\x00\x01", 2)), "player 1's name length is past the limit", "||||||||"},
      {"length 256 later", patched(cy, std::string("\x00\x01", 2)), "player 3's name length is past the limit",
       "Ann|Bo|||||||"},
      {"bytes after the end", good + "x", "bytes follow its end", "Ann|Bo|Cy||||||"},
      {"current player 9", patched(0, "\x09"), "the current player is 9, not 0 to 7", "Ann|Bo|Cy||||||"},
      {"tables cut", good.substr(0, good.size() - 30), "the top scores end early", "Ann|Bo|Cy||||||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Testing::WriteFile(Path(), c.file);
    // A copy left over from the case before would send the next one to .broken.2, while the checks
    // below expect .broken.
    std::remove((Path() + ".broken").c_str());  // each case on its own
    RecordingHost h;
    ProfileManager again(&h);
    again.SetFolder(dir.Path());
    ASSERT_TRUE(again.LoadProfiles(levels));
    EXPECT_NE(again.GetError().find("(" + c.why + ")"), std::string::npos) << again.GetError();
    EXPECT_EQ(again.GetNotice(), "The players' file is damaged (" + c.why + "); it is kept as " + Path() + ".broken.");
    EXPECT_EQ(Testing::ReadFile(Path() + ".broken"), c.file);
    EXPECT_EQ(Testing::ReadFile(Path()), c.file);  // loading never writes over it
    std::string names;
    for (int i = 0; i < 8; ++i) names += RecordingHost::Name(*again.GetProfile(i)) + "|";
    EXPECT_EQ(names, c.names);
    // In one case 9 is out of range and becomes 0; in the others the index was saved as 0.
    EXPECT_EQ(again.GetCurrentProfileIndex(), 0);
    // What was kept is saved whole and reads back cleanly.
    ASSERT_TRUE(again.SaveProfiles()) << again.GetError();
    // Loads what the second manager has just saved: with no error and no notice, the damage is
    // gone from the file itself.
    ProfileManager third(&h);
    third.SetFolder(dir.Path());
    ASSERT_TRUE(third.LoadProfiles(levels));
    EXPECT_TRUE(third.GetError().empty()) << third.GetError();
    EXPECT_TRUE(third.GetNotice().empty());
  }
}

// The copy kept aside of a damaged file lets no one read it whom the file
// kept out: a private file's copy is private too.
TEST_F(ProfileFile, TheCopyOfADamagedFileGetsNoMoreAccessThanTheFile) {
  // Index 9 is out of range, and the letters d and a read as a name length of 0x6164, far past the
  // limit. The four zero-bearing bytes need their length given.
  const std::string damaged = std::string("\x09\0\0\0", 4) + "damaged";
  const ::mode_t modes[] = {0600, 0640, 0644};
  for (const ::mode_t mode : modes) {
    SCOPED_TRACE(mode);
    Testing::WriteFile(Path(), damaged);
    // Set outright, because the mode a newly written file gets depends on the umask.
    ASSERT_EQ(::chmod(Path().c_str(), mode), 0);
    std::remove((Path() + ".broken").c_str());
    RecordingHost h;
    ProfileManager again(&h);
    again.SetFolder(dir.Path());
    ASSERT_TRUE(again.LoadProfiles(levels));
    ASSERT_EQ(Testing::ReadFile(Path() + ".broken"), damaged);
    struct stat st {};
    ASSERT_EQ(::stat((Path() + ".broken").c_str(), &st), 0);
    // The mask strips the file type, so permission bits alone are compared.
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

// A number no game could write makes its record damaged: the file is kept
// aside and the player told; that player or best-seller entry is dropped,
// the others are kept.
TEST_F(ProfileFile, ANumberNoGameCouldWriteDropsOnlyItsRecord) {
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  profiles.CreateProfile(L"Ann");
  profiles.CreateProfile(L"Bo");
  profiles.CreateProfile(L"Cy");
  ASSERT_TRUE(profiles.SaveProfiles());
  const std::string good = Testing::ReadFile(Path());
  // Writes v over four bytes in little-endian order, going through uint32_t so that a negative
  // number shifts by well-defined rules.
  auto patched = [&](size_t at, int32_t v) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return bytes;
  };
  const size_t boDays = 4 + (2 + 3 + 784) + 2 + 2 + 4;  // Bo's story days, after his lives
  // Saves the index and the eight records once more to learn where the tables begin, so the offset
  // follows the record size instead of repeating it.
  Buffer players;
  players.WriteLong(0);
  for (int i = 0; i < 8; ++i) profiles.GetProfile(i)->Save(players);
  const size_t table = static_cast<size_t>(players.GetDataLen());
  // An entry is its name with a two-byte length, then score and stars. The name's length is read
  // from the file, and the 4 skips the score.
  const size_t firstStars = table + 2 + (static_cast<uint8_t>(good[table]) | static_cast<uint8_t>(good[table + 1]) << 8) + 4;
  const struct {
    const char* label;
    std::string file;
    std::string why;
    std::string names;
  } cases[] = {
      {"story day past the last", patched(boDays, INT32_MAX), "player 2's mStoryDays is 2147483647, not 0 to 50",
       "Ann||Cy||||||"},
      {"negative story day", patched(boDays, -5), "player 2's mStoryDays is -5, not 0 to 50", "Ann||Cy||||||"},
      {"a best seller's stars", patched(firstStars, 1 << 30), "best seller 1.1 has a score of", "Ann|Bo|Cy||||||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Testing::WriteFile(Path(), c.file);
    ProfileManager again;
    again.SetFolder(dir.Path());
    ASSERT_TRUE(again.LoadProfiles(levels));
    // The closing bracket is left out, since the text for a best seller goes on with numbers that
    // were drawn.
    EXPECT_NE(again.GetNotice().find("(" + c.why), std::string::npos) << again.GetNotice();
    std::string names;
    for (int i = 0; i < 8; ++i) names += RecordingHost::Name(*again.GetProfile(i)) + "|";
    // A dropped player leaves its slot free and the others where they are, unlike DeleteProfile,
    // which moves them down. The index in the file therefore still names the same slot.
    EXPECT_EQ(names, c.names);
    EXPECT_TRUE(again.GetProfile(0)->OutOfRange().empty());
    // The 1 << 30 stars put into the first entry must not come through, whatever now stands in its
    // place.
    for (int p = 0; p < 10; ++p) EXPECT_LE(again.GetBestSellerEntry(0, p)->stars, 5);
  }
}

// A file larger than any the game writes is never read: it is moved aside
// whole, and the game starts with empty slots it can save.
TEST_F(ProfileFile, AFileLargerThanAnyTheGameWritesIsMovedAsideUnread) {
  // One byte past the limit, the smallest size that has to be refused.
  const std::string huge(static_cast<size_t>(ProfileManager::kMaxFileBytes) + 1, 'x');
  Testing::WriteFile(Path(), huge);
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  EXPECT_EQ(profiles.GetNotice(), "The players' file is damaged (it is " + std::to_string(huge.size()) +
                                      " bytes, larger than any the game writes); it is kept as " + Path() +
                                      ".broken.");
  EXPECT_EQ(Testing::ReadFile(Path() + ".broken"), huge);
  EXPECT_EQ(profiles.GetProfile(0)->GetName(), L"");
  ASSERT_TRUE(profiles.SaveProfiles()) << profiles.GetError();
}

// Kept as a link (into a synced folder), the file's target moves aside
// beside itself and the link stays: the next save writes through it.
TEST_F(ProfileFile, AFileTooLargeBehindALinkMovesAsideAndTheLinkStays) {
  const std::string huge(static_cast<size_t>(ProfileManager::kMaxFileBytes) + 1, 'x');
  const std::string synced = dir / "synced";
  ASSERT_EQ(::mkdir(synced.c_str(), 0700), 0);
  Testing::WriteFile(synced + "/players.bin", huge);
  // The target is relative, so it is looked up from the folder the link is in, not from the
  // working directory.
  ASSERT_EQ(::symlink("synced/players.bin", Path().c_str()), 0);
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  EXPECT_EQ(Testing::ReadFile(synced + "/players.bin.broken"), huge);
  // The copy belongs beside the target under the target's own name, so nothing may appear beside
  // the link.
  EXPECT_FALSE(Fs::Exists(Path() + ".broken"));
  ASSERT_TRUE(profiles.SaveProfiles()) << profiles.GetError();
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it. A save that put a new file in the
  // link's place would fail here.
  ASSERT_EQ(::lstat(Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(Fs::IsFile(synced + "/players.bin"));
}

// A second damaged file is kept beside the first copy, never over it.
TEST_F(ProfileFile, EveryDamagedFileIsKeptUnderANameOfItsOwn) {
  // All three are damaged in the same way and differ in their text, so each copy can be told from
  // the others.
  const std::string damaged[] = {std::string("\x09\0\0\0", 4) + "first", std::string("\x09\0\0\0", 4) + "second",
                                 std::string("\x09\0\0\0", 4) + "third"};
  // The first copy has no number and the second is number 2; there is no .broken.1.
  const std::string names[] = {Path() + ".broken", Path() + ".broken.2", Path() + ".broken.3"};
  for (int i = 0; i < 3; ++i) {
    Testing::WriteFile(Path(), damaged[i]);
    ProfileManager again;
    again.SetFolder(dir.Path());
    ASSERT_TRUE(again.LoadProfiles(levels));
    EXPECT_NE(again.GetNotice().find("it is kept as " + names[i] + "."), std::string::npos) << again.GetNotice();
  }
  // Read back after the third load, so a later copy written over an earlier one would show.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Testing::ReadFile(names[i]), damaged[i]);
}

// With .broken to .broken.999 all taken, no copy is replaced: the damaged
// file is left as it is, and nothing is saved over it.
TEST_F(ProfileFile, NoCopyKeptAsideIsEverReplaced) {
  const std::string damaged = std::string("\x09\0\0\0", 4) + "damaged";
  const std::string huge(static_cast<size_t>(ProfileManager::kMaxFileBytes) + 1, 'x');
  // With 998 names taken, .broken.999 is the last one free; with 999 there is none. Both ways of
  // keeping a file aside are tried: copying a damaged one and moving one that is too large.
  const struct {
    const char* label;
    std::string file;
    std::string why;
    int taken;          // .broken, .broken.2, ... already there
    const char* aside;  // where the file goes; null: nowhere
  } cases[] = {
      {"damaged, all but the last taken", damaged, "player 1's name length is past the limit", 998, ".broken.999"},
      {"damaged, all taken", damaged, "player 1's name length is past the limit", 999, nullptr},
      {"too large, all but the last taken", huge, "larger than any the game writes", 998, ".broken.999"},
      {"too large, all taken", huge, "larger than any the game writes", 999, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Testing::TempDir here;
    const std::string path = here / ProfileManager::kFileName;
    // Gives the name of copy n as the manager numbers them: 1 is .broken, 2 is .broken.2.
    auto copy = [&](int n) { return path + ".broken" + (n == 1 ? "" : "." + std::to_string(n)); };
    // Each earlier copy holds its own number, so one that was replaced or swapped is noticed.
    for (int n = 1; n <= c.taken; ++n) Testing::WriteFile(copy(n), "copy " + std::to_string(n));
    Testing::WriteFile(path, c.file);
    ProfileManager players;
    players.SetFolder(here.Path());
    ASSERT_TRUE(players.LoadProfiles(levels));
    for (int n = 1; n <= c.taken; ++n) ASSERT_EQ(Testing::ReadFile(copy(n)), "copy " + std::to_string(n)) << n;
    EXPECT_NE(players.GetNotice().find(c.why), std::string::npos) << players.GetNotice();
    if (c.aside) {
      EXPECT_NE(players.GetNotice().find("it is kept as " + path + c.aside + "."), std::string::npos)
          << players.GetNotice();
      EXPECT_EQ(Testing::ReadFile(path + c.aside), c.file);
      continue;
    }
    // The notice says briefly that the file was left, while GetError gives the reason, with the
    // range of names tried.
    EXPECT_NE(players.GetNotice().find("; it is left as it is."), std::string::npos) << players.GetNotice();
    EXPECT_NE(players.GetError().find("every name for a copy of it, " + players.GetProfilePath() +
                                      ".broken to .broken.999, is taken"),
              std::string::npos)
        << players.GetError();
    EXPECT_FALSE(Fs::Exists(path + ".broken.1000"));
    // Gives the session something to save, so the refusal below is not merely for want of changes.
    players.CreateProfile(L"Ann");
    EXPECT_FALSE(players.SaveProfiles());
    EXPECT_EQ(Testing::ReadFile(path), c.file);
  }
}

TEST_F(ProfileFile, ADamagedFileThatCannotBeKeptAsideIsNeverSavedOver) {
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  profiles.CreateProfile(L"Ann");
  ASSERT_TRUE(profiles.SaveProfiles());
  std::string damaged = Testing::ReadFile(Path());
  // The low byte of Ann's name length: 3 becomes 255, which is already past the limit.
  damaged[4] = '\xff';
  Testing::WriteFile(Path(), damaged);
  // A folder under this name differs from an earlier copy there: the manager does not go on to
  // .broken.2 but leaves the file alone, and with it refuses to save.
  ASSERT_TRUE(Fs::MakeDirectory(Path() + ".broken"));  // taken by a folder
  ProfileManager again;
  again.SetFolder(dir.Path());
  ASSERT_TRUE(again.LoadProfiles(levels));
  EXPECT_EQ(again.GetNotice(), "The players' file " + Path() +
                                   " is damaged (player 1's name length is past the limit); it is left as it is.");
  EXPECT_FALSE(again.SaveProfiles());
  EXPECT_EQ(Testing::ReadFile(Path()), damaged);
}

// The number after .tmp is the process that was saving. Loading removes a file whose process is
// gone, but keeps one whose process still runs, here the test itself, and one whose ending is no
// number.
TEST_F(ProfileFile, StaleTemporaryFilesOfKilledSavesAreRemoved) {
  Testing::WriteFile(Path() + ".tmp999999999", "half");  // no such process
  Testing::WriteFile(Path() + ".tmp" + std::to_string(::getpid()), "writing");  // still running
  Testing::WriteFile(Path() + ".tmpx", "not ours");
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  EXPECT_FALSE(Fs::Exists(Path() + ".tmp999999999"));
  EXPECT_TRUE(Fs::Exists(Path() + ".tmp" + std::to_string(::getpid())));
  EXPECT_TRUE(Fs::Exists(Path() + ".tmpx"));
}

// A players' file that is no regular file is refused at once, naming it,
// and never saved over.
TEST_F(ProfileFile, APlayersFileThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
  using Testing::HostileFile;
  // Each would trip a plain read in its own way: opening a FIFO waits for a writer, the zero
  // device never ends, and the null device looks like an empty file.
  for (HostileFile kind : {HostileFile::kFifo, HostileFile::kZeroDevice, HostileFile::kNullDevice}) {
    SCOPED_TRACE(Testing::HostileFileName(kind));
    Testing::TempDir here;
    ProfileManager players(&host);
    players.SetFolder(here.Path());
    const std::string path = here / ProfileManager::kFileName;
    Testing::MakeHostileFile(kind, path);
    EXPECT_TRUE(Testing::ReturnsWithoutWaiting(path, [&] { players.LoadProfiles(levels); }));
    EXPECT_EQ(players.GetNotice(), "The players' file " + path +
                                       " could not be read (it is not a regular file); it is left as it is.");
    players.CreateProfile(L"Ann");
    EXPECT_FALSE(players.SaveProfiles());
    // The refused save must not have put a regular file in its place.
    EXPECT_FALSE(Fs::IsFile(path));
  }
}

TEST_F(ProfileFile, CurrentIndexOutOfRangeBecomesZero) {
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  profiles.CreateProfile(L"Ann");
  ASSERT_TRUE(profiles.SaveProfiles());
  // 8 is the first index past the last slot. With 0xff also in the highest byte, the four bytes ff
  // 00 00 ff form a negative number, so both ends of the range are tried.
  for (uint8_t bad : {8, 0xff}) {
    std::string s = Testing::ReadFile(Path());
    s[0] = static_cast<char>(bad);
    s[3] = static_cast<char>(bad == 0xff ? 0xff : 0);
    Testing::WriteFile(Path(), s);
    ProfileManager again;
    again.SetFolder(dir.Path());
    again.LoadProfiles(levels);
    EXPECT_EQ(again.GetCurrentProfileIndex(), 0);
    EXPECT_EQ(again.GetCurrentProfile()->GetName(), L"Ann");
  }
}

TEST_F(ProfileFile, FailedSaveIsReported) {
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  Testing::WriteFile(dir / "blocker", "not a folder");
  // The folder given is a regular file, so nothing can be made inside it. This fails for root too,
  // where missing permissions would not.
  profiles.SetFolder(dir / "blocker");
  EXPECT_FALSE(profiles.SaveProfiles());
  EXPECT_NE(profiles.GetError().find("Not a directory"), std::string::npos) << profiles.GetError();  // says why
  profiles.SetFolder(dir.Path());
  EXPECT_TRUE(profiles.SaveProfiles());
  // A save that works clears the message left by the one that failed.
  EXPECT_TRUE(profiles.GetError().empty());
}

// A stored file that cannot be read (here one whose reads fail with an I/O
// error even for root) starts the game with empty slots, which must never
// be written over it.
TEST_F(ProfileFile, UnreadableFileIsNeverOverwritten) {
  ASSERT_EQ(::symlink("/proc/self/mem", Path().c_str()), 0);
  ASSERT_TRUE(profiles.LoadProfiles(levels));
  EXPECT_NE(profiles.GetError().find("cannot read"), std::string::npos) << profiles.GetError();
  EXPECT_TRUE(profiles.GetProfile(0)->GetName().empty());
  EXPECT_FALSE(profiles.SaveProfiles());
  EXPECT_NE(profiles.GetError().find("left as it is"), std::string::npos) << profiles.GetError();
  // readlink writes no terminating zero; the cleared array and the byte held back supply it for
  // the comparison below.
  char target[64] = {};
  EXPECT_GT(::readlink(Path().c_str(), target, sizeof target - 1), 0);  // still the stored file
  EXPECT_STREQ(target, "/proc/self/mem");

  // Saving elsewhere still works.
  Testing::TempDir other;
  // The refusal belongs to the file that could not be read, so with another folder the same
  // manager saves again.
  profiles.SetFolder(other.Path());
  EXPECT_TRUE(profiles.SaveProfiles());
}

// A first start while a sync tool brings in the players' file: a session
// that started with no file and made nothing leaves the file it brought
// alone, nothing beside it, nothing told; one that made a player saves it
// and keeps the brought file aside.
TEST_F(ProfileFile, AStartWithNoFileSavesOverABroughtFileOnlyWhatItMade) {
  // A whole, valid file made by another manager, so it differs from the session's own in content
  // and is not damaged.
  std::string theirs;
  {
    Testing::TempDir other;
    ProfileManager elsewhere;
    elsewhere.SetFolder(other.Path());
    ASSERT_TRUE(elsewhere.LoadProfiles(levels));
    elsewhere.CreateProfile(L"Bob");
    ASSERT_TRUE(elsewhere.SaveProfiles());
    theirs = Testing::ReadFile(other / ProfileManager::kFileName);
  }
  for (const bool made : {false, true}) {
    SCOPED_TRACE(made ? "a player made" : "nothing made");
    Testing::TempDir here;
    ProfileManager players(&host);
    players.SetFolder(here.Path());
    const std::string path = here / ProfileManager::kFileName;
    ASSERT_TRUE(players.LoadProfiles(levels));
    if (made) players.CreateProfile(L"Ann");
    // Written under another name and then renamed, so that it appears at once and whole, after the
    // load found nothing.
    Testing::WriteFile(path + ".sync", theirs);
    ASSERT_EQ(::rename((path + ".sync").c_str(), path.c_str()), 0);
    std::vector<std::string> told;
    {
      Testing::ScopedPlayerOutput output([&](const std::string& line) { told.push_back(line); });
      // The save reports success in both rounds, also where it leaves the brought file as it is.
      ASSERT_TRUE(players.SaveProfiles()) << players.GetError();
    }
    // Lists whatever lies in the folder besides the players' file, so a stray copy or temporary
    // file shows up.
    std::vector<std::string> beside;
    for (const Fs::DirEntry& e : Fs::FindFiles(here / "*"))
      if (e.name != "." && e.name != ".." && e.name != ProfileManager::kFileName) beside.push_back(e.name);
    if (!made) {
      EXPECT_TRUE(Testing::ReadFile(path) == theirs);
      EXPECT_EQ(beside, std::vector<std::string>{});
      EXPECT_EQ(told, std::vector<std::string>{});
    } else {
      EXPECT_TRUE(Testing::ReadFile(path) != theirs);
      // The brought file is valid, so it is kept under a numbered name of its own and not as
      // .broken.
      EXPECT_TRUE(Testing::ReadFile(here / "profdatavx-2.bin") == theirs);
      ASSERT_EQ(told.size(), 1u);
      EXPECT_NE(told[0].find("another program's version found there is kept as " + here / "profdatavx-2.bin"),
                std::string::npos)
          << told[0];
    }
  }
}

// The file goes through the host's file operations (the application's, which
// a demo records and a playback answers): nothing touches the disk here.
TEST(ProfileHostFiles, TheFileGoesThroughTheHost) {
  // Keeps files in a map by path and answers the three file hooks from it. The host stands outside
  // the block of the first manager, so what that one saved is there for the second.
  struct MemoryFiles : RecordingHost {
    std::map<std::string, std::vector<uint8_t>> files;
    bool ProfileFileExists(const std::string& path) override { return files.count(path) != 0; }
    bool ReadProfileFile(const std::string& path, Buffer& buffer, std::string*) override {
      // at throws for a path that was never written, so this relies on the manager asking
      // ProfileFileExists first.
      auto& bytes = files.at(path);
      buffer.Clear();
      buffer.SetData(bytes.data(), static_cast<int>(bytes.size()));
      return true;
    }
    bool WriteProfileFile(const std::string& path, const Buffer& buffer, std::string*, const std::string*) override {
      files[path].assign(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
      return !refuse;
    }
    bool refuse = false;
  } host;
  Testing::TempDir dir;
  LevelTable levels = Levels();
  std::string path;
  {
    ProfileManager first(&host);
    first.SetFolder(dir.Path());
    path = first.GetProfilePath();
    ASSERT_TRUE(first.LoadProfiles(levels));
    ASSERT_EQ(first.CreateProfile(L"Ana"), 0);
    ASSERT_TRUE(first.SaveProfiles());
  }
  // Looks at the real disk: neither the manager's path nor the usual name may exist there,
  // although the save succeeded.
  EXPECT_FALSE(Fs::Exists(path));
  EXPECT_FALSE(Fs::Exists(dir / "profdatavx.bin"));
  ASSERT_EQ(host.files.count(path), 1u);
  ProfileManager second(&host);
  second.SetFolder(dir.Path());
  ASSERT_TRUE(second.LoadProfiles(levels));
  EXPECT_EQ(second.GetProfile(0)->GetName(), L"Ana");
  // From here on the hook answers false without giving a reason; the manager's own message must
  // still name the file.
  host.refuse = true;
  EXPECT_FALSE(second.SaveProfiles());
  EXPECT_NE(second.GetError().find(path), std::string::npos) << second.GetError();
}

using Players = Fixture;

// A new player takes the lowest free slot, and -1 says that all eight are taken. Creating neither
// makes the player current nor calls the host; that is left to SetCurrentProfile.
TEST_F(Players, CreateTakesFirstFreeSlot) {
  profiles.LoadProfiles(levels);
  host.calls.clear();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(profiles.CreateProfile(L"P" + std::to_wstring(i)), i);
  EXPECT_EQ(profiles.CreateProfile(L"Nine"), -1);
  EXPECT_EQ(profiles.GetCurrentProfileIndex(), 0);
  EXPECT_TRUE(host.calls.empty());
  profiles.DeleteProfile(0);
  EXPECT_EQ(profiles.CreateProfile(L"New"), 7);  // the others moved down
  EXPECT_EQ(Names(), "P1|P2|P3|P4|P5|P6|P7|New|");
}

TEST_F(Players, CreateResetsTheSlot) {
  profiles.LoadProfiles(levels);
  // A slot counts as free by its empty name, whatever else it holds, so creating has to clear out
  // such leftovers.
  profiles.GetProfile(0)->AddCash(50);  // nameless, so free
  EXPECT_EQ(profiles.CreateProfile(L"Ann"), 0);
  EXPECT_EQ(profiles.GetProfile(0)->GetCash(), 0);
}

TEST_F(Players, SetCurrentProfile) {
  profiles.LoadProfiles(levels);
  profiles.CreateProfile(L"Ann");
  profiles.CreateProfile(L"Bo");
  host.calls.clear();
  profiles.SetCurrentProfile(1);
  EXPECT_EQ(profiles.GetCurrentProfile()->GetName(), L"Bo");
  // An index outside 0 to 7 is ignored: the current player stays and the host is not called, as
  // the single pair of calls below shows.
  profiles.SetCurrentProfile(8);
  profiles.SetCurrentProfile(-1);
  EXPECT_EQ(profiles.GetCurrentProfileIndex(), 1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"day:Bo", "store:Bo"}));
}

struct DeleteCase {
  const char* name;
  int current;
  int deleted;
  // Where the current index has to stand afterwards: one lower if a slot before it went, 0 if the
  // current player went, otherwise unchanged.
  int newCurrent;
  const char* names;
  std::vector<std::string> calls;
};

// Fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class DeletePlayer : public Fixture, public ::testing::WithParamInterface<DeleteCase> {};

// Later players move down one slot, and the index follows its player: with C current in slot 2,
// deleting slot 0 leaves C current in slot 1. The host is called when the current player itself is
// deleted, since another then takes over. Deleting a free slot or one out of range changes
// nothing.
TEST_P(DeletePlayer, CurrentFollowsItsPlayer) {
  const DeleteCase& c = GetParam();
  profiles.LoadProfiles(levels);
  for (const wchar_t* n : {L"A", L"B", L"C", L"D"}) profiles.CreateProfile(n);
  profiles.SetCurrentProfile(c.current);
  host.calls.clear();
  profiles.DeleteProfile(c.deleted);
  EXPECT_EQ(profiles.GetCurrentProfileIndex(), c.newCurrent);
  EXPECT_EQ(Names(), c.names);
  EXPECT_EQ(host.calls, c.calls);
  // After the move down, the last slot must be blank and not a second copy of its neighbour.
  EXPECT_EQ(profiles.GetProfile(7)->GetCash(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeletePlayer,
    ::testing::Values(
        DeleteCase{"BeforeCurrent", 2, 0, 1, "B|C|D||||||", {}},
        DeleteCase{"AfterCurrent", 1, 3, 1, "A|B|C||||||", {}},
        DeleteCase{"CurrentItself", 2, 2, 0, "A|B|D||||||", {"day:A", "store:A"}},
        DeleteCase{"CurrentAtZero", 0, 0, 0, "B|C|D||||||", {"day:B", "store:B"}},
        DeleteCase{"LastSlot", 1, 7, 1, "A|B|C|D|||||", {}},
        DeleteCase{"OutOfRange", 1, 8, 1, "A|B|C|D|||||", {}},
        DeleteCase{"Negative", 1, -1, 1, "A|B|C|D|||||", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Players, HappyHourUnlockedByAnyPlayer) {
  profiles.LoadProfiles(levels);
  EXPECT_FALSE(profiles.IsHappyHourUnlocked());
  // Slot 6 is nameless and not current: the flag in any slot is enough.
  profiles.GetProfile(6)->SetFlag(68, true);
  EXPECT_TRUE(profiles.IsHappyHourUnlocked());
}

using BestSellers = Fixture;

TEST_F(BestSellers, EqualScoreRanksAboveTheOldOne) {
  profiles.LoadProfiles(levels);
  profiles.CreateProfile(L"Ann");
  // Read before the new entry goes in, since the insertion moves these scores down.
  const int old3 = profiles.GetBestSellerEntry(0, 3)->score;
  const int old4 = profiles.GetBestSellerEntry(0, 4)->score;
  const int old8 = profiles.GetBestSellerEntry(0, 8)->score;
  // The result is the place taken, counted from 0. Place 3 goes to the newcomer, the old 3 moves
  // to 4, the old 4 to 5 and the old 8 to 9.
  EXPECT_EQ(profiles.AddStoryBestSeller(old3, 4), 3);
  const BestSellerEntry& e = *profiles.GetBestSellerEntry(0, 3);
  EXPECT_EQ(e.name, L"Ann");
  EXPECT_EQ(e.score, old3);
  EXPECT_EQ(e.stars, 4);
  EXPECT_EQ(e.time, 0);
  EXPECT_EQ(profiles.GetBestSellerEntry(0, 4)->name, L"Varnok");
  EXPECT_EQ(profiles.GetBestSellerEntry(0, 4)->score, old3);
  EXPECT_EQ(profiles.GetBestSellerEntry(0, 5)->score, old4);
  EXPECT_EQ(profiles.GetBestSellerEntry(0, 9)->score, old8);  // old place 9 dropped

  const int last = profiles.GetBestSellerEntry(0, 9)->score;
  // Below the last place nothing is entered and the result is -1, while a score equal to the last
  // takes place 9 from it.
  EXPECT_EQ(profiles.AddStoryBestSeller(last - 1, 1), -1);
  EXPECT_EQ(profiles.GetBestSellerEntry(0, 9)->score, last);
  EXPECT_EQ(profiles.AddStoryBestSeller(last, 1), 9);
}

TEST_F(BestSellers, HappyHourTables) {
  profiles.LoadProfiles(levels);
  profiles.CreateProfile(L"Bo");
  const int best = profiles.GetBestSellerEntry(3, 0)->score;
  const int third = profiles.GetBestSellerEntry(3, 2)->score;
  const int last = profiles.GetBestSellerEntry(3, 9)->score;
  // Gives the lowest place whose score is still above the one asked about, the next one to beat:
  // the third-place score gives 1, one point below the last gives 9. With nothing above it the
  // result is -1, also when the best score is equalled.
  EXPECT_EQ(profiles.GetHappyHourRank(2, best + 1), -1);
  EXPECT_EQ(profiles.GetHappyHourRank(2, best), -1);
  EXPECT_EQ(profiles.GetHappyHourRank(2, third), 1);
  EXPECT_EQ(profiles.GetHappyHourRank(2, last - 1), 9);
  EXPECT_EQ(profiles.GetHappyHourScore(2, -1), -1);
  EXPECT_EQ(profiles.GetHappyHourScore(2, 2), third);
  EXPECT_EQ(profiles.GetHappyHourScore(2, 10), -1);
  // Happy Hour numbers run from 0 to 2, in tables 1 to 3. Number 3 would need a table 4, so it is
  // answered with -1, as is adding to it below.
  EXPECT_EQ(profiles.GetHappyHourRank(3, 0), -1);

  EXPECT_EQ(profiles.AddHappyHourBestSeller(2, best + 5, 95), 0);
  const BestSellerEntry& e = *profiles.GetBestSellerEntry(3, 0);
  EXPECT_EQ(e.name, L"Bo");
  EXPECT_EQ(e.time, 95);
  EXPECT_EQ(e.stars, 0);
  EXPECT_EQ(profiles.GetBestSellerEntry(1, 0)->name, L"Varnok");  // other tables untouched
  EXPECT_EQ(profiles.AddHappyHourBestSeller(3, 1, 1), -1);
}

// The check that the file holds what the game changed names the first
// field that it lacks.
TEST_F(ProfileFile, TheFirstDifferenceFromTheFileIsNamed) {
  profiles.LoadProfiles(levels);
  // CreateProfile returns the slot, which is made current at once, so the best seller added below
  // goes to Pemi.
  profiles.SetCurrentProfile(profiles.CreateProfile(L"Pemi"));
  Buffer file;
  profiles.WriteFile(file);
  EXPECT_EQ(profiles.DescribeDifference(file), "");
  // Players, tables, places and days are counted from 1 in the messages, so SetTopScore(4) is
  // reported as day 5. The index of an array field keeps counting from 0.
  const struct {
    const char* name;
    std::function<void()> change;
    const char* named;
  } cases[] = {
      {"cash", [&] { profiles.GetProfile(0)->AddCash(5); }, "player 1 Pemi: mCash"},
      {"lemonade", [&] { profiles.GetProfile(0)->SetLemonade(2, 9); }, "player 1 Pemi: mLemonades[2]"},
      {"best seller", [&] { profiles.AddStoryBestSeller(999999, 5); }, "best seller 1.1"},
      {"top score", [&] { profiles.SetTopScore(4, 99999); }, "the top score of day 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The changes add up from case to case, so each is compared with a state saved just before it;
    // otherwise the cash of the first case would be named every time.
    Buffer before;
    profiles.WriteFile(before);
    c.change();
    EXPECT_EQ(profiles.DescribeDifference(before), c.named);
  }
  Buffer cut;
  // Ten bytes are the index, the name length and Pemi, so the record ends right after the name.
  cut.SetData(file.GetDataPtr(), 10);
  EXPECT_NE(profiles.DescribeDifference(cut).find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace Plix::profile_manager_test
