#include "framework/platform/Files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace Plix::save_kill_test {

// Where a kill stops a checked save.
enum class Step { WhileWriting, BeforeTheFirstRename, BeforeTheSwap, AfterTheSwap };

void Die(const char*) { ::kill(::getpid(), SIGKILL); }

// Kills the process at `step` of its saves.
void KillAt(Step step) {
  auto& limits = Fs::FileSystemLimitsForTesting();
  switch (step) {
    case Step::WhileWriting: Fs::SaveStepForTesting() = [](int) { Die(""); }; break;
    case Step::BeforeTheFirstRename: limits.beforeSwap = Die; break;
    case Step::BeforeTheSwap: limits.partnerMade = Die; break;
    case Step::AfterTheSwap: limits.afterSwap = Die; break;
  }
}

// The names in `folder` but "." and "..".
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const Fs::DirEntry& e : Fs::FindFiles(folder + "/*"))
    if (e.name != "." && e.name != "..") names.insert(e.name);
  return names;
}

// A save killed at any step: the next start puts the newest save at the
// name, removes the game's own files beside it without a word, and keeps
// aside and tells only another program's file that was at the name. On a
// file system that cannot swap too, where there is no swap to be killed in.
TEST(SaveKill, TheNextStartFinishesASaveKilledAtAnyStep) {
  const struct {
    const char* name;
    Step step;
    bool theirs;  // another program's file stood at the name at the save
  } cases[] = {
      {"while written", Step::WhileWriting, false},
      {"while written, over theirs", Step::WhileWriting, true},
      {"before the first rename", Step::BeforeTheFirstRename, false},
      {"before the first rename, over theirs", Step::BeforeTheFirstRename, true},
      {"before the swap", Step::BeforeTheSwap, false},
      {"before the swap, over theirs", Step::BeforeTheSwap, true},
      {"after the swap", Step::AfterTheSwap, false},
      {"after the swap, over theirs", Step::AfterTheSwap, true},
  };
  for (const bool swaps : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(swaps ? "a file system that swaps" : "a file system that cannot swap");
      Testing::TempDir dir;
      const std::string path = dir / "players.bin", beside = dir / "players-2.bin";
      const std::string read = "read at the start";
      Testing::WriteFile(path, read);
      Fs::ReplaceCheck check{Fs::IdentifyFile(path), {}, std::vector<uint8_t>(read.begin(), read.end())};
      // Its last save of the session before, then the one killed.
      std::string error;
      ASSERT_TRUE(Fs::WriteFileAtomic(path, "saved in play", 13, &error, &check)) << error;
      if (c.theirs) {
        Testing::WriteFile(path + ".sync", "theirs");
        ASSERT_EQ(::rename((path + ".sync").c_str(), path.c_str()), 0);
      }
      const std::string child = Testing::InChild([&]() -> std::string {
        Fs::FileSystemLimitsForTesting().noRenameFlags = !swaps;
        KillAt(c.step);
        std::string why;
        return Fs::WriteFileAtomic(path, "the newest", 10, &why, &check) ? "saved" : why;
      });
      // No hook reached where the system cannot swap: the save was made.
      EXPECT_EQ(child, swaps || c.step != Step::AfterTheSwap ? "the child ended badly: " : "saved");
      // The next start.
      Fs::FinishKilledSaves(path);
      Fs::RemoveStaleTemporaryFiles(path);
      const std::vector<std::string> kept = Fs::TakeKeptAside(path);
      EXPECT_EQ(Testing::ReadFile(path), "the newest");
      EXPECT_EQ(kept, c.theirs ? std::vector<std::string>{beside} : std::vector<std::string>{});
      const std::set<std::string> left = c.theirs ? std::set<std::string>{"players.bin", "players-2.bin"}
                                                  : std::set<std::string>{"players.bin"};
      EXPECT_EQ(Names(dir.Path()), left);
      if (c.theirs) {
        EXPECT_EQ(Testing::ReadFile(beside), "theirs");
      }
    }
  }
}

// What a save leaves beside the name to be finished is used only whole: one
// cut short (a kill as it was written) changes nothing and goes.
TEST(SaveKill, WhatASaveLeftToBeFinishedIsUsedOnlyWhole) {
  Testing::TempDir dir;
  const std::string path = dir / "players.bin";
  Testing::WriteFile(path, "saved in play");
  const std::string read = Testing::ReadFile(path);
  Fs::ReplaceCheck check{Fs::IdentifyFile(path), {}, std::vector<uint8_t>(read.begin(), read.end())};
  ASSERT_EQ(Testing::InChild([&]() -> std::string {
              KillAt(Step::WhileWriting);
              return Fs::WriteFileAtomic(path, "the newest", 10, nullptr, &check) ? "saved" : "failed";
            }),
            "the child ended badly: ");
  for (const std::string& name : Names(dir.Path())) {
    if (name == "players.bin" || name.find(".tmp") != std::string::npos) continue;
    const std::string left = dir / name;
    ASSERT_EQ(::truncate(left.c_str(), static_cast<off_t>(Testing::ReadFile(left).size() - 1)), 0) << name;
  }
  Fs::FinishKilledSaves(path);
  Fs::RemoveStaleTemporaryFiles(path);
  EXPECT_EQ(Testing::ReadFile(path), "saved in play");
  EXPECT_EQ(Fs::TakeKeptAside(path), std::vector<std::string>{});
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"players.bin"});
}

}  // namespace Plix::save_kill_test
