#include "framework/platform/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace Plix::save_access_test {

// Users who are not the player, each let in or kept out by another part of
// a file's mode or access list: one in none of the file's groups (others),
// a member of group 4321, and user 4321, whom access lists name.
struct Stranger {
  uid_t uid;
  std::vector<gid_t> groups;
};
const Stranger kStrangers[] = {{4330, {4330}}, {4331, {4331, 4321}}, {4321, {4340}}};

// For each stranger, '1' when it may open `name` in `folder` to read, '0'
// when the system says it may not.
std::string WhoMayRead(const std::string& folder, const std::string& name) {
  std::string may;
  for (const Stranger& s : kStrangers) {
    may += Testing::InChild([&]() -> std::string {
      const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0 || ::setgroups(s.groups.size(), s.groups.data()) != 0 ||
          ::setresgid(s.groups[0], s.groups[0], s.groups[0]) != 0 || ::setresuid(s.uid, s.uid, s.uid) != 0)
        return "?";
      const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      return fd >= 0 ? "1" : errno == EACCES ? "0" : "?";
    });
  }
  return may;
}

// Whether no stranger may read by `wider` but not by `than`.
bool NoWider(const std::string& wider, const std::string& than) {
  if (wider.size() != than.size() || wider.find('?') != std::string::npos) return false;
  for (size_t i = 0; i < wider.size(); ++i)
    if (wider[i] == '1' && than[i] != '1') return false;
  return true;
}

// An access list as the system keeps it: a version, then each entry's tag,
// permissions and id, in the system's order.
constexpr uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr uint32_t kNoId = 0xFFFFFFFF;
std::string Acl(std::initializer_list<std::array<uint32_t, 3>> entries) {
  std::string acl;
  auto put = [&](uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return acl;
}

std::string Attribute(int fd, const char* name) {
  char value[1024];
  const ssize_t n = ::fgetxattr(fd, name, value, sizeof value);
  return n < 0 ? "none" : std::string(value, static_cast<size_t>(n));
}

// A players' file as the player left it, in a folder others may list.
struct Kept {
  const char* way;
  mode_t mode;
  gid_t group;
  bool groupGiven;            // false: the system will not give the save that group
  std::string acl;            // the file's access list; empty: none
  std::string folderDefault;  // the folder's default list, set after the file was made
};
const Kept kKept[] = {
    {"a private file", 0600, 0, true, "", ""},
    {"a file its group may read", 0640, 4321, true, "", ""},
    {"a 640 file in a folder given a default access list later", 0640, 0, true, "",
     Acl({{kUserObj, 7, kNoId}, {kUser, 4, 4321}, {kGroupObj, 5, kNoId}, {kMask, 5, kNoId}, {kOther, 5, kNoId}})},
    {"a 604 file of a group the player is not in", 0604, 4321, false, "", ""},
    {"a 644 file of a group the player is not in, whose access list keeps that group out", 0644, 4321, false,
     Acl({{kUserObj, 6, kNoId}, {kUser, 4, 4321}, {kGroupObj, 0, kNoId}, {kMask, 4, kNoId}, {kOther, 4, kNoId}}),
     ""},
    {"a 640 file of a group the player is not in, with an access list", 0640, 4321, false,
     Acl({{kUserObj, 6, kNoId}, {kGroupObj, 4, kNoId}, {kMask, 4, kNoId}, {kOther, 0, kNoId}}), ""},
    {"a file whose access list lets user 4321 read", 0640, 0, true,
     Acl({{kUserObj, 6, kNoId}, {kUser, 4, 4321}, {kGroupObj, 0, kNoId}, {kMask, 4, kNoId}, {kOther, 0, kNoId}}),
     ""},
};

// Makes `k` as data/players.bin in `dir`; its folder, or empty with why.
std::string Make(const Testing::TempDir& dir, const Kept& k, std::string& why) {
  const std::string folder = dir / "data", file = folder + "/players.bin";
  Testing::WriteFile(file, "old");
  if (::chmod(folder.c_str(), 0755) != 0 || ::chown(file.c_str(), 0, k.group) != 0 ||
      ::chmod(file.c_str(), k.mode) != 0) {
    why = std::strerror(errno);
    return {};
  }
  if ((!k.acl.empty() && ::setxattr(file.c_str(), "system.posix_acl_access", k.acl.data(), k.acl.size(), 0) != 0) ||
      (!k.folderDefault.empty() && ::setxattr(folder.c_str(), "system.posix_acl_default", k.folderDefault.data(),
                                              k.folderDefault.size(), 0) != 0)) {
    why = dir.Path() + " keeps no access lists (" + std::strerror(errno) + ")";
    return {};
  }
  return folder;
}

// Looks at each step of the saves made in its scope.
class ScopedSaveStep {
public:
  explicit ScopedSaveStep(std::function<void(int fd)> look) { Fs::SaveStepForTesting() = std::move(look); }
  ~ScopedSaveStep() { Fs::SaveStepForTesting() = nullptr; }
  ScopedSaveStep(const ScopedSaveStep&) = delete;
  ScopedSaveStep& operator=(const ScopedSaveStep&) = delete;
};

// Runs `write` as the player: without the right to give a file any group
// where the way keeps the group from being given.
void AsThePlayer(const Kept& k, const std::function<bool(std::string& error)>& write) {
  std::optional<Testing::ScopedWithoutCapability> player;
  if (!k.groupGiven) {
    ASSERT_TRUE(player.emplace(CAP_CHOWN).Dropped());
  }
  std::string error;
  ASSERT_TRUE(write(error)) << error;
}

// A save grants nobody access the file did not grant: not a default access
// list the folder got later, not the player's own group where the file's
// cannot be given (its members may be the very ones it keeps out).
TEST(SaveAccess, ASaveLetsNoOneReadWhomTheFileKeptOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "Not tried here: only root can be other users.";
  for (const Kept& k : kKept) {
    SCOPED_TRACE(k.way);
    Testing::TempDir dir;
    std::string why;
    const std::string folder = Make(dir, k, why);
    if (folder.empty()) GTEST_SKIP() << "Not tried here: " << why;
    const std::string before = WhoMayRead(folder, "players.bin");
    ASSERT_NO_FATAL_FAILURE(AsThePlayer(k, [&](std::string& error) {
      return Fs::WriteFileAtomic(folder + "/players.bin", "new", 3, &error);
    }));
    EXPECT_EQ(Testing::ReadFile(folder + "/players.bin"), "new");
    const std::string after = WhoMayRead(folder, "players.bin");
    EXPECT_TRUE(NoWider(after, before)) << "before " << before << ", after " << after;
  }
}

// A damaged file's copy kept aside admits no one the file does not: not
// the folder's default access list, nor the mode a new file gets.
TEST(SaveAccess, ACopyKeptAsideLetsNoOneReadWhomTheFileKeptOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "Not tried here: only root can be other users.";
  for (const Kept& k : kKept) {
    SCOPED_TRACE(k.way);
    Testing::TempDir dir;
    std::string why;
    const std::string folder = Make(dir, k, why);
    if (folder.empty()) GTEST_SKIP() << "Not tried here: " << why;
    const std::string before = WhoMayRead(folder, "players.bin");
    ASSERT_NO_FATAL_FAILURE(AsThePlayer(k, [&](std::string& error) {
      return Fs::WriteCopyAtomic(folder + "/players.bin", folder + "/players.bin.broken", "old", 3, &error);
    }));
    std::string error;
    EXPECT_EQ(Testing::ReadFile(folder + "/players.bin.broken"), "old");
    const std::string copy = WhoMayRead(folder, "players.bin.broken");
    EXPECT_TRUE(NoWider(copy, before)) << "the file " << before << ", its copy " << copy;
    // The file gone meanwhile: its copy is the player's alone.
    ASSERT_TRUE(Fs::WriteCopyAtomic(folder + "/gone.bin", folder + "/gone.bin.broken", "old", 3, &error)) << error;
    EXPECT_EQ(WhoMayRead(folder, "gone.bin.broken"), "000");
  }
}

// The temporary file a save writes admits no one the saved file does not,
// from the moment it is made: a user who opened it then would read every
// byte written later. Before the first byte it already has the saved
// file's mode, group and access list.
TEST(SaveAccess, NoOneTheSavedFileKeepsOutCanOpenItsTemporaryFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "Not tried here: only root can be other users.";
  for (const Kept& k : kKept) {
    SCOPED_TRACE(k.way);
    Testing::TempDir dir;
    std::string why;
    const std::string folder = Make(dir, k, why);
    if (folder.empty()) GTEST_SKIP() << "Not tried here: " << why;
    struct Step {
      std::string mayRead;
      struct stat st {};
      std::string acl;
    };
    std::vector<Step> steps;
    const ScopedSaveStep look([&](int fd) {
      Step step;
      const std::vector<Fs::DirEntry> temporary = Fs::FindFiles(folder + "/players.bin.tmp*");
      step.mayRead = temporary.size() == 1 ? WhoMayRead(folder, temporary[0].name) : "no one temporary file";
      ::fstat(fd, &step.st);
      step.acl = Attribute(fd, "system.posix_acl_access");
      steps.push_back(step);
    });
    std::string error;
    bool saved = false;
    {
      std::optional<Testing::ScopedWithoutCapability> player;
      if (!k.groupGiven) {
        ASSERT_TRUE(player.emplace(CAP_CHOWN).Dropped());
      }
      saved = Fs::WriteFileAtomic(folder + "/players.bin", "new", 3, &error);
    }
    ASSERT_TRUE(saved) << error;
    const std::string savedMayRead = WhoMayRead(folder, "players.bin");
    ASSERT_GE(steps.size(), 2u);
    for (size_t i = 0; i < steps.size(); ++i)
      EXPECT_TRUE(NoWider(steps[i].mayRead, savedMayRead)) << "step " << i << ": " << steps[i].mayRead << ", saved "
                                                     << savedMayRead;
    const int fd = ::open((folder + "/players.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    const std::string acl = Attribute(fd, "system.posix_acl_access");
    ::close(fd);
    const Step& ready = steps.back();
    EXPECT_EQ(ready.st.st_size, 0);
    EXPECT_EQ(ready.st.st_mode & 07777, st.st_mode & 07777) << std::oct << ready.st.st_mode;
    EXPECT_EQ(ready.st.st_gid, st.st_gid);
    EXPECT_EQ(ready.acl, acl);
  }
}

}  // namespace Plix::save_access_test
