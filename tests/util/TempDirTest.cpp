// The tests' temporary folders leave nothing behind, even in a death test's
// child, which ends with exit() and never runs a fixture's destructor.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/TestSupport.h"

namespace Plix::Testing {
namespace {

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().string());
  return names;
}

TEST(TempDir, IsRemovedWithWhatItHolds) {
  std::string path;
  {
    TempDir dir;
    path = dir.Path();
    WriteFile(dir / "sounds/beep.wav", "RIFF");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TempDir, ADeathTestChildRemovesOnlyTheFoldersItMade) {
  TempDir outer;
  ScopedEnv tmp("TMPDIR", outer.Path());
  TempDir mine;  // made before the child starts: a forked child must leave it
  for (const char* style : {"threadsafe", "fast"}) {
    SCOPED_TRACE(style);
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_EXIT(
        {
          TempDir child;
          WriteFile(child / "beep.wav", "RIFF");
          std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Entries(outer.Path()), std::set<std::string>{mine.Path()});
  }
}

}  // namespace
}  // namespace Plix::Testing
