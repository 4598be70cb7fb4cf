#include "framework/platform/Files.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace Plix::save_place_test {

// Removes `name` in `dir` and all under it, by open folders: a path to it
// may be longer than the system takes.
void RemoveTree(int dir, const std::string& name) {
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    ::unlinkat(dir, name.c_str(), 0);
    return;
  }
  std::vector<std::string> names;
  if (DIR* d = ::fdopendir(::dup(fd))) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(d);
  }
  for (const std::string& n : names) RemoveTree(fd, n);
  ::close(fd);
  ::unlinkat(dir, name.c_str(), AT_REMOVEDIR);
}

// A folder whose real path is `length` bytes, made in `base` from names of
// at most 200 bytes, and reached by base/short, a link to a link: the
// first leads to a folder about half way, the second on from there. ""
// when it could not be made, else the short path.
std::string LongFolder(const std::string& base, size_t length) {
  std::vector<std::string> names;
  for (size_t at = base.size(); at + 1 < length;) {
    size_t size = std::min<size_t>(200, length - at - 1);
    if (length - at - 1 - size == 1) --size;  // no part left of a slash alone
    names.push_back(std::string(size, static_cast<char>('a' + names.size() % 26)));
    at += size + 1;
  }
  int dir = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0; i < names.size() && dir >= 0; ++i) {
    const int next = ::mkdirat(dir, names[i].c_str(), 0755) == 0
                         ? ::openat(dir, names[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                         : -1;
    ::close(dir);
    dir = next;
  }
  if (dir < 0) return "";
  ::close(dir);
  std::string half = base, rest = "half";
  for (size_t i = 0; i < names.size(); ++i) (i < names.size() / 2 ? half : rest) += "/" + names[i];
  if (::symlink(half.c_str(), (base + "/half").c_str()) != 0 ||
      ::symlink(rest.c_str(), (base + "/short").c_str()) != 0)
    return "";
  return base + "/short";
}

// A data folder whose real path is long, reached through short links,
// loads (the system follows the links) and so saves, checked or not: each
// step works in the folder it opened, never by a path the system would
// not take. The file and the links stay, and nothing else is left.
TEST(SavePlace, ASaveWorksInAFolderWhoseRealPathIsLong) {
  const struct {
    const char* way;
    size_t length;  // of the folder's real path
  } lengths[] = {
      {"the file's real path fits in one path, its temporary file's not", PATH_MAX - 40},
      {"not even the folder's real path fits", PATH_MAX + 150},
  };
  for (const auto& l : lengths) {
    for (const bool checked : {false, true}) {
      SCOPED_TRACE(std::string(l.way) + (checked ? ", checked" : ", not checked"));
      Testing::TempDir dir;
      const std::string folder = LongFolder(dir.Path(), l.length);
      ASSERT_FALSE(folder.empty()) << std::strerror(errno);
      const std::string file = folder + "/players.bin";
      Testing::WriteFile(file, "old");
      ASSERT_EQ(Testing::ReadFile(file), "old");
      Fs::ReplaceCheck check{Fs::IdentifyFile(file), ""};
      EXPECT_TRUE(check.file.there);
      for (const char* bytes : {"new", "newer"}) {
        std::string error;
        EXPECT_TRUE(Fs::WriteFileAtomic(file, bytes, std::strlen(bytes), &error, checked ? &check : nullptr))
            << error;
        EXPECT_EQ(Testing::ReadFile(file), bytes);
      }
      EXPECT_TRUE(check.keptAside.empty()) << check.keptAside;
      std::string why;
      EXPECT_TRUE(Fs::CanWriteFile(file, &why)) << why;
      EXPECT_TRUE(Fs::MayReplace(file, "new", "a save", &why)) << why;
      std::vector<std::string> names;
      for (const Fs::DirEntry& e : Fs::FindFiles(folder + "/*"))
        if (e.name != "." && e.name != "..") names.push_back(e.name);
      EXPECT_EQ(names, std::vector<std::string>{"players.bin"});
      struct stat st {};
      EXPECT_TRUE(::lstat((dir / "short").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
      const int base = ::open(dir.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      RemoveTree(base, "a");
      ::close(base);
    }
  }
}

// Runs `body` in a child with a mount namespace of its own, where `outside`
// is bound over `file` (both made here); what the body says went wrong,
// or "SKIP <why>" where no file can be bound.
std::string WithBoundFile(const std::string& file, const std::string& outside, const std::string& bytes,
                          const std::function<std::string()>& body) {
  Testing::WriteFile(file, "");
  Testing::WriteFile(outside, bytes);
  return Testing::InChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("SKIP no mount namespace of its own: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(outside.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return std::string("SKIP no file can be bound here: ") + std::strerror(errno);
    return body();
  });
}

// WithBoundFile, expecting nothing wrong; skips the test where no file can
// be bound.
void ExpectRightWithBoundFile(const std::string& file, const std::string& outside, const std::string& bytes,
                              const std::function<std::string()>& body) {
  const std::string told = WithBoundFile(file, outside, bytes, body);
  if (told.rfind("SKIP ", 0) == 0) GTEST_SKIP() << "Not tried here: " << told.substr(5);
  EXPECT_EQ(told, "");
}

// A players' or settings file bound over its name (a sandbox's or a
// container's single-file mount) cannot be renamed over: the save is
// written into it, checked or not, shorter or longer than what it held.
// While it is written there, the whole save is kept beside it under a
// name no sweep of temporary files removes, so that a crash then loses
// nothing; once written, only the file is left.
TEST(SavePlace, ASaveIsWrittenIntoAFileBoundOverItsName) {
  for (const bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "checked" : "not checked");
    Testing::TempDir dir;
    const std::string file = dir / "data/players.bin", outside = dir / "outside/players.bin";
    ExpectRightWithBoundFile(file, outside, "the old save, longer than the next", [&] {
      std::string wrong;
      Fs::ReplaceCheck check{Fs::IdentifyFile(file), ""};
      std::string beside;  // what was beside the file while it was written
      Fs::SaveStepForTesting() = [&](int) {
        beside.clear();  // the last step is the one before the file is written
        // A checked save's journal aside (its own tests look at it).
        for (const Fs::DirEntry& e : Fs::FindFiles(dir / "data/*"))
          if (e.name != "." && e.name != ".." && e.name != "players.bin" && e.name.find(".saving") == std::string::npos)
            beside += e.name + (e.name.find(".tmp") == std::string::npos ? "" : " (a temporary name)") + " holding " +
                      Testing::ReadFile(dir / "data" + "/" + e.name) + "; ";
      };
      for (const std::string bytes : {"new", "newer, and longer than the old save"}) {
        std::string error;
        if (!Fs::WriteFileAtomic(file, bytes.data(), bytes.size(), &error, checked ? &check : nullptr))
          wrong += "not saved: " + error + "\n";
        if (Testing::ReadFile(outside) != bytes) wrong += "the bound file holds " + Testing::ReadFile(outside) + "\n";
        if (beside != "players.bin.saved holding " + bytes + "; ") wrong += "beside it while written: " + beside + "\n";
      }
      Fs::SaveStepForTesting() = nullptr;
      if (!check.keptAside.empty()) wrong += "kept beside: " + check.keptAside + "\n";
      for (const Fs::DirEntry& e : Fs::FindFiles(dir / "data/*"))
        if (e.name != "." && e.name != ".." && e.name != "players.bin") wrong += "left: " + e.name + "\n";
      return wrong;
    });
    if (IsSkipped()) return;
  }
}

// Another program's save written into a bound file since the game read it
// is not lost: it is copied aside whole, and the player's save is written
// into the file, as a swap would leave them.
TEST(SavePlace, AnotherProgramsSaveInABoundFileIsNotLost) {
  Testing::TempDir dir;
  const std::string file = dir / "data/players.bin", outside = dir / "outside/players.bin";
  ExpectRightWithBoundFile(file, outside, "read", [&] {
    // Kept aside as private as it is.
    if (::chmod(outside.c_str(), 0640) != 0) return std::string("cannot chmod ") + outside;
    Fs::ReplaceCheck check{Fs::IdentifyFile(file), ""};
    Testing::WriteFile(outside, "another program's save");
    std::string error;
    Fs::WriteFileAtomic(file, "mine", 4, &error, &check);
    std::set<std::string> held;
    for (const Fs::DirEntry& e : Fs::FindFiles(dir / "data/*"))
      if (e.name != "." && e.name != "..") held.insert(Testing::ReadFile(dir / "data" + "/" + e.name));
    std::string wrong;
    for (const char* save : {"another program's save", "mine"})
      if (!held.count(save)) wrong += std::string("lost: ") + save + " (" + error + ")\n";
    // As everywhere: the player's save at the name, the other kept aside.
    if (Testing::ReadFile(outside) != "mine") wrong += "at the name: " + Testing::ReadFile(outside) + "\n";
    if (check.keptAside.empty() || Testing::ReadFile(check.keptAside) != "another program's save")
      wrong += "kept aside: '" + check.keptAside + "'\n";
    struct stat st {};
    if (!check.keptAside.empty() && (::stat(check.keptAside.c_str(), &st) != 0 || (st.st_mode & 07777) != 0640))
      wrong += "kept aside with mode " + std::to_string(st.st_mode & 07777) + ", not 0640 (416)\n";
    return wrong;
  });
}

// Does what HowToPutInPlace tells the player for `file`, with `aside`;
// what went wrong, or empty.
std::string FollowAdvice(const std::string& file, const std::string& aside) {
  const std::string how = Fs::HowToPutInPlace(file);
  const std::string name = file.substr(file.rfind('/') + 1);
  if (how == "rename it to " + name)
    return ::rename(aside.c_str(), file.c_str()) == 0 ? "" : how + ": " + std::strerror(errno) + "\n";
  if (how != "copy it over " + name) return "advice: " + how + "\n";
  const std::string bytes = Testing::ReadFile(aside);
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return how + ": " + std::strerror(errno) + "\n";
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return written ? "" : how + ": not written\n";
}

// A kill while a save was written into a bound file leaves the file torn
// and the whole save beside it: the next start keeps that aside and tells
// it, with advice that works as written (a bound file takes no rename). A
// whole save that the file holds already is only removed.
TEST(SavePlace, ABoundFilesWholeSaveCutShortIsOffered) {
  for (const bool torn : {true, false}) {
    SCOPED_TRACE(torn ? "the file torn" : "the file whole");
    Testing::TempDir dir;
    const std::string file = dir / "data/players.bin", outside = dir / "outside/players.bin";
    const std::string saved = file + ".saved", aside = dir / "data/players-2.bin";
    ExpectRightWithBoundFile(file, outside, torn ? "the whole s" : "the whole save", [&] {
      Testing::WriteFile(saved, "the whole save");
      std::string wrong;
      const std::vector<std::string> kept = Fs::TakeKeptAside(file);
      if (kept != (torn ? std::vector<std::string>{aside} : std::vector<std::string>{}))
        wrong += "kept: " + std::to_string(kept.size()) + (kept.empty() ? "" : " " + kept[0]) + "\n";
      if (Fs::Exists(saved)) wrong += "still beside: " + saved + "\n";
      if (!torn) return wrong;
      if (Testing::ReadFile(aside) != "the whole save") wrong += "kept aside: " + Testing::ReadFile(aside) + "\n";
      wrong += FollowAdvice(file, aside);
      if (Testing::ReadFile(file) != "the whole save") wrong += "at the name: " + Testing::ReadFile(file) + "\n";
      return wrong;
    });
    if (IsSkipped()) return;
  }
}

// A kill while the save was written into a bound file: the next start
// writes that save into it, and keeps nothing aside, the torn file being
// the game's own.
TEST(SavePlace, ABoundFilesSaveCutShortIsFinishedByTheNextStart) {
  Testing::TempDir dir;
  const std::string file = dir / "data/players.bin", outside = dir / "outside/players.bin";
  ExpectRightWithBoundFile(file, outside, "the old save", [&] {
    std::string wrong;
    const std::string old = "the old save";
    Fs::ReplaceCheck check{Fs::IdentifyFile(file), {}, std::vector<uint8_t>(old.begin(), old.end())};
    const std::string newest = "the newest save, longer than the old one";
    const std::string killed = Testing::InChild([&]() -> std::string {
      struct stat bound {};
      if (::stat(outside.c_str(), &bound) != 0) return "no bound file";
      // Killed as the bound file is about to be written into.
      Fs::SaveStepForTesting() = [bound](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_ino == bound.st_ino && st.st_dev == bound.st_dev)
          ::kill(::getpid(), SIGKILL);
      };
      return Fs::WriteFileAtomic(file, newest.data(), newest.size(), nullptr, &check) ? "saved" : "not saved";
    });
    if (killed != "the child ended badly: ") wrong += "the save: " + killed + "\n";
    // Torn: half of it written.
    Testing::WriteFile(outside, newest.substr(0, newest.size() / 2) + "d save");
    Fs::FinishKilledSaves(file);
    Fs::RemoveStaleTemporaryFiles(file);
    const std::vector<std::string> kept = Fs::TakeKeptAside(file);
    if (!kept.empty()) wrong += "kept: " + kept[0] + "\n";
    if (Testing::ReadFile(outside) != newest) wrong += "the bound file holds " + Testing::ReadFile(outside) + "\n";
    for (const Fs::DirEntry& e : Fs::FindFiles(dir / "data/*"))
      if (e.name != "." && e.name != ".." && e.name != "players.bin") wrong += "left: " + e.name + "\n";
    return wrong;
  });
}

// The advice for a file not bound renames it, and works as written.
TEST(SavePlace, TheAdviceForAPlainFileWorksAsWritten) {
  Testing::TempDir dir;
  const std::string file = dir / "players.bin", aside = dir / "players-2.bin";
  Testing::WriteFile(file, "at the name");
  Testing::WriteFile(aside, "kept aside");
  EXPECT_EQ(Fs::HowToPutInPlace(file), "rename it to players.bin");
  EXPECT_EQ(FollowAdvice(file, aside), "");
  EXPECT_EQ(Testing::ReadFile(file), "kept aside");
}

// Where the player may not read the file, its attributes are read by its
// path; where that path is longer than the system takes, they cannot be,
// and the save is refused rather than made without its access list (which
// would give the owning group what the list's mask gave only to others).
TEST(SavePlace, AnAccessListThatCannotBeReadIsNotDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "Not tried here: only root can set this up and then lose its rights.";
  Testing::TempDir dir;
  const std::string folder = LongFolder(dir.Path(), PATH_MAX + 150);
  ASSERT_FALSE(folder.empty()) << std::strerror(errno);
  const std::string file = folder + "/players.bin";
  Testing::WriteFile(file, "old");
  // The owner may write, user 4321 read, the owning group nothing: each
  // entry a tag, permissions and an id, as the system keeps them.
  std::string acl(4, '\0');
  acl[0] = 2;  // the format's version
  const uint32_t entries[][3] = {{0x01, 2, ~0u}, {0x02, 4, 4321}, {0x04, 0, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
  for (const auto& e : entries)
    for (const auto& [value, bytes] : {std::pair{e[0], 2}, {e[1], 2}, {e[2], 4}})
      for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  if (::chmod(file.c_str(), 0200) != 0 ||
      ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "Not tried here: " << dir.Path() << " keeps no access lists (" << std::strerror(errno) << ").";
  std::string error;
  bool saved = false;
  {
    Testing::ScopedWithoutCapability override(CAP_DAC_OVERRIDE), search(CAP_DAC_READ_SEARCH);
    ASSERT_TRUE(override.Dropped() && search.Dropped());
    saved = Fs::WriteFileAtomic(file, "new", 3, &error);
  }
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find("access list"), std::string::npos) << error;
  EXPECT_EQ(Testing::ReadFile(file), "old");
  char value[256];
  EXPECT_EQ(::getxattr(file.c_str(), "system.posix_acl_access", value, sizeof value), static_cast<ssize_t>(acl.size()));
  const int base = ::open(dir.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  RemoveTree(base, "a");
  ::close(base);
}

}  // namespace Plix::save_place_test
