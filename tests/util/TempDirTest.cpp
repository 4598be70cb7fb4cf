// The tests' temporary folders leave nothing behind, even in a death test's
// child, which ends with exit() and never runs a fixture's destructor.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/TestSupport.h"

namespace Plix::Testing::temp_dir_test {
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

// The test process itself writes in a folder of its own: the per-user
// folders and the temporary folder all lie in it (a runtime folder only its
// user may enter), and so do the temporary folders the tests make.
TEST(ProcessFolder, HoldsTheUsersFoldersAndTheTemporaryFolder) {
  const char* own = std::getenv("PLIX_TEST_FOLDER");
  ASSERT_NE(own, nullptr);
  const std::string folder = std::string(own) + "/";
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(std::string(value).rfind(folder, 0), 0u) << name << "=" << value;
    EXPECT_TRUE(std::filesystem::is_directory(value)) << name << "=" << value;
  }
  EXPECT_EQ(std::filesystem::status(std::getenv("XDG_RUNTIME_DIR")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  TempDir dir;
  EXPECT_EQ(dir.Path().rfind(folder, 0), 0u) << dir.Path();
}

}  // namespace
}  // namespace Plix::Testing::temp_dir_test
