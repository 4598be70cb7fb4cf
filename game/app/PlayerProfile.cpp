/*
 * Keeps a player's progress within bounds and resets, stores, checks and compares it. VisitFields
 * is the single list of stored fields, and small visitor classes each do one job on whatever field
 * they are handed. They receive pointers to members, which lets them reach private fields without
 * being friends and lets one list serve one profile or two, const or not. Reader and Writer depend
 * on the same order, so the list is also the file layout. The counting methods work apart from it,
 * on ranges of the shared array mTrophyCounters.
 */
#include "game/app/PlayerProfile.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>

#include "framework/app/Buffer.h"
#include "framework/platform/DebugOutput.h"
#include "framework/util/Utilities.h"
#include "game/app/FieldReader.h"
#include "game/app/Lessons.h"

namespace Plix {

int PlayerProfile::Sum(int a, int b) {
  // The addition is done in 64 bits, where two ints cannot overflow, and then clamped: 2147483647
  // + 1 stays 2147483647.
  long long s = static_cast<long long>(a) + b;
  return s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : static_cast<int>(s);
}

void PlayerProfile::AdvanceStoryDay() {
  mStoryDays = Sum(mStoryDays, 1);
  // The test is >= and not ==, so a profile loaded with more than 6 days also gets the flag at its
  // next advance. Nothing here clears it when the days go back to 0.
  if (mStoryDays >= 6) mFlags[kFlagHappyHourUnlocked] = true;
}

void PlayerProfile::SpendCash(int v) {
  // The 64-bit difference is clamped at both ends: spending 25 of 10 leaves 0, and a negative
  // amount adds cash up to the largest int.
  long long left = static_cast<long long>(mCash) - v;
  mCash = left < 0 ? 0 : left > INT32_MAX ? INT32_MAX : static_cast<int>(left);
  OutputDebugStringA(StrFormat("cash = %d\n", mCash));
}

// Runs 0, 1, 2, 3, 4 and back to 0. An out-of-range index also lands on 0 and so reports a wrap
// with 1.
int PlayerProfile::AdvanceSongIndex() {
  // A stored index outside 0..4 starts the rotation again.
  mSongIndex = mSongIndex >= 0 && mSongIndex < 4 ? mSongIndex + 1 : 0;
  return mSongIndex == 0 ? 1 : 0;
}

// Raises the first `tiers` counters of a group, then returns the highest tier whose own counter
// has reached its bound. For CountHappyCustomer2, counters of 24 and 10 become 25 and 11; 11 is
// below 40 but 25 is at least 20, so the result is 1. The result never exceeds `tiers`, which must
// be 1 to 3, and the group must fit inside mTrophyCounters.
int PlayerProfile::CountTiers(int first, int tiers, int b1, int b2, int b3) {
  const int bounds[3] = {b1, b2, b3};
  for (int k = 0; k < tiers; ++k) mTrophyCounters[first + k] = Sum(mTrophyCounters[first + k], 1);
  for (int k = tiers; k >= 1; --k)
    if (mTrophyCounters[first + k - 1] >= bounds[k - 1]) return k;
  return 0;
}

// The bounds must rise from b1 to b3, as the highest is tested first. With 10, 25 and 50, a
// counter going from 24 to 25 returns 2.
int PlayerProfile::CountSingle(int counter, int b1, int b2, int b3) {
  int c = mTrophyCounters[counter] = Sum(mTrophyCounters[counter], 1);
  return c >= b3 ? 3 : c >= b2 ? 2 : c >= b1 ? 1 : 0;
}

// The first argument is where a group starts in mTrophyCounters. Groups of three start at 0, 4, 7,
// 10, 14 and 17, with single counters at 3 and 13, filling all 20 places without overlap; a
// changed start would mix two trophies' counts in stored profiles.
int PlayerProfile::CountHappyCustomer1() { return CountTiers(0, 1, 20, 40, 50); }
int PlayerProfile::CountHappyCustomer2() { return CountTiers(0, 2, 20, 40, 50); }
int PlayerProfile::CountHappyCustomer3() { return CountTiers(0, 3, 20, 40, 50); }
int PlayerProfile::CountHappyMonkeys() { return CountSingle(3, 10, 25, 50); }
int PlayerProfile::CountShinyTrashcan1() { return CountTiers(4, 1, 10, 15, 20); }
int PlayerProfile::CountShinyTrashcan3() { return CountTiers(4, 3, 10, 15, 20); }
int PlayerProfile::CountEntertainment1() { return CountTiers(7, 1, 10, 30, 50); }
int PlayerProfile::CountEntertainment2() { return CountTiers(7, 2, 10, 30, 50); }
int PlayerProfile::CountEntertainment3() { return CountTiers(7, 3, 10, 30, 50); }
int PlayerProfile::CountIceColdCream() { return CountTiers(10, 3, 6, 12, 20); }
int PlayerProfile::CountWonderfulIceCreams() { return CountSingle(13, 15, 30, 50); }
int PlayerProfile::CountSpecialServings1() { return CountTiers(14, 1, 10, 25, 50); }
int PlayerProfile::CountSpecialServings2() { return CountTiers(14, 2, 10, 25, 50); }
int PlayerProfile::CountSpecialServings3() { return CountTiers(14, 3, 10, 25, 50); }
int PlayerProfile::CountFastDeliveries() { return CountTiers(17, 3, 50, 150, 300); }

// Every stored field once, in the order of the file: its name, its
// starting value, the values the game can write (with room: a count of
// goods never comes near 100000, nor lives near 1000) and whether a story
// reset brings it back to its start. Reset, ResetStory, Load, Save,
// OutOfRange and FirstDifference all walk this list.
template <class V>
void PlayerProfile::VisitFields(V& v) {
  // The list holds 166 numbers of four bytes and 120 flags of one byte, which gives the 784 bytes
  // after the name. Adding, removing or moving an entry changes the stored form, and profiles
  // saved before would be read into the wrong fields.
  constexpr int kAny = INT32_MAX;
  constexpr int kGoods = 100000;
  constexpr bool kKept = false, kRestarted = true;
  using P = PlayerProfile;
  v.Text("mName", &P::mName);
  v.Number("mLives", &P::mLives, 3, 0, 1000, kRestarted);
  v.Number("mStoryDays", &P::mStoryDays, 0, 0, 50, kRestarted);
  v.Number("mStoryScore", &P::mStoryScore, 0, 0, kAny, kRestarted);
  v.Number("mFlavors", &P::mFlavors, 1, 1, 6, kRestarted);
  v.Number("mBatchSize", &P::mBatchSize, 12, 0, 100, kRestarted);
  v.Number("mMonkeyTreats", &P::mMonkeyTreats, 0, 0, kGoods, kRestarted);
  v.Number("mUmbrellas", &P::mUmbrellas, 0, 0, kGoods, kRestarted);
  v.Number("mCocktailSticks", &P::mCocktailSticks, 0, 0, kGoods, kRestarted);
  v.Number("mStraws", &P::mStraws, 0, 0, kGoods, kRestarted);
  v.Number("mSparklers", &P::mSparklers, 0, 0, kGoods, kRestarted);
  v.Number("mSunshades", &P::mSunshades, 0, 0, kGoods, kRestarted);
  v.Number("mJugglingLevel", &P::mJugglingLevel, 0, 0, 100, kRestarted);
  v.Number("mMelodyLevel", &P::mMelodyLevel, 0, 0, 100, kRestarted);
  v.Number("mMachineLevel", &P::mMachineLevel, 1, 0, 3, kRestarted);
  v.Number("mReputationStars", &P::mReputationStars, 0, 0, 5, kRestarted);
  v.Number("mGoldenIceCreams", &P::mGoldenIceCreams, 0, 0, 5, kRestarted);
  v.Number("mCash", &P::mCash, 0, 0, kAny, kRestarted);
  v.Number("mCookieBoxes", &P::mCookieBoxes, 0, 0, kGoods, kRestarted);
  v.Number("mLemonades", &P::mLemonades, 0, 0, kGoods, kRestarted);
  v.Number("mTableCloths", &P::mTableCloths, 0, 0, kGoods, kRestarted);
  v.Number("mFlowers", &P::mFlowers, 0, 0, kGoods, kRestarted);
  v.Number("mTrophyGrades", &P::mTrophyGrades, 0, 0, 3, kRestarted);
  // Two lessons start seen; a story reset clears 34 to 67 only.
  v.Flags("mFlags", &P::mFlags, {kLessonFastButton, kLessonServeFast}, 34, kFlagHappyHourUnlocked);
  v.Switch("mShowTutorials", &P::mShowTutorials, true, kKept);
  v.Number("mTrophyCounters", &P::mTrophyCounters, 0, 0, kAny, kRestarted);
  v.Switch("mLevelDone", &P::mLevelDone, false, kRestarted);
  v.Number("mLevelScores", &P::mLevelScores, 0, 0, kAny, kRestarted);
  v.Number("mLevelTries", &P::mLevelTries, 0, 0, kAny, kRestarted);
  v.Number("mSongIndex", &P::mSongIndex, 0, 0, 4, kRestarted);
  v.Number("mHintCounters", &P::mHintCounters, 0, 0, kAny, kKept);
}

namespace {

// The elements of a field: itself, or each of an array's.
template <class T>
std::span<T> Each(T& field) {
  return std::span<T>(&field, 1);
}
// For an array this overload is the more specialised one and wins, so visitors loop over single
// values and arrays in the same way. On a const profile T becomes const and the span is read-only.
template <class T, size_t N>
std::span<T> Each(T (&field)[N]) {
  return std::span<T>(field, N);
}

// The name of element i: the member's, with the index for an array's.
template <class T>
std::string ElementName(const char* name, size_t i) {
  // T must be the member's type, not the element's, and is given explicitly because no argument
  // carries it. For an int[3] member, index 2 yields "mCookieBoxes[2]", while a plain int yields
  // just its name.
  if constexpr (std::is_array_v<T>) return std::string(name) + "[" + std::to_string(i) + "]";
  else return name;
}

// Every field back to its starting value; with `story`, only what a story
// reset restarts.
class Restart {
public:
  Restart(PlayerProfile& p, bool story) : mProfile(p), mStory(story) {}
  void Text(const char*, std::wstring PlayerProfile::*field) {
    if (!mStory) (mProfile.*field).clear();
  }
  template <class T>
  void Number(const char*, T PlayerProfile::*field, int start, int, int, bool restarted) {
    if (!mStory || restarted)
      for (int& e : Each(mProfile.*field)) e = start;
  }
  template <class T>
  void Switch(const char*, T PlayerProfile::*field, bool start, bool restarted) {
    if (!mStory || restarted)
      for (bool& e : Each(mProfile.*field)) e = start;
  }
  template <size_t N>
  void Flags(const char*, bool (PlayerProfile::*field)[N], std::initializer_list<int> set, int storyFirst,
             int storyEnd) {
    bool* flags = mProfile.*field;
    // The end is exclusive: a full reset covers 0 to 68, and a story reset covers 34 to 67,
    // leaving flag 68 alone.
    const int first = mStory ? storyFirst : 0, end = mStory ? storyEnd : static_cast<int>(N);
    std::fill(flags + first, flags + end, false);
    // Flags that start set are raised again only inside the range just cleared; outside it they
    // keep whatever the player has reached.
    for (int i : set)
      if (i >= first && i < end) flags[i] = true;
  }

private:
  PlayerProfile& mProfile;
  bool mStory;
};

// Reads the fields in file order; the first that is missing stops the
// rest, which keep their values.
class Reader {
public:
  Reader(PlayerProfile& p, Buffer& buffer) : mProfile(p), mIn(buffer) {}
  void Text(const char*, std::wstring PlayerProfile::*field) {
    // Read into a local first, so a failed read leaves the old name in place.
    std::string name;
    if (mIn.String(name)) mProfile.*field = StringToWString(name);
  }
  template <class T>
  void Number(const char*, T PlayerProfile::*field, int, int, int, bool) {
    // The return ends this field only. VisitFields still calls for the later ones, so stopping the
    // rest relies on FieldReader; elements of this array already read keep their new values.
    for (int& e : Each(mProfile.*field))
      if (!mIn.Long(e)) return;
  }
  template <class T>
  void Switch(const char*, T PlayerProfile::*field, bool, bool) {
    for (bool& e : Each(mProfile.*field))
      if (!mIn.Boolean(e)) return;
  }
  template <size_t N>
  void Flags(const char* name, bool (PlayerProfile::*field)[N], std::initializer_list<int>, int, int) {
    // Flags are stored like any array of switches; the two false arguments only fill parameters
    // that Switch ignores.
    Switch(name, field, false, false);
  }
  bool Whole() const { return !mIn.IsShort() && !mIn.IsDamaged(); }

private:
  PlayerProfile& mProfile;
  FieldReader mIn;
};

class Writer {
public:
  Writer(const PlayerProfile& p, Buffer& buffer) : mProfile(p), mOut(buffer) {}
  void Text(const char*, std::wstring PlayerProfile::*field) {
    // Latin-1, so a name never narrows to nothing.
    mOut.WriteString(WStringToString(mProfile.*field));
  }
  template <class T>
  void Number(const char*, T PlayerProfile::*field, int, int, int, bool) {
    // The cast keeps the bit pattern, so a negative number is written as its 32-bit two's
    // complement form.
    for (int e : Each(mProfile.*field)) mOut.WriteLong(static_cast<uint32_t>(e));
  }
  template <class T>
  void Switch(const char*, T PlayerProfile::*field, bool, bool) {
    for (bool e : Each(mProfile.*field)) mOut.WriteBoolean(e);
  }
  template <size_t N>
  void Flags(const char* name, bool (PlayerProfile::*field)[N], std::initializer_list<int>, int, int) {
    Switch(name, field, false, false);
  }

private:
  const PlayerProfile& mProfile;
  Buffer& mOut;
};

// The first number outside the values the game can write.
class RangeCheck {
public:
  explicit RangeCheck(const PlayerProfile& p) : mProfile(p) {}
  void Text(const char*, std::wstring PlayerProfile::*) {}
  template <class T>
  void Number(const char* name, T PlayerProfile::*field, int, int lowest, int highest, bool) {
    // VisitFields cannot be stopped midway, so once something is found the later calls do nothing
    // and the first finding survives.
    if (!mFound.empty()) return;
    std::span<const int> each = Each(mProfile.*field);
    for (size_t i = 0; i < each.size(); ++i) {
      if (each[i] >= lowest && each[i] <= highest) continue;
      // Both limits are allowed values. A second cookie box count of -2 gives "mCookieBoxes[1] is
      // -2, not 0 to 100000".
      mFound = ElementName<T>(name, i) + " is " + std::to_string(each[i]) + ", not " + std::to_string(lowest) +
               " to " + std::to_string(highest);
      return;
    }
  }
  // Switches and flags have no range to test, but VisitFields calls all four methods, so each
  // visitor must offer them.
  template <class T>
  void Switch(const char*, T PlayerProfile::*, bool, bool) {}
  template <size_t N>
  void Flags(const char*, bool (PlayerProfile::*)[N], std::initializer_list<int>, int, int) {}
  const std::string& Found() const { return mFound; }

private:
  const PlayerProfile& mProfile;
  std::string mFound;
};

// The first field, in file order, where two profiles differ.
class Difference {
public:
  Difference(const PlayerProfile& a, const PlayerProfile& b) : mA(a), mB(b) {}
  void Text(const char* name, std::wstring PlayerProfile::*field) { Compare(name, field); }
  template <class T>
  void Number(const char* name, T PlayerProfile::*field, int, int, int, bool) {
    Compare(name, field);
  }
  template <class T>
  void Switch(const char* name, T PlayerProfile::*field, bool, bool) {
    Compare(name, field);
  }
  template <size_t N>
  void Flags(const char* name, bool (PlayerProfile::*field)[N], std::initializer_list<int>, int, int) {
    Compare(name, field);
  }
  const std::string& Found() const { return mFound; }

private:
  template <class T>
  void Compare(const char* name, T PlayerProfile::*field) {
    if (!mFound.empty()) return;
    // Both spans come from the same member type and so have equal length. The name passes through
    // here too, as a span of one string.
    auto a = Each(mA.*field), b = Each(mB.*field);
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      mFound = ElementName<T>(name, i);
      return;
    }
  }

  const PlayerProfile& mA;
  const PlayerProfile& mB;
  std::string mFound;
};

}  // namespace

// The constructor depends on this: the number and flag members have no initialisers, so one left
// out of VisitFields would start with an indeterminate value.
void PlayerProfile::Reset() {
  Restart restart(*this, false);
  VisitFields(restart);
}

void PlayerProfile::ResetStory() {
  Restart restart(*this, true);
  VisitFields(restart);
}

// Changes the profile in place without undoing anything, so after false it may hold a mix of new
// and earlier values. Values are not judged here; that is left to OutOfRange.
bool PlayerProfile::Load(Buffer& buffer) {
  Reader reader(*this, buffer);
  VisitFields(reader);
  return reader.Whole();
}

void PlayerProfile::Save(Buffer& buffer) const {
  Writer writer(*this, buffer);
  VisitFields(writer);
}

std::string PlayerProfile::OutOfRange() const {
  RangeCheck check(*this);
  VisitFields(check);
  return check.Found();
}

// Only fields in VisitFields are compared, in file order, so with several differences the earliest
// stored one is named.
std::string PlayerProfile::FirstDifference(const PlayerProfile& other) const {
  Difference difference(*this, other);
  VisitFields(difference);
  return difference.Found();
}

}  // namespace Plix
