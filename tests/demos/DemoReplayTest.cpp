// Every demo kept in demos/ (recorded by scripts/record-demos.sh with the
// game's own "-record"), played back headless at full speed with its
// starting players: it must close on the screen it closed on when it was
// recorded, at the same update, holding the same players' file bytes. A
// change that alters play fails here until the demos are recorded anew,
// on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/DebugOutput.h"
#include "framework/resources/ImageLib.h"
#include "tools/demos/DemoHarness.h"
#include "tests/support/TestSupport.h"

namespace Plix::demo_replay_test {
namespace {

std::vector<std::string> DemoNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Demos::DemoFolder(), ec))
    if (entry.path().extension() == ".dmo") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every playback starts the game anew: its pictures decode once a process.
class KeepPictures : public ::testing::Environment {
public:
  void SetUp() override { ImageLib::KeepDecodedPngs(true); }
};
const ::testing::Environment* const kKeepPictures = ::testing::AddGlobalTestEnvironment(new KeepPictures);

class DemoReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(DemoReplay, EndsAsRecorded) {
  const std::string base = Demos::DemoFolder() + "/" + GetParam();
  Demos::Outcome expected;
  std::string error;
  ASSERT_TRUE(Demos::ParseOutcome(ReadText(base + ".expect"), expected, error)) << base << ".expect: " << error;
  const std::string start = std::filesystem::exists(base + ".start") ? base + ".start" : "";
  Demos::Outcome played;
  ASSERT_TRUE(Demos::ReplayDemo(base + ".dmo", start, played, error)) << error;
  EXPECT_EQ(played.mScreen, expected.mScreen);
  EXPECT_EQ(played.mUpdates, expected.mUpdates);
  EXPECT_EQ(played.mProfileSize, expected.mProfileSize);
  EXPECT_EQ(played.mProfileHash, expected.mProfileHash) << "the players' file differs";
}

INSTANTIATE_TEST_SUITE_P(Kept, DemoReplay, ::testing::ValuesIn(DemoNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return Testing::ParamName(info.param);
                         });

// The runs the game is held to are all there.
TEST(DemoFolder, HoldsEveryRun) {
  const std::vector<std::string> names = DemoNames();
  for (const char* name : {"area1-day1", "area2-day10", "area3-day18", "area4-day26", "area5-day34", "area6-day42",
                           "store", "circus", "contest", "happyhour-easy", "happyhour-normal", "happyhour-hard"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_TRUE(std::filesystem::exists(Demos::DemoFolder() + "/" + name + ".expect")) << name;
  }
}

// A demo played with starting players, bounded: a playback that never
// ends stops the process, named. What the player was told naming the demo,
// and the exit code.
struct Played {
  std::vector<std::string> told;
  int exitCode = -1;
};

Played PlayBounded(const std::string& demo, const std::string& start) {
  Played played;
  std::optional<Testing::ScopedPlayerOutput> sink{std::in_place, [&](const std::string& line) {
    if (line.find(demo) != std::string::npos) played.told.push_back(line);
  }};
  std::mutex lock;
  std::condition_variable changed;
  bool ended = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> hold(lock);
    if (changed.wait_for(hold, std::chrono::seconds(120), [&] { return ended; })) return;
    std::fprintf(stderr, "The playback of %s never ended.\n", demo.c_str());
    std::abort();
  });
  Demos::Outcome outcome;
  std::string error;
  Demos::ReplayDemo(demo, start, outcome, error, &played.exitCode);
  {
    std::lock_guard<std::mutex> hold(lock);
    ended = true;
  }
  changed.notify_all();
  watchdog.join();
  sink.reset();
  return played;
}

// A damaged copy of the store demo (eight bits flipped; among them a
// record that says loading is done while the title is still up) plays on
// out of step to an end of its own, and the player is told once.
TEST(DamagedDemo, PlaysOutOfStepToAnEndWithOneMessage) {
  const std::string demo = Testing::SourceDir() + "/tests/demos/store-damaged.dmo";
  const Played played = PlayBounded(demo, Demos::DemoFolder() + "/store.start");
  ASSERT_EQ(played.told.size(), 1u);
  EXPECT_NE(played.told[0].find("out of step"), std::string::npos) << played.told[0];
}

// The store demo as it was recorded before demos kept a digest of the
// files read: it plays as it always did, silently, to the same end.
TEST(OlderDemo, WithoutDigestsPlaysAsBefore) {
  const std::string demo = Testing::SourceDir() + "/tests/demos/store-version2.dmo";
  Demos::Outcome expected;
  std::string error;
  ASSERT_TRUE(Demos::ParseOutcome(ReadText(Demos::DemoFolder() + "/store.expect"), expected, error)) << error;
  std::vector<std::string> told;
  std::optional<Testing::ScopedPlayerOutput> sink{std::in_place, [&](const std::string& line) {
    if (line.find(demo) != std::string::npos) told.push_back(line);
  }};
  Demos::Outcome played;
  int exitCode = -1;
  const bool ended = Demos::ReplayDemo(demo, Demos::DemoFolder() + "/store.start", played, error, &exitCode);
  sink.reset();
  ASSERT_TRUE(ended) << error;
  EXPECT_EQ(played.Text(), expected.Text());
  EXPECT_TRUE(told.empty()) << told[0];
  EXPECT_EQ(exitCode, 0);
}

// Each run's starting players, once for each different file.
std::vector<std::string> StartNames() {
  std::vector<std::string> names, contents;
  std::error_code ec;
  for (const std::string& name : DemoNames()) {
    const std::string path = Demos::DemoFolder() + "/" + name + ".start";
    if (!std::filesystem::exists(path, ec)) continue;
    const std::string bytes = ReadText(path);
    if (std::find(contents.begin(), contents.end(), bytes) != contents.end()) continue;
    contents.push_back(bytes);
    names.push_back(name);
  }
  return names;
}

// The store demo with another run's starting players in their place: the
// playback says once that they are not the players it was recorded with,
// naming the demo and the players' file, plays on and ends with exit code
// 1; with its own it says nothing and ends with 0.
class StoreDemoWithPlayers : public ::testing::TestWithParam<std::string> {};

TEST_P(StoreDemoWithPlayers, SaysWhenTheyAreNotItsOwn) {
  const std::string demo = Demos::DemoFolder() + "/store.dmo";
  const Played played = PlayBounded(demo, Demos::DemoFolder() + "/" + GetParam() + ".start");
  if (GetParam() == "store") {
    EXPECT_TRUE(played.told.empty()) << played.told[0];
    EXPECT_EQ(played.exitCode, 0);
    return;
  }
  ASSERT_EQ(played.told.size(), 1u);
  EXPECT_NE(played.told[0].find("was recorded with other starting players than those in "), std::string::npos)
      << played.told[0];
  EXPECT_NE(played.told[0].find("/profdatavx.bin"), std::string::npos) << played.told[0];
  EXPECT_EQ(played.exitCode, 1);
}

INSTANTIATE_TEST_SUITE_P(Starts, StoreDemoWithPlayers, ::testing::ValuesIn(StartNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return Testing::ParamName(info.param);
                         });

}  // namespace
}  // namespace Plix::demo_replay_test
