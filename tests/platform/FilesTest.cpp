#include "framework/platform/Files.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/platform/FileWriter.h"
#include "framework/platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace Plix::files_test {

TEST(Files, BackslashesAndCaseAreResolved) {
  Testing::TempDir dir;
  Testing::WriteFile(dir / "Data/Images/Coin.PNG", "x");
  struct Case {
    std::string asked;
    std::string found;
  } cases[] = {
      {"Data/Images/Coin.PNG", "Data/Images/Coin.PNG"},
      {"data\\images\\coin.png", "Data/Images/Coin.PNG"},
      {"DATA/IMAGES/COIN.png", "Data/Images/Coin.PNG"},
      {"data/images/new.png", "Data/Images/new.png"},  // a new name keeps its case
      {"data/missing/a.png", "Data/missing/a.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fs::NativePath(dir / c.asked), dir / c.found) << c.asked;
  }
  FILE* f = Fs::OpenFile(dir.Path() + "\\DATA\\images\\COIN.png", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(Fs::IsFile(dir / "data/images/coin.png"));
  EXPECT_TRUE(Fs::IsDirectory(dir / "DATA"));
  EXPECT_EQ(Fs::FileSize(dir / "data/images/coin.png"), 1);
  EXPECT_EQ(Fs::FileSize(dir / "nothing"), -1);
}

TEST(Files, WildcardPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.dmo", "demo1.dmo", true},   {"*.dmo", "demo1.DMO", true},   {"*.dmo", "demo1.dmox", false},
      {"image*.png", "image12.png", true}, {"image*.png", "img1.png", false}, {"*.*", "noext", true},
      {"a?c", "abc", true},           {"a?c", "ac", false},           {"*", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Fs::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Files, FindFilesListsMatches) {
  Testing::TempDir dir;
  Testing::WriteFile(dir / "demo1.dmo", "");
  Testing::WriteFile(dir / "demo2.DMO", "");
  Testing::WriteFile(dir / "notes.txt", "");
  auto found = Fs::FindFiles(dir.Path() + "\\*.dmo");
  std::vector<std::string> names;
  for (auto& e : found) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"demo1.dmo", "demo2.DMO"}));
  EXPECT_TRUE(Fs::FindFiles(dir / "nowhere/*.*").empty());
}

// A numbered file is only one of the names the program writes itself: the
// prefix, a number from 1 without leading zeros, the suffix (in any case, as
// names are found). A renamed copy numbers nothing.
TEST(Files, NumberedFilesAreOnlyThoseTheProgramNames) {
  Testing::TempDir dir;
  const struct {
    const char* name;
    int64_t number;  // 0: numbers nothing
  } cases[] = {
      {"demo1.dmo", 1},
      {"demo12.dmo", 12},
      {"DEMO13.DMO", 13},
      {"demo9223372036854775807.dmo", INT64_MAX},
      {"demo99999999999999999999.dmo", 0},
      {"demo2-keep.dmo", 0},
      {"demo3 .dmo", 0},
      {"demo 4.dmo", 0},
      {"demo+5.dmo", 0},
      {"demo-6.dmo", 0},
      {"demo007.dmo", 0},
      {"demo0.dmo", 0},
      {"demo.dmo", 0},
      {"demo8.dmo.bak", 0},
      {"demo8x.dmo", 0},
      {"old-demo9.dmo", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::WriteFile(dir / c.name, "x");
    const std::set<int64_t> numbers = Fs::NumberedFiles(dir.Path() + "/", "demo", ".dmo");
    EXPECT_EQ(numbers, c.number ? std::set<int64_t>{c.number} : std::set<int64_t>{});
    ASSERT_TRUE(Fs::DeleteFile(dir / c.name));
  }
}

TEST(Files, AtomicWriteReplacesWholeFileOrNothing) {
  Testing::TempDir dir;
  std::string path = dir / "profile.bin";
  ASSERT_TRUE(Fs::WriteFileAtomic(path, "old", 3));
  ASSERT_TRUE(Fs::WriteFileAtomic(path, "newer", 5));
  EXPECT_EQ(Testing::ReadFile(path), "newer");
  // A folder that does not exist: failure reported, nothing left behind.
  std::string err;
  EXPECT_FALSE(Fs::WriteFileAtomic(dir / "no/such/file", "x", 1, &err));
  EXPECT_NE(err.find("no/such/file"), std::string::npos);
  auto left = Fs::FindFiles(dir / "*.*");
  EXPECT_EQ(left.size(), 3u);  // ".", ".." and profile.bin
}

// Another program's save between this program's read and its save is
// moved aside whole to a free name beside it, and this save lands at the
// name; the program's own bytes, or nothing, are no other program's.
// The file systems a checked save meets: one that swaps and refuses a taken
// name in its rename, one that does neither (the name is refused by a link
// there), and one without links too (the name is looked at just before).
struct FileSystemKind {
  const char* name;
  bool noRenameFlags;
  bool noLinks;
};
constexpr FileSystemKind kFileSystems[] = {
    {"a file system that swaps", false, false},
    {"a file system that cannot swap", true, false},
    {"a file system that neither swaps nor links", true, true},
};
// The limits of `kind` for as long as it lives.
class ScopedFileSystem {
public:
  explicit ScopedFileSystem(const FileSystemKind& kind) {
    Fs::FileSystemLimitsForTesting().noRenameFlags = kind.noRenameFlags;
    Fs::FileSystemLimitsForTesting().noLinks = kind.noLinks;
  }
  ~ScopedFileSystem() {
    Fs::FileSystemLimitsForTesting().noRenameFlags = false;
    Fs::FileSystemLimitsForTesting().noLinks = false;
  }
};

// `body(c, dir, path)` for each of `cases` on each kind of file system, in
// a folder of its own, `path` the players' file in it; a fatal failure
// ends the run.
template <class Case, size_t N, class Body>
void OnEveryFileSystem(const Case (&cases)[N], Body body) {
  for (const auto& kind : kFileSystems) {
    for (const auto& c : cases) {
      SCOPED_TRACE(kind.name);
      SCOPED_TRACE(c.name);
      ScopedFileSystem fileSystem(kind);
      Testing::TempDir dir;
      body(c, dir, dir / "profdatavx.bin");
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// `bytes` at `path` as another program saves: written beside it and
// renamed over it (a sync tool, a backup put back).
void RenamedOver(const std::string& path, const std::string& bytes) {
  Testing::WriteFile(path + ".sync", bytes);
  ASSERT_EQ(::rename((path + ".sync").c_str(), path.c_str()), 0);
}

// The check of the program's saves over `path` as it reads it now.
Fs::ReplaceCheck ReadByTheProgram(const std::string& path) {
  const std::string read = Testing::ReadFile(path);
  return Fs::ReplaceCheck{Fs::IdentifyFile(path), {}, std::vector<uint8_t>(read.begin(), read.end())};
}

TEST(Files, ACheckedSaveReplacesOnlyTheFileItReadOrWrote) {
  const struct {
    const char* name;
    bool there;   // a file was there when it was read
    bool theirs;  // what is there at the save is another program's
    std::function<void(const std::string& path)> meanwhile;
  } cases[] = {
      {"a copy renamed over it", true, true, [](const std::string& path) { RenamedOver(path, "theirs"); }},
      {"written in place, the same size", true, true,
       [](const std::string& path) {
         // One tick of the file system's clock later than the read.
         const std::string before = Testing::ReadFile(path);
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         timespec later[2] = {{0, UTIME_OMIT}, st.st_mtim};
         if (++later[1].tv_nsec == 1000000000) later[1] = {later[1].tv_sec + 1, 0};
         Testing::WriteFile(path, std::string(before.size(), 't'));
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
       }},
      {"written in place, its time put back", true, true,
       [](const std::string& path) {
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         const timespec times[2] = {st.st_atim, st.st_mtim};
         Testing::WriteFile(path, "MINE");
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       }},
      {"bytes added after what was read", true, true,
       [](const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::write(fd, "+theirs", 7), 7);
         ::close(fd);
       }},
      {"the same bytes renamed over it", true, false, [](const std::string& path) { RenamedOver(path, "mine"); }},
      {"touched", true, false,
       [](const std::string& path) { ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0); }},
      {"removed", true, false, [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }},
      {"made where nothing was", false, true, [](const std::string& path) { Testing::WriteFile(path, "theirs"); }},
  };
  OnEveryFileSystem(cases, [](const auto& c, const Testing::TempDir& dir, const std::string& path) {
    if (c.there) Testing::WriteFile(path, "mine");
    Fs::ReplaceCheck check{Fs::IdentifyFile(path), {}, {}};
    if (c.there) check.bytes = std::vector<uint8_t>{'m', 'i', 'n', 'e'};
    EXPECT_EQ(check.file.there, c.there);
    c.meanwhile(path);
    const std::string theirs = c.theirs ? Testing::ReadFile(path) : "";
    std::string error;
    EXPECT_TRUE(Fs::WriteFileAtomic(path, "saved", 5, &error, &check)) << error;
    EXPECT_EQ(Testing::ReadFile(path), "saved");
    const std::string beside = dir / "profdatavx-2.bin";
    EXPECT_EQ(check.keptAside, c.theirs ? beside : "");
    EXPECT_EQ(Fs::Exists(beside), c.theirs);
    if (c.theirs) {
      EXPECT_EQ(Testing::ReadFile(beside), theirs);
    }
    // Later saves land at the name, and move nothing more.
    error.clear();
    EXPECT_TRUE(Fs::WriteFileAtomic(path, "later", 5, &error, &check)) << error;
    EXPECT_EQ(Testing::ReadFile(path), "later");
    EXPECT_EQ(check.keptAside, "");
    if (c.theirs) {
      EXPECT_EQ(Testing::ReadFile(beside), theirs);
    }
    // No temporary file left; beside theirs, the record naming it.
    EXPECT_EQ(Fs::FindFiles(dir / "*.*").size(), c.theirs ? 5u : 3u);
    EXPECT_EQ(Fs::TakeKeptAside(path), c.theirs ? std::vector<std::string>{beside} : std::vector<std::string>{});
    EXPECT_EQ(Fs::FindFiles(dir / "*.*").size(), c.theirs ? 4u : 3u);
  });
}

// What was kept aside is read at every start until the player was told it:
// then only that goes from the record, and what a save kept aside since
// stays in it.
TEST(Files, OnlyWhatThePlayerWasToldGoesFromTheRecord) {
  Testing::TempDir dir;
  const std::string path = dir / "profdatavx.bin";
  Testing::WriteFile(path, "mine");
  Fs::ReplaceCheck check = ReadByTheProgram(path);
  auto conflict = [&](const std::string& theirs, const std::string& mine) {
    RenamedOver(path, theirs);
    std::string error;
    ASSERT_TRUE(Fs::WriteFileAtomic(path, mine.data(), mine.size(), &error, &check)) << error;
  };
  ASSERT_NO_FATAL_FAILURE(conflict("theirs", "mine 2"));
  const std::vector<std::string> first{dir / "profdatavx-2.bin"};
  EXPECT_EQ(Fs::ReadKeptAside(path), first);
  EXPECT_EQ(Fs::ReadKeptAside(path), first);  // not told yet
  ASSERT_NO_FATAL_FAILURE(conflict("theirs again", "mine 3"));
  Fs::ForgetKeptAside(path, first);
  EXPECT_EQ(Fs::ReadKeptAside(path), std::vector<std::string>{dir / "profdatavx-3.bin"});
  Fs::ForgetKeptAside(path, {dir / "profdatavx-3.bin"});
  EXPECT_EQ(Fs::ReadKeptAside(path), std::vector<std::string>{});
  EXPECT_FALSE(Fs::Exists(path + ".kept"));
}

// What a session knows of its file as it starts: the file read there and
// its bytes, or, where none was, the bytes it holds then (its saves from
// then on change nothing).
Fs::ReplaceCheck SessionStart(const std::string& path, const std::string& start) {
  const std::vector<uint8_t> bytes(start.begin(), start.end());
  return Fs::ReplaceCheck{Fs::IdentifyFile(path), {}, bytes, bytes};
}

// Every checked save decides by the one rule of Save.h: by what stands at
// the name, against what the session read there, last wrote there and
// holds now. Each row is met at the session's first save (its close), and
// at a close after a screen change's save (of the same progress, or of
// less), with a file there at the start or none, on every kind of file
// system; a later save of more progress then lands at the name.
TEST(Files, EverySaveDecidesByTheOneRule) {
  // What another program does before the save; `held` is what the game holds.
  using Meanwhile = std::function<void(const std::string& path, const std::string& held)>;
  auto renamedOver = [](std::function<std::string(const std::string& path, const std::string& held)> bytes) {
    return [bytes](const std::string& path, const std::string& held) { RenamedOver(path, bytes(path, held)); };
  };
  const Meanwhile held = renamedOver([](const std::string&, const std::string& held) { return held; });
  const Meanwhile theirsRenamedOver = renamedOver([](const std::string&, const std::string&) { return "theirs"; });
  const Meanwhile theirsWrittenInPlace = [](const std::string& path, const std::string&) {
    Testing::WriteFile(path, "theirs");
  };
  const Meanwhile removed = [](const std::string& path, const std::string&) {
    ASSERT_TRUE(::unlink(path.c_str()) == 0 || errno == ENOENT);
  };
  const struct {
    const char* name;
    bool fileAtStart;
    bool changed;  // the session holds other bytes than at its start
    Meanwhile meanwhile;
    int row;        // of the rule, at the close
    int rowAgain;   // at a close that saves what a screen change saved
  } cases[] = {
      {"the bytes it would write renamed over it", true, true, held, 1, 1},
      {"the bytes it would write renamed over it", true, false, held, 1, 1},
      {"the bytes it would write made there", false, true, held, 1, 1},
      {"nothing", true, false, [](const std::string&, const std::string&) {}, 1, 1},
      {"nothing", true, true, [](const std::string&, const std::string&) {}, 2, 1},
      {"a copy of what is there renamed over it", true, true,
       renamedOver([](const std::string& path, const std::string&) { return Testing::ReadFile(path); }), 2, 1},
      {"the file it read put back", true, true,
       renamedOver([](const std::string&, const std::string&) { return "read"; }), 2, 2},
      {"touched", true, true,
       [](const std::string& path, const std::string&) {
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
       },
       2, 1},
      {"its mode changed", true, true,
       [](const std::string& path, const std::string&) { ASSERT_EQ(::chmod(path.c_str(), 0640), 0); }, 2, 1},
      {"removed", true, false, removed, 3, 3},
      {"removed", true, true, removed, 3, 3},
      {"removed", false, false, removed, 3, 3},
      {"removed", false, true, removed, 3, 3},
      {"another program's renamed over it", true, false, theirsRenamedOver, 4, 4},
      {"another program's written in place", true, false, theirsWrittenInPlace, 4, 4},
      {"another program's renamed over it", false, false, theirsRenamedOver, 4, 4},
      {"another program's renamed over it", true, true, theirsRenamedOver, 5, 5},
      {"another program's written in place", true, true, theirsWrittenInPlace, 5, 5},
      {"another program's renamed over it", false, true, theirsRenamedOver, 5, 5},
  };
  // The names in `dir` but the record of what was kept aside.
  auto names = [](const Testing::TempDir& dir) {
    std::set<std::string> found;
    for (const Fs::DirEntry& e : Fs::FindFiles(dir / "*"))
      if (e.name != "." && e.name != ".." && e.name != "profdatavx.bin.kept") found.insert(e.name);
    return found;
  };
  enum Timing { kClose, kAgainAfterScreenChange, kMoreAfterScreenChange };
  OnEveryFileSystem(cases, [&](const auto& c, const Testing::TempDir& dir, const std::string& path) {
    for (const Timing timing : {kClose, kAgainAfterScreenChange, kMoreAfterScreenChange}) {
      // Progress that grows after the screen change is a change.
      if (timing == kMoreAfterScreenChange && !c.changed) continue;
      SCOPED_TRACE(std::string(c.fileAtStart ? "a file read at the start" : "no file at the start") +
                   (c.changed ? ", changed" : ", unchanged") +
                   (timing == kClose                    ? ", saved at the close"
                    : timing == kAgainAfterScreenChange ? ", saved at a screen change, then the same at the close"
                                                        : ", saved at a screen change, then more at the close"));
      for (const std::string& name : names(dir)) ::unlink((dir / name).c_str());
      ::unlink((path + ".kept").c_str());
      const std::string start = c.fileAtStart ? "read" : "new";
      if (c.fileAtStart) Testing::WriteFile(path, start);
      Fs::ReplaceCheck check = SessionStart(path, start);
      const std::string mine = c.changed ? "mine" : start;
      const std::string atClose = timing == kMoreAfterScreenChange ? "more" : mine;
      std::string error;
      if (timing != kClose) {
        ASSERT_TRUE(Fs::WriteFileAtomic(path, mine.data(), mine.size(), &error, &check)) << error;
        ASSERT_EQ(Testing::ReadFile(path), mine);
      }
      c.meanwhile(path, atClose);
      const bool there = Fs::Exists(path);
      const std::string before = there ? Testing::ReadFile(path) : "";
      const Fs::FileIdentity was = Fs::IdentifyFile(path);
      const std::set<std::string> namesBefore = names(dir);
      ASSERT_TRUE(Fs::WriteFileAtomic(path, atClose.data(), atClose.size(), &error, &check)) << error;
      const int row = timing == kAgainAfterScreenChange ? c.rowAgain : c.row;
      SCOPED_TRACE("row " + std::to_string(row));
      switch (row) {
        case 1:
        case 4:  // nothing done: what stands there stays, nothing beside
          EXPECT_EQ(Fs::Exists(path), there);
          EXPECT_EQ(there ? Testing::ReadFile(path) : "", before);
          EXPECT_EQ(Fs::IdentifyFile(path), was);
          EXPECT_EQ(names(dir), namesBefore);
          EXPECT_EQ(check.keptAside, "");
          break;
        case 2:
        case 3:  // written, nothing beside
          EXPECT_EQ(Fs::Exists(path) ? Testing::ReadFile(path) : "(nothing)", atClose);
          EXPECT_EQ(names(dir), std::set<std::string>{"profdatavx.bin"});
          EXPECT_EQ(check.keptAside, "");
          break;
        case 5:  // written; theirs kept aside whole, once, told
          EXPECT_EQ(Fs::Exists(path) ? Testing::ReadFile(path) : "(nothing)", atClose);
          EXPECT_EQ(names(dir), (std::set<std::string>{"profdatavx.bin", "profdatavx-2.bin"}));
          EXPECT_EQ(check.keptAside, dir / "profdatavx-2.bin");
          EXPECT_EQ(Fs::Exists(dir / "profdatavx-2.bin") ? Testing::ReadFile(dir / "profdatavx-2.bin") : "", before);
          break;
      }
      // More progress later lands at the name; only a file the session
      // left as it was (the fourth row) is then kept aside.
      const std::string later = "later";
      ASSERT_TRUE(Fs::WriteFileAtomic(path, later.data(), later.size(), &error, &check)) << error;
      EXPECT_EQ(Fs::Exists(path) ? Testing::ReadFile(path) : "(nothing)", later);
      EXPECT_EQ(check.keptAside, row == 4 ? dir / "profdatavx-2.bin" : "");
      EXPECT_EQ(names(dir).size(), row == 4 || row == 5 ? 2u : 1u);
    }
  });
}

// A file at the name that holds the very bytes a save would write (the
// last save of a game that closed as this one started, or a copy of this
// one's progress) is no conflict: nothing is written, nothing kept aside,
// and the next save compares with those bytes.
TEST(Files, ASaveOfTheBytesAlreadyAtTheNameWritesNothing) {
  for (const auto& kind : kFileSystems) {
    SCOPED_TRACE(kind.name);
    ScopedFileSystem fileSystem(kind);
    Testing::TempDir dir;
    const std::string path = dir / "profdatavx.bin";
    Testing::WriteFile(path, "read");
    Fs::ReplaceCheck check = ReadByTheProgram(path);
    RenamedOver(path, "mine");
    if (HasFatalFailure()) return;
    const Fs::FileIdentity was = Fs::IdentifyFile(path);
    std::string mine = "mine", error;
    EXPECT_TRUE(Fs::WriteFileAtomic(path, mine.data(), mine.size(), &error, &check)) << error;
    EXPECT_EQ(Testing::ReadFile(path), "mine");
    EXPECT_EQ(Fs::IdentifyFile(path), was);
    EXPECT_EQ(check.keptAside, "");
    EXPECT_EQ(Fs::FindFiles(dir / "*.*").size(), 3u);  // with "." and ".."
    // Later progress over it is no conflict either.
    mine = "more";
    EXPECT_TRUE(Fs::WriteFileAtomic(path, mine.data(), mine.size(), &error, &check)) << error;
    EXPECT_EQ(Testing::ReadFile(path), "more");
    EXPECT_EQ(check.keptAside, "");
    EXPECT_EQ(Fs::FindFiles(dir / "*.*").size(), 3u);  // with "." and ".."
  }
}

// Only a real conflict keeps a file aside, and the same bytes are kept
// once: a backup put back in three sessions leaves one copy. No save needs
// a free name beside the file: with -2 to -999 taken, saves go on.
TEST(Files, OnlyAConflictKeepsAFileAsideAndTheSameBytesOnce) {
  for (const auto& kind : kFileSystems) {
    SCOPED_TRACE(kind.name);
    ScopedFileSystem fileSystem(kind);
    Testing::TempDir dir;
    const std::string path = dir / "profdatavx.bin";
    const std::string beside = dir / "profdatavx-2.bin";
    Testing::WriteFile(path, "session 0");
    for (int session = 1; session <= 3; ++session) {
      SCOPED_TRACE("session " + std::to_string(session));
      Fs::ReplaceCheck check = ReadByTheProgram(path);
      // The backup put back while the game runs.
      RenamedOver(path, "the backup");
      if (HasFatalFailure()) return;
      const std::string mine = "session " + std::to_string(session);
      std::string error;
      ASSERT_TRUE(Fs::WriteFileAtomic(path, mine.data(), mine.size(), &error, &check)) << error;
      EXPECT_EQ(Testing::ReadFile(path), mine);
      EXPECT_EQ(check.keptAside, beside);
      EXPECT_EQ(Testing::ReadFile(beside), "the backup");
      EXPECT_EQ(Fs::TakeKeptAside(path), std::vector<std::string>{beside});
      EXPECT_EQ(Fs::FindFiles(dir / "*.*").size(), 4u);
    }
    // Every numbered name from -2 to -999 taken.
    for (int n = 3; n <= 999; ++n) Testing::WriteFile(dir / ("profdatavx-" + std::to_string(n) + ".bin"), "");
    Fs::ReplaceCheck check = ReadByTheProgram(path);
    std::string error;
    EXPECT_TRUE(Fs::WriteFileAtomic(path, "plain", 5, &error, &check)) << error;
    EXPECT_EQ(Testing::ReadFile(path), "plain");
    EXPECT_EQ(check.keptAside, "");
    RenamedOver(path, "another");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Fs::WriteFileAtomic(path, "conflict", 8, &error, &check)) << error;
    EXPECT_EQ(Testing::ReadFile(path), "conflict");
    EXPECT_EQ(check.keptAside, dir / "profdatavx-1000.bin");
    EXPECT_EQ(Testing::ReadFile(dir / "profdatavx-1000.bin"), "another");
  }
}

// A private file removed or replaced while the program ran comes back with
// no more access than the file it read; what is kept aside keeps its own.
TEST(Files, AFileMadeAgainAtTheNameGetsNoMoreAccessThanTheOneRead) {
  const struct {
    const char* name;
    mode_t readMode;
    std::function<void(const std::string& path)> meanwhile;
    mode_t expected;
  } cases[] = {
      {"a private file removed", 0600, [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }, 0600},
      {"a private file replaced by an open one", 0600,
       [](const std::string& path) {
         Testing::WriteFile(path + ".sync", "theirs");
         ASSERT_EQ(::chmod((path + ".sync").c_str(), 0644), 0);
         ASSERT_EQ(::rename((path + ".sync").c_str(), path.c_str()), 0);
       },
       0600},
      {"a file readable by the group removed", 0640,
       [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }, 0640},
      {"a private file made open in place", 0600,
       [](const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0644), 0); }, 0644},
      {"a file anyone may write removed", 0666, [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); },
       0644},
  };
  OnEveryFileSystem(cases, [](const auto& c, const Testing::TempDir&, const std::string& path) {
    Testing::WriteFile(path, "read");
    ASSERT_EQ(::chmod(path.c_str(), c.readMode), 0);
    Fs::ReplaceCheck check = ReadByTheProgram(path);
    c.meanwhile(path);
    std::string error;
    ASSERT_TRUE(Fs::WriteFileAtomic(path, "saved", 5, &error, &check)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
    if (!check.keptAside.empty()) {
      ASSERT_EQ(::stat(check.keptAside.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0644u);
    }
  });
}

// A test hook of the saves set for as long as it lives.
class ScopedHook {
public:
  ScopedHook(std::atomic<void (*)(const char*)>& hook, void (*call)(const char*)) : mHook(hook) { mHook = call; }
  ~ScopedHook() { mHook = nullptr; }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

private:
  std::atomic<void (*)(const char*)>& mHook;
};

// An access list as the system keeps it: a version, then entries of a
// tag, permissions and an id.
std::string AccessList(std::initializer_list<std::array<uint32_t, 3>> entries) {
  std::string acl(4, '\0');
  acl[0] = 2;
  for (const auto& e : entries)
    for (const auto& [value, bytes] : {std::pair{e[0], 2}, {e[1], 2}, {e[2], 4}})
      for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  return acl;
}
constexpr uint32_t kNoId = ~0u;
// The owner may write, user 4321 read, the owning group nothing.
const std::string kListRead = AccessList({{0x01, 6, kNoId}, {0x02, 4, 4321}, {0x04, 0, kNoId}, {0x10, 4, kNoId}, {0x20, 0, kNoId}});
// The same with user 4322 let in too: longer.
const std::string kListGrown =
    AccessList({{0x01, 6, kNoId}, {0x02, 4, 4321}, {0x02, 4, 4322}, {0x04, 0, kNoId}, {0x10, 4, kNoId}, {0x20, 0, kNoId}});
std::string gAttributesGrowOn;  // the file whose attributes grow as a save reads them
void GrowAttribute(const char* name) {
  const std::string grown = std::strcmp(name, "system.posix_acl_access") == 0 ? kListGrown : std::string(64, 'x');
  ::setxattr(gAttributesGrowOn.c_str(), name, grown.data(), grown.size(), 0);
}

// The access list of the file a save replaces is read as the save begins.
// One that changed as it was read (it grew between the query of its size
// and its read) fails the save, which loses nothing: made without it, the
// file would give the owning group what the list's mask gave only to the
// users it names. Another attribute that could not be read changes nothing
// of that.
TEST(Files, AnAccessListThatChangesAsASaveReadsItFailsTheSave) {
  Testing::TempDir dir;
  const std::string path = dir / "profdatavx.bin";
  Testing::WriteFile(path, "old");
  if (::setxattr(path.c_str(), "system.posix_acl_access", kListRead.data(), kListRead.size(), 0) != 0 ||
      ::setxattr(path.c_str(), "user.note", "x", 1, 0) != 0)
    GTEST_SKIP() << "Not tried here: " << dir.Path() << " keeps no access lists (" << std::strerror(errno) << ").";
  gAttributesGrowOn = path;
  std::string error;
  bool saved = false;
  {
    const ScopedHook grow(Fs::FileSystemLimitsForTesting().attributeSized, GrowAttribute);
    saved = Fs::WriteFileAtomic(path, "new", 3, &error);
  }
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find("its access list cannot be read"), std::string::npos) << error;
  EXPECT_EQ(Testing::ReadFile(path), "old");
  EXPECT_EQ(Fs::FindFiles(dir / "*").size(), 3u);  // with "." and ".."
}

std::string gFolderComesAt;  // the name a folder takes as a save puts itself there
void FolderComes(const char*) {
  ::unlink(gFolderComesAt.c_str());
  ::mkdir(gFolderComesAt.c_str(), 0755);
}

// Where the file system cannot swap, the save looks at the name just before
// it puts itself there: a folder that came there meanwhile is no file to
// keep aside, and the save fails, leaving the folder and nothing beside it.
TEST(Files, AFolderThatComesAtTheNameFailsASaveThatCannotSwap) {
  for (const auto& kind : kFileSystems) {
    if (!kind.noRenameFlags) continue;
    SCOPED_TRACE(kind.name);
    ScopedFileSystem fileSystem(kind);
    Testing::TempDir dir;
    const std::string path = dir / "profdatavx.bin";
    Testing::WriteFile(path, "read");
    const std::vector<uint8_t> read{'r', 'e', 'a', 'd'};
    Fs::ReplaceCheck check{Fs::IdentifyFile(path), {}, read, read};
    gFolderComesAt = path;
    std::string error;
    bool saved = false;
    {
      const ScopedHook comes(Fs::FileSystemLimitsForTesting().puttingInPlace, FolderComes);
      saved = Fs::WriteFileAtomic(path, "mine", 4, &error, &check);
    }
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find(std::strerror(EISDIR)), std::string::npos) << error;
    EXPECT_TRUE(Fs::IsDirectory(path));
    EXPECT_EQ(check.keptAside, "");
    std::vector<std::string> names;
    for (const Fs::DirEntry& e : Fs::FindFiles(dir / "*"))
      if (e.name != "." && e.name != "..") names.push_back(e.name);
    EXPECT_EQ(names, std::vector<std::string>{"profdatavx.bin"});
  }
}

// What a save keeps aside is named in the record only once it stands at its
// name: a name another program took meanwhile (here one the save cannot
// see taken, its folder unreadable) is never named, and that file stays.
TEST(Files, TheRecordNamesOnlyWhatTheSaveKeptAside) {
  for (const auto& kind : kFileSystems) {
    SCOPED_TRACE(kind.name);
    ScopedFileSystem fileSystem(kind);
    Testing::TempDir dir;
    const std::string path = dir / "profdatavx.bin", taken = dir / "profdatavx-2.bin";
    Testing::WriteFile(path, "read");
    const std::vector<uint8_t> read{'r', 'e', 'a', 'd'};
    Fs::ReplaceCheck check{Fs::IdentifyFile(path), {}, read, read};
    Testing::WriteFile(path + ".sync", "theirs");
    ASSERT_EQ(::rename((path + ".sync").c_str(), path.c_str()), 0);
    Testing::WriteFile(taken, "a sync tool's copy");
    std::string error;
    bool saved = false;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0300), 0);
    {
      std::optional<Testing::ScopedWithoutCapability> override, search;
      if (::geteuid() == 0) {
        override.emplace(CAP_DAC_OVERRIDE);
        search.emplace(CAP_DAC_READ_SEARCH);
      }
      saved = (!override || (override->Dropped() && search->Dropped())) &&
              Fs::WriteFileAtomic(path, "mine", 4, &error, &check);
    }
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0700), 0);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(Testing::ReadFile(path), "mine");
    EXPECT_EQ(check.keptAside, dir / "profdatavx-3.bin");
    EXPECT_EQ(Testing::ReadFile(dir / "profdatavx-3.bin"), "theirs");
    EXPECT_EQ(Testing::ReadFile(taken), "a sync tool's copy");
    EXPECT_EQ(Fs::TakeKeptAside(path), std::vector<std::string>{dir / "profdatavx-3.bin"});
  }
}

// The program's own saves, one after another, each replace the one before.
TEST(Files, ACheckedSaveReplacesTheProgramsOwnSaves) {
  for (const auto& kind : kFileSystems) {
    for (const bool there : {false, true}) {
      SCOPED_TRACE(kind.name);
      SCOPED_TRACE(there ? "read from a file" : "nothing was there");
      ScopedFileSystem fileSystem(kind);
      Testing::TempDir dir;
      const std::string path = dir / "registry.txt";
      if (there) Testing::WriteFile(path, "read");
      Fs::ReplaceCheck check{Fs::IdentifyFile(path), {}};
      for (int i = 0; i < 50; ++i) {
        const std::string bytes = "save " + std::to_string(i);
        std::string error;
        ASSERT_TRUE(Fs::WriteFileAtomic(path, bytes.data(), bytes.size(), &error, &check)) << error;
        ASSERT_EQ(Testing::ReadFile(path), bytes);
        ASSERT_EQ(check.file, Fs::IdentifyFile(path));
      }
      EXPECT_EQ(check.keptAside, "");
      EXPECT_EQ(Fs::FindFiles(dir / "*.*").size(), 3u);
    }
  }
}

// Whatever stands at the temporary name a save or the question whether a
// place can be written would use is left as it is: the file a link there
// names keeps its bytes, nothing is made where a link to nothing points,
// and the save still lands, under another temporary name.
TEST(Files, TheTemporaryFileIsMadeNewWhateverStandsAtItsName) {
  const struct {
    const char* name;
    std::function<bool(const std::string& path)> act;
    const char* after;  // what the file holds after it
  } acts[] = {
      {"save", [](const std::string& path) { return Fs::WriteFileAtomic(path, "new", 3); }, "new"},
      {"asking", [](const std::string& path) { return Fs::CanWriteFile(path); }, "old"},
  };
  const struct {
    const char* name;
    std::function<void(const std::string& at, const std::string& victim)> plant;
  } planted[] = {
      {"a link to another file", [](const std::string& at, const std::string& victim) {
         ASSERT_EQ(::symlink(victim.c_str(), at.c_str()), 0);
       }},
      {"a link to nothing", [](const std::string& at, const std::string& victim) {
         ASSERT_EQ(::symlink((victim + ".made").c_str(), at.c_str()), 0);
       }},
      {"a file", [](const std::string& at, const std::string&) { Testing::WriteFile(at, "someone's"); }},
  };
  for (const auto& a : acts) {
    for (const auto& p : planted) {
      SCOPED_TRACE(std::string(a.name) + " beside " + p.name);
      Testing::TempDir dir;
      const std::string file = dir / "shared/run.dmo", victim = dir / "victim";
      Testing::WriteFile(file, "old");
      Testing::WriteFile(victim, "the victim's bytes");
      const std::string at = file + ".tmp" + std::to_string(::getpid());
      p.plant(at, victim);
      struct stat before {};
      ASSERT_EQ(::lstat(at.c_str(), &before), 0);
      EXPECT_TRUE(a.act(file));
      EXPECT_EQ(Testing::ReadFile(file), a.after);
      EXPECT_EQ(Testing::ReadFile(victim), "the victim's bytes");
      EXPECT_FALSE(Fs::Exists(victim + ".made"));
      struct stat after {};
      EXPECT_EQ(::lstat(at.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_size, before.st_size);
      // Nothing more than the file and what was planted.
      EXPECT_EQ(Fs::FindFiles(dir / "shared/*").size(), 4u);
    }
  }
}

// A temporary file's name cannot be foreseen: another user who plants
// every name a writer of a known process id would once have taken (in a
// shared folder, say) refuses neither a save nor the question whether one
// could be made, and what was planted stays.
TEST(Files, TemporaryNamesCannotBeForeseen) {
  Testing::TempDir dir;
  const std::string file = dir / "run.dmo", first = file + ".tmp" + std::to_string(::getpid());
  Testing::WriteFile(file, "old");
  Testing::WriteFile(first, "planted");
  for (int n = 2; n <= 999; ++n) Testing::WriteFile(first + "." + std::to_string(n), "planted");
  std::string why, error;
  EXPECT_TRUE(Fs::CanWriteFile(file, &why)) << why;
  EXPECT_TRUE(Fs::WriteFileAtomic(file, "new", 3, &error)) << error;
  EXPECT_EQ(Testing::ReadFile(file), "new");
  EXPECT_EQ(Testing::ReadFile(first + ".999"), "planted");
  EXPECT_EQ(Fs::FindFiles(dir / "*").size(), 2u + 1u + 999u);
}

// Nor can it be foreseen from the names earlier saves took: the random
// part of each is new, and far from every other.
TEST(Files, TemporaryNamesFollowNoOrder) {
  Testing::TempDir dir;
  const std::string file = dir / "run.dmo";
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE), 0);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Fs::WriteFileAtomic(file, "new", 3));
  const std::string prefix = "run.dmo.tmp" + std::to_string(::getpid()) + ".";
  std::vector<uint64_t> numbers;
  alignas(inotify_event) char events[64 * 1024];
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const std::string name = event->len ? event->name : "";
      if (name == "run.dmo") continue;
      ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
      const std::string digits = name.substr(prefix.size());
      ASSERT_EQ(digits.size(), 18u) << name;
      ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
      numbers.push_back(std::stoull(digits));
    }
  }
  ::close(watch);
  ASSERT_EQ(numbers.size(), 20u);
  std::sort(numbers.begin(), numbers.end());
  for (size_t i = 1; i < numbers.size(); ++i)
    EXPECT_GT(numbers[i] - numbers[i - 1], 1000000u) << numbers[i - 1] << " and " << numbers[i];
}

// Two files are one only when every part of their identity is: a change of
// any one part (another device or inode, another size, another time of
// change or of modification, to the second or the nanosecond) is another file.
TEST(Files, EveryPartOfAFilesIdentityCounts) {
  struct stat base {};
  base.st_dev = 7;
  base.st_ino = 11;
  base.st_size = 64;
  base.st_mode = S_IFREG | 0600;
  base.st_mtim = {1700000000, 500};
  base.st_ctim = {1700000001, 900};
  const struct {
    const char* name;
    void (*change)(struct stat&);
  } parts[] = {
      {"device", [](struct stat& st) { ++st.st_dev; }},
      {"inode", [](struct stat& st) { ++st.st_ino; }},
      {"size", [](struct stat& st) { ++st.st_size; }},
      {"modification seconds", [](struct stat& st) { ++st.st_mtim.tv_sec; }},
      {"modification nanoseconds", [](struct stat& st) { ++st.st_mtim.tv_nsec; }},
      {"change seconds", [](struct stat& st) { ++st.st_ctim.tv_sec; }},
      {"change nanoseconds", [](struct stat& st) { ++st.st_ctim.tv_nsec; }},
  };
  EXPECT_TRUE(Fs::IdentityOf(base) == Fs::IdentityOf(base));
  for (const auto& part : parts) {
    struct stat other = base;
    part.change(other);
    EXPECT_FALSE(Fs::IdentityOf(base) == Fs::IdentityOf(other)) << part.name;
  }
}

// A save keeps who may read the file it replaces: a file made private
// stays private.
TEST(Files, ASaveKeepsTheModeOfTheFileItReplaces) {
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
    SCOPED_TRACE(mode);
    Testing::TempDir dir;
    const std::string file = dir / "players.bin";
    Testing::WriteFile(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(Fs::WriteFileAtomic(file, "new", 3));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(Testing::ReadFile(file), "new");
  }
}

// An access list as the system keeps it (system.posix_acl_access): the
// owner may read and write, user 4321 nothing, the owning group and others
// as given, within a mask that lets them read.
std::string AccessList(uint16_t group, uint16_t others) {
  std::string acl;
  auto put = [&](uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // the format's version
  const uint32_t none = 0xFFFFFFFF;
  const uint32_t entries[][3] = {{0x01, 6, none}, {0x02, 0, 4321}, {0x04, group, none}, {0x10, 4, none},
                                 {0x20, others, none}};
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return acl;
}

std::string Attribute(const std::string& path, const char* name) {
  char value[1024];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "none (" + std::string(std::strerror(errno)) + ")" : std::string(value, static_cast<size_t>(n));
}

// A save keeps who may read the file it replaces as the player left it: its
// group (another than the player's own) and its access list, with the rest
// of its extended attributes. Where the system will not give the new file
// that group, the player's own group gets no more than others do.
TEST(Files, ASaveKeepsTheGroupAndAccessListOfTheFileItReplaces) {
  if (::geteuid() != 0) GTEST_SKIP() << "Not tried here: only root can give a file a group it is not in.";
  const struct {
    const char* way;
    bool groupGiven;    // false: the system will not give the group
    std::string acl;    // empty: none
    mode_t mode;        // after the save
    std::string after;  // the access list after the save
  } cases[] = {
      {"a group and an access list", true, AccessList(4, 0), 0640, AccessList(4, 0)},
      {"a group alone", true, "", 0640, ""},
      {"a group not given, and an access list", false, AccessList(4, 0), 0640, AccessList(0, 0)},
      {"a group not given, alone", false, "", 0600, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    Testing::TempDir dir;
    const std::string file = dir / "players.bin";
    Testing::WriteFile(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 0, 4321), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    if (::setxattr(file.c_str(), "user.plix.note", "kept", 4, 0) != 0 ||
        (!c.acl.empty() && ::setxattr(file.c_str(), "system.posix_acl_access", c.acl.data(), c.acl.size(), 0) != 0))
      GTEST_SKIP() << "Not tried here: " << dir.Path() << " keeps no extended attributes (" << std::strerror(errno)
                   << ").";
    std::string error;
    {
      std::optional<Testing::ScopedWithoutCapability> user;
      if (!c.groupGiven) {
        ASSERT_TRUE(user.emplace(CAP_CHOWN).Dropped());
      }
      ASSERT_TRUE(Fs::WriteFileAtomic(file, "new", 3, &error)) << error;
    }
    EXPECT_EQ(Testing::ReadFile(file), "new");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_gid, c.groupGiven ? 4321u : ::getegid());
    EXPECT_EQ(after.st_mode & 07777, c.mode) << std::oct << after.st_mode;
    EXPECT_EQ(Attribute(file, "user.plix.note"), "kept");
    EXPECT_EQ(Attribute(file, "system.posix_acl_access"),
              c.after.empty() ? "none (" + std::string(std::strerror(ENODATA)) + ")" : c.after);
  }
}

// A file opened to be written is the game's own: a link at its name is not
// followed (the file it names keeps its bytes); a file there is written
// anew, or added to.
TEST(Files, AFileOpenedForWritingIsNeverReachedThroughALink) {
  const struct {
    const char* mode;
    const char* old;  // what a file at the name holds after "x" is written
  } modes[] = {{"w", "x"}, {"wb", "x"}, {"wt", "x"}, {"a", "oldx"}, {"ab", "oldx"}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    Testing::TempDir dir;
    Testing::WriteFile(dir / "victim", "the victim's bytes");
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "link.txt").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "made").c_str(), (dir / "dangling.txt").c_str()), 0);
    for (const char* name : {"link.txt", "dangling.txt"}) {
      errno = 0;
      FILE* f = Fs::OpenFile(dir / name, m.mode);
      EXPECT_EQ(f, nullptr) << name;
      if (f) std::fclose(f);
      EXPECT_EQ(errno, ELOOP) << name;
    }
    EXPECT_EQ(Testing::ReadFile(dir / "victim"), "the victim's bytes");
    EXPECT_FALSE(Fs::Exists(dir / "made"));
    Testing::WriteFile(dir / "old.txt", "old");
    for (const char* name : {"old.txt", "new.txt"}) {
      FILE* f = Fs::OpenFile(dir / name, m.mode);
      ASSERT_NE(f, nullptr) << name;
      std::fputs("x", f);
      std::fclose(f);
    }
    EXPECT_EQ(Testing::ReadFile(dir / "old.txt"), m.old);
    EXPECT_EQ(Testing::ReadFile(dir / "new.txt"), "x");
  }
}

// A file opened to be changed in place ("r+") is only ever one that is
// there: a missing one is not made, and one there keeps what is not
// written over.
TEST(Files, AFileOpenedToBeChangedInPlaceIsNeverMade) {
  for (const char* mode : {"r+", "rb+", "r+b"}) {
    SCOPED_TRACE(mode);
    Testing::TempDir dir;
    errno = 0;
    FILE* f = Fs::OpenFile(dir / "missing", mode);
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(Fs::Exists(dir / "missing"));
    Testing::WriteFile(dir / "there", "old");
    f = Fs::OpenFile(dir / "there", mode);
    ASSERT_NE(f, nullptr);
    std::fputs("n", f);
    std::fclose(f);
    EXPECT_EQ(Testing::ReadFile(dir / "there"), "nld");
  }
}

// A name ending in a slash (or in "/.") is taken as a folder, as the system
// takes it: it can never be written as a file, and a file or a link to one
// at the name before the slash is not what it names, so neither written
// nor replaced.
TEST(Files, ANameEndingInASlashNamesAFolder) {
  Testing::TempDir dir;
  Testing::WriteFile(dir / "players.bin", "players");
  ASSERT_EQ(::symlink("players.bin", (dir / "link").c_str()), 0);
  const struct {
    std::string asked;
    const char* ending;
  } cases[] = {{dir / "players.bin/", "/"}, {dir / "players.bin/.", "/."}, {dir / "link/", "/"},
               {dir / "new.dmo/", "/"},     {dir / "new.dmo/.", "/."},     {dir / "new.dmo/..", "/.."}};
  for (const auto& [asked, ending] : cases) {
    SCOPED_TRACE(asked);
    std::string why, replace, error;
    EXPECT_FALSE(Fs::CanWriteFile(asked, &why));
    EXPECT_EQ(why, "it ends in \"" + std::string(ending) + "\", so the system takes it for a folder; name a file");
    if (asked.find("new.dmo") != std::string::npos) continue;
    const std::string file = asked.substr(0, asked.find('/', dir.Path().size() + 1));
    EXPECT_FALSE(Fs::MayReplace(asked, "play", "a demo", &replace));
    EXPECT_EQ(replace, file + " is not a folder");
    EXPECT_FALSE(Fs::WriteFileAtomic(asked, "new", 3, &error));
    EXPECT_EQ(Testing::ReadFile(dir / "players.bin"), "players");
  }
  EXPECT_FALSE(Fs::Exists(dir / "new.dmo"));
}

// A path is followed only as the system follows it: where it refuses (a
// loop, more links than it follows, counted over the whole path, a folder
// on the way that loops), a save is refused, and so is the question whether
// it could be written or replaced, each naming the system's reason; the
// file at the far end keeps its bytes. Where it follows, the save goes
// through to the last target.
TEST(Files, APathIsFollowedOnlyAsTheSystemFollowsIt) {
  const std::string loop = "Too many levels of symbolic links";
  const struct {
    const char* way;
    int links;           // a chain of this many to the file; 0: a loop
    const char* inside;  // what is asked inside the last link, as a folder
    bool followed;
    bool viaFolderLink = false;  // the chain reached through a link to its folder
  } cases[] = {
      {"a loop", 0, "", false},
      {"41 links", 41, "", false},
      {"40 links", 40, "", true},
      {"a folder that loops", 0, "/file", false},
      {"a link to the folder, then 40 links", 40, "", false, true},
      {"a link to the folder, then 39 links", 39, "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    Testing::TempDir dir;
    const std::string file = dir / "players.bin";
    Testing::WriteFile(file, "players");
    std::string next = file;
    if (c.links == 0) {
      ASSERT_EQ(::symlink((dir / "b").c_str(), (dir / "a").c_str()), 0);
      ASSERT_EQ(::symlink((dir / "a").c_str(), (dir / "b").c_str()), 0);
      next = dir / "a";
    }
    for (int i = 1; i <= c.links; ++i) {
      const std::string link = dir / ("link" + std::to_string(i));
      ASSERT_EQ(::symlink(next.c_str(), link.c_str()), 0);
      next = link;
    }
    if (c.viaFolderLink) {
      ASSERT_EQ(::symlink(dir.Path().c_str(), (dir / "folder").c_str()), 0);
      next = dir / ("folder/link" + std::to_string(c.links));
    }
    const std::string asked = next + c.inside;
    // At its limit the system itself refuses now and then: a lookup it
    // starts again (a mount changed anywhere on the machine meanwhile)
    // counts the links it had followed twice. So a way it must follow is
    // asked again after a refusal; a count of ours that is one link short
    // refuses every time.
    auto ask = [&](const std::function<bool()>& call) {
      bool followed = call();
      for (int again = 0; !followed && c.followed && again < 100; ++again) followed = call();
      return followed;
    };
    std::string error, why, replace;
    EXPECT_EQ(ask([&] { return Fs::CanWriteFile(asked, &why); }), c.followed) << why;
    EXPECT_EQ(ask([&] { return Fs::MayReplace(asked, "play", "a demo", &replace); }), c.followed) << replace;
    EXPECT_EQ(ask([&] { return Fs::WriteFileAtomic(asked, "new", 3, &error); }), c.followed) << error;
    if (c.followed) {
      EXPECT_EQ(Testing::ReadFile(file), "new");
      struct stat st {};
      EXPECT_EQ(::lstat(asked.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      continue;
    }
    const std::string refused = c.inside[0] ? next + ": " + loop : loop;
    EXPECT_EQ(why, refused);
    EXPECT_EQ(replace, refused);
    EXPECT_NE(error.find(asked), std::string::npos) << error;
    EXPECT_NE(error.find(refused), std::string::npos) << error;
    EXPECT_EQ(Testing::ReadFile(file), "players");
    EXPECT_EQ(Fs::FindFiles(dir / "*.tmp*").size(), 0u);
  }
}

// A save through a link that its target's folder refuses names that
// folder, not the link's own, which may well take files.
TEST(Files, ASaveThroughALinkNamesTheFolderThatRefused) {
  const struct {
    const char* way;
    std::string name;  // the target's name in its folder
    mode_t folderMode;
    bool onlyUnprivileged;  // root writes in any folder
  } cases[] = {
      {"a folder no one may write in", "run.dmo", 0555, true},
      {"a name too long for a new file beside it", std::string(250, 'n'), 0755, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    if (c.onlyUnprivileged && ::geteuid() == 0) {
      std::printf("Not tried as root, whom %s does not refuse.\n", c.way);
      continue;
    }
    Testing::TempDir dir;
    Testing::WriteFile(dir / "data/other", "");
    Testing::WriteFile(dir / "locked/other", "");
    const std::string target = dir / ("locked/" + c.name);
    ASSERT_EQ(::symlink(target.c_str(), (dir / "data/run.dmo").c_str()), 0);
    ASSERT_EQ(::chmod((dir / "locked").c_str(), c.folderMode), 0);
    std::string error;
    EXPECT_FALSE(Fs::WriteFileAtomic(dir / "data/run.dmo", "x", 1, &error));
    ::chmod((dir / "locked").c_str(), 0755);
    EXPECT_NE(error.find(dir / "data/run.dmo"), std::string::npos) << error;
    EXPECT_NE(error.find(dir / "locked:"), std::string::npos) << error;
    EXPECT_FALSE(Fs::Exists(target));
  }
}

// One file, however its path is spelt: through "..", a link to it or to
// its folder, a hard link, other case; and for a file not made yet, the
// same name in the same real folder, ".." taken by name in folders not made
// yet. Another name or folder is another file, and so are two files there
// whose names differ only in case; a way the system refuses is no file.
TEST(Files, SameFileComparesTheFilesNotTheirSpelling) {
  Testing::TempDir dir;
  Testing::WriteFile(dir / "data/players.bin", "p");
  Testing::WriteFile(dir / "data/other.bin", "o");
  Testing::WriteFile(dir / "data/notes.txt", "n");
  Testing::WriteFile(dir / "data/NOTES.txt", "N");
  ASSERT_EQ(::symlink((dir / "data/players.bin").c_str(), (dir / "link.bin").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "data").c_str(), (dir / "folder").c_str()), 0);
  ASSERT_EQ(::link((dir / "data/players.bin").c_str(), (dir / "hard.bin").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "loop-b").c_str(), (dir / "loop-a").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "loop-a").c_str(), (dir / "loop-b").c_str()), 0);
  const Testing::ScopedCwd cwd(dir / "data");
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {dir / "data/players.bin", dir / "data/players.bin", true},
      {dir / "data/players.bin", dir / "data/../data/./players.bin", true},
      {dir / "data/players.bin", "players.bin", true},
      {dir / "data/players.bin", dir / "link.bin", true},
      {dir / "data/players.bin", dir / "folder/players.bin", true},
      {dir / "data/players.bin", dir / "hard.bin", true},
      {dir / "data/players.bin", dir / "DATA/Players.BIN", true},
      {dir / "data/players.bin", dir / "data/other.bin", false},
      {dir / "data/players.bin", dir / "players.bin", false},
      {dir / "data/notes.txt", dir / "data/NOTES.txt", false},
      {dir / "data/players.bin", dir / "gone/../data/players.bin", true},
      {dir / "data/players.bin", dir / "gone/../players.bin", false},
      // Not there yet, either of them or both.
      {dir / "data/new.bin", dir / "folder/../data/NEW.bin", true},
      {dir / "data/new.bin", "New.bin", true},
      {dir / "data/new.bin", dir / "folder/new.bin", true},
      {dir / "data/sub/new.bin", dir / "folder/SUB/new.bin", true},
      {dir / "data/new.bin", dir / "data/new2.bin", false},
      {dir / "data/new.bin", dir / "data/sub/../new.bin", true},
      {dir / "gone/new.bin", dir / "gone/sub/./../new.bin", true},
      {dir / "gone/new.bin", dir / "gone/sub/../sub/new.bin", false},
      {dir / "gone/new.bin", dir / "other/../gone/new.bin", true},
      {dir / "data/new.bin", dir / "new.bin", false},
      {dir / "data/sub/new.bin", dir / "data/new.bin", false},
      // A way the system refuses leads to no file, however it is spelt.
      {dir / "loop-a", dir / "loop-a", false},
      {dir / "loop-a", dir / "loop-b", false},
      {dir / "loop-a/new.bin", dir / "loop-b/new.bin", false},
      {dir / "loop-a", dir / "data/players.bin", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fs::SameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
    EXPECT_EQ(Fs::SameFile(c.b, c.a), c.same) << c.b << " and " << c.a;
  }
}

// A players' or settings file kept as a link (into a synced folder, say)
// is saved through it: the link stays a link, absolute, relative or a chain
// of them, and its target takes the new bytes; a link to a file not made
// yet makes it. A damaged file is copied aside as its target holds it.
TEST(Files, SavesGoThroughLinksToTheirTarget) {
  const struct {
    const char* file;
    std::function<void(const std::string& path)> save;
    const char* saved;  // a part of what the target holds after the save
  } writers[] = {
      {"players' file",
       [](const std::string& path) {
         BackgroundFileWriter writer;
         writer.Write(path, {'n', 'e', 'w'});
         writer.Wait();
         EXPECT_EQ(writer.TakeFailure(), "");
       },
       "new"},
      {"settings file",
       [](const std::string& path) {
         RegistryStore settings(path);
         ASSERT_EQ(settings.CreateKey("SOFTWARE\\A", nullptr), ERROR_SUCCESS);
         const DWORD value = 7;
         EXPECT_EQ(settings.SetValue("SOFTWARE\\A", "Saved", REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
                   ERROR_SUCCESS);
       },
       "Saved"},
  };
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it holds, the first the saved one
    bool targetThere;
  } links[] = {
      {"absolute", {{"data/file", "@/synced/file"}}, true},
      {"relative", {{"data/file", "../synced/file"}}, true},
      {"chain", {{"data/file", "@/middle"}, {"middle", "synced/file"}}, true},
      {"to nothing yet", {{"data/file", "../synced/file"}}, false},
  };
  for (const auto& w : writers) {
    for (const auto& l : links) {
      SCOPED_TRACE(std::string(w.file) + ", link " + l.name);
      Testing::TempDir dir;
      Testing::WriteFile(dir / "synced/other", "");
      Testing::WriteFile(dir / "data/other", "");
      if (l.targetThere) Testing::WriteFile(dir / "synced/file", "\x89PNG foreign");
      for (const auto& [name, to] : l.links) {
        const std::string target = to[0] == '@' ? dir.Path() + to.substr(1) : to;
        ASSERT_EQ(::symlink(target.c_str(), (dir / name).c_str()), 0) << name;
      }
      w.save(dir / "data/file");
      struct stat st {};
      ASSERT_EQ(::lstat((dir / "data/file").c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      EXPECT_NE(Testing::ReadFile(dir / "synced/file").find(w.saved), std::string::npos)
          << Testing::ReadFile(dir / "synced/file");
      // The settings' damaged file, copied aside beside the link.
      if (l.targetThere && std::string(w.file) == "settings file") {
        EXPECT_EQ(Testing::ReadFile(dir / "data/file.broken"), "\x89PNG foreign");
      }
      // Nothing else left behind in either folder.
      EXPECT_EQ(Fs::FindFiles(dir / "synced/*").size(), 4u);
      EXPECT_EQ(Fs::FindFiles(dir / "data/*").size(), l.targetThere && std::string(w.file) == "settings file" ? 5u : 4u);
    }
  }
}

// What a child ran without /proc told: whether it could, and what it said.
struct WithoutProc {
  bool ran = false;     // false: no mount namespace could be had
  std::string skipped;  // why, then
  std::string told;     // the body's failures, empty when all went well
};

// Runs `body` in a child whose /proc is gone (`cover` false: unmounted) or
// covered by an empty tmpfs, as in a sandbox without it; the body answers
// what went wrong, empty when nothing did.
WithoutProc RunWithoutProc(bool cover, const std::function<std::string()>& body) {
  const std::string told = Testing::InChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("SKIP no mount namespace of its own: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        (cover ? ::mount("none", "/proc", "tmpfs", 0, "size=16k") : ::umount2("/proc", MNT_DETACH)) != 0)
      return std::string("SKIP /proc cannot be ") + (cover ? "covered" : "unmounted") + ": " + std::strerror(errno);
    if (::access("/proc/self/fd", F_OK) == 0) return "/proc/self/fd is still there";
    return body();
  });
  if (told.rfind("SKIP ", 0) == 0) return {false, told.substr(5), ""};
  return {true, "", told};
}

// Without /proc (a sandbox or chroot that has none, or covers it), the
// players' and the settings file still save, plain or kept as a link, which
// stays a link: paths are followed as the system follows them, by what it
// opens, not by what /proc says of it.
TEST(Files, SavesWorkWithoutProc) {
  const struct {
    const char* file;
    // Saves `text` (bytes, or a setting's name); what went wrong.
    std::function<std::string(const std::string& path, const std::string& text)> save;
  } writers[] = {
      {"players' file",
       [](const std::string& path, const std::string& text) {
         BackgroundFileWriter writer;
         writer.Write(path, std::vector<uint8_t>(text.begin(), text.end()));
         writer.Wait();
         return writer.TakeFailure();
       }},
      {"settings file",
       [](const std::string& path, const std::string& text) {
         RegistryStore settings(path);
         const DWORD value = 7;
         if (!settings.LoadError().empty()) return settings.LoadError();
         if (settings.CreateKey("SOFTWARE\\A", nullptr) != ERROR_SUCCESS ||
             settings.SetValue("SOFTWARE\\A", text, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) !=
                 ERROR_SUCCESS)
           return std::string("the setting was not saved");
         return std::string();
       }},
  };
  for (const bool cover : {false, true}) {
    for (const auto& w : writers) {
      // Plain, through a link to it, through a link to a file not made yet.
      for (const char* way : {"plain", "a link", "a link to nothing"}) {
        SCOPED_TRACE(std::string(w.file) + ", " + way + (cover ? ", /proc covered" : ", /proc unmounted"));
        Testing::TempDir dir;
        Testing::WriteFile(dir / "synced/other", "");
        Testing::WriteFile(dir / "data/other", "");
        const bool link = std::string(way) != "plain";
        if (link) {
          ASSERT_EQ(::symlink("../synced/file", (dir / "data/file").c_str()), 0);
        }
        if (std::string(way) != "a link to nothing") {
          ASSERT_EQ(w.save(dir / "data/file", "Before"), "");
        }
        const std::string saved = link ? dir / "synced/file" : dir / "data/file";
        const WithoutProc run = RunWithoutProc(cover, [&] { return w.save(dir / "data/file", "After"); });
        if (!run.ran) GTEST_SKIP() << "Not tried here: " << run.skipped;
        EXPECT_EQ(run.told, "");
        EXPECT_NE(Testing::ReadFile(saved).find("After"), std::string::npos) << Testing::ReadFile(saved);
        struct stat st {};
        ASSERT_EQ(::lstat((dir / "data/file").c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), link);
        // Nothing left beside either.
        EXPECT_EQ(Fs::FindFiles(dir / "synced/*").size(), link ? 4u : 3u);
        EXPECT_EQ(Fs::FindFiles(dir / "data/*").size(), 4u);
      }
    }
  }
}

// A settings file too large to be read is moved aside unread; kept as a
// link, it is the target that moves, beside itself, and the link stays for
// the next save to make the target anew.
TEST(Files, ATooLargeSettingsFileBehindALinkMovesAsideAndTheLinkStays) {
  Testing::TempDir dir;
  const std::string large = "PlixRegistry 1\n;" + std::string(RegistryStore::kMaxFileBytes, 'x') + "\n";
  Testing::WriteFile(dir / "synced/registry.txt", large);
  Testing::WriteFile(dir / "data/other", "");
  ASSERT_EQ(::symlink("../synced/registry.txt", (dir / "data/registry.txt").c_str()), 0);
  {
    RegistryStore settings(dir / "data/registry.txt");
    EXPECT_NE(settings.LoadError().find("it was moved to " + dir / "synced/registry.txt.broken"), std::string::npos)
        << settings.LoadError();
    ASSERT_EQ(settings.CreateKey("SOFTWARE\\A", nullptr), ERROR_SUCCESS);
    const DWORD value = 7;
    EXPECT_EQ(settings.SetValue("SOFTWARE\\A", "Saved", REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_SUCCESS);
  }
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "data/registry.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Testing::ReadFile(dir / "synced/registry.txt.broken"), large);
  EXPECT_NE(Testing::ReadFile(dir / "synced/registry.txt").find("Saved"), std::string::npos);
}

// What a kill during an atomic write can leave: the temporary file of the
// file itself and of each copy kept aside of a damaged one. Anything else
// beside it may be the player's and stays.
TEST(Files, StaleTemporaryFilesOfEveryAtomicWriteAreRemoved) {
  Testing::TempDir dir;
  const std::string self = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {"players.bin.tmp999999999", true},
      {"players.bin.broken.tmp999999999", true},
      {"players.bin.broken.2.tmp999999999", true},
      {"players.bin.broken.37.tmp999999999", true},
      {"players.bin.tmp999999999.2", true},  // a second name, the first taken
      {"players.bin.broken.tmp999999999.17", true},
      {"players.bin.tmp999999999.123456789012345678", true},  // a random part
      {"players.bin.broken.3.tmp999999999.123456789012345678", true},
      {"players.bin.tmp" + self + ".123456789012345678", false},
      {"players.bin.tmp999999999.1234567890123456789", false},
      {"players.bin.tmp" + self, false},  // its writer still runs
      {"players.bin.tmp" + self + ".2", false},
      {"players.bin.tmp999999999.", false},
      {"players.bin.tmp999999999.x", false},
      {"players.bin.broken.tmp" + self, false},
      {"players.bin.broken", false},  // a kept copy
      {"players.bin.broken.2", false},
      {"players.bin.tmpx", false},
      {"players.bin.broken.x.tmp999999999", false},
      {"players.bin.old.tmp999999999", false},
      {"players.bin.broken..tmp999999999", false},
      {"other.bin.broken.tmp999999999", false},
  };
  for (const Case& c : cases) Testing::WriteFile(dir / c.name, "x");
  EXPECT_EQ(Fs::RemoveStaleTemporaryFiles(dir / "players.bin"), 8);
  for (const Case& c : cases) EXPECT_EQ(Fs::Exists(dir / c.name), !c.removed) << c.name;
}

// Kept as a link, the file is written beside its target: what a killed
// write left is found there, and beside the link its copies' leftovers.
TEST(Files, StaleTemporaryFilesBesideALinksTargetAreRemoved) {
  Testing::TempDir dir;
  Testing::WriteFile(dir / "synced/players.bin", "p");
  Testing::WriteFile(dir / "synced/players.bin.tmp999999999", "x");
  Testing::WriteFile(dir / "data/players.bin.broken.tmp999999999", "x");
  ASSERT_EQ(::symlink("../synced/players.bin", (dir / "data/players.bin").c_str()), 0);
  EXPECT_EQ(Fs::RemoveStaleTemporaryFiles(dir / "data/players.bin"), 2);
  EXPECT_FALSE(Fs::Exists(dir / "synced/players.bin.tmp999999999"));
  EXPECT_FALSE(Fs::Exists(dir / "data/players.bin.broken.tmp999999999"));
  EXPECT_EQ(Testing::ReadFile(dir / "data/players.bin"), "p");
}

// Whole files are read up to a cap and only when regular: nothing is read
// to the end of an endless device or waited for on a FIFO.
TEST(Files, WholeFilesAreReadUpToACapAndOnlyWhenRegular) {
  Testing::TempDir dir;
  Testing::WriteFile(dir / "eight", "12345678");
  struct Case {
    std::string path;
    size_t cap;
    std::string why;  // empty when read
  } cases[] = {
      {dir / "eight", 8, ""},
      {dir / "eight", 100, ""},
      {dir / "eight", 7, "it is 8 bytes, more than the 7 it may have"},
      {dir / "none", 8, "No such file or directory"},
  };
  std::vector<uint8_t> bytes;
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(Fs::ReadWholeFile(c.path, bytes, c.cap, &why), c.why.empty()) << c.path << " " << c.cap;
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(bytes.size(), c.why.empty() ? 8u : 0u);
  }
  using Testing::HostileFile;
  for (HostileFile kind : Testing::kEveryHostileFile) {
    SCOPED_TRACE(Testing::HostileFileName(kind));
    const std::string path = dir / ("hostile" + std::to_string(static_cast<int>(kind)));
    Testing::MakeHostileFile(kind, path);
    std::string why;
    bool read = true;
    EXPECT_TRUE(Testing::ReturnsWithoutWaiting(path, [&] { read = Fs::ReadWholeFile(path, bytes, 1 << 20, &why); }));
    EXPECT_FALSE(read);
    EXPECT_EQ(why, "it is not a regular file");
    FILE* file = nullptr;
    EXPECT_TRUE(Testing::ReturnsWithoutWaiting(path, [&] { file = Fs::OpenFile(path, "rb"); }));
    EXPECT_EQ(file, nullptr);
    if (file) std::fclose(file);
  }
}

TEST(Files, UserFoldersFollowXdg) {
  Testing::ScopedEnv data("XDG_DATA_HOME", "/x/data");
  Testing::ScopedEnv config("XDG_CONFIG_HOME", "/x/config/");
  EXPECT_EQ(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"), "/x/data/VARNOK/Zovad Uda Vodiz/");
  EXPECT_EQ(Fs::UserConfigFolder("VARNOK", "Zovad Uda Vodiz"), "/x/config/VARNOK/Zovad Uda Vodiz/");
}

// The XDG rules: a relative value is ignored, as an unset one is. Taken, it
// would name another folder after a change of the current folder: the
// settings read from one place and saved to another.
TEST(Files, RelativeXdgFoldersAreIgnored) {
  Testing::ScopedEnv home("HOME", "/h/me");
  for (const char* value : {"", "config", "./config", "../x/", "~/x"}) {
    SCOPED_TRACE(value);
    Testing::ScopedEnv data("XDG_DATA_HOME", value);
    Testing::ScopedEnv config("XDG_CONFIG_HOME", value);
    EXPECT_EQ(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"), "/h/me/.local/share/VARNOK/Zovad Uda Vodiz/");
    EXPECT_EQ(Fs::UserConfigFolder("VARNOK", "Zovad Uda Vodiz"), "/h/me/.config/VARNOK/Zovad Uda Vodiz/");
  }
}

// Without a usable HOME the folders are the user's own home's, as the
// system lists it, never a folder in /tmp that another user could make
// first.
TEST(Files, WithoutAHomeTheUsersOwnHomeIsUsed) {
  Testing::ScopedEnv data("XDG_DATA_HOME", "");
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  std::string own = user->pw_dir;
  if (own.empty() || own.back() != '/') own += '/';
  for (const char* value : {"", "relative/home"}) {
    SCOPED_TRACE(value);
    Testing::ScopedEnv home("HOME", value);
    EXPECT_EQ(Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz"), own + ".local/share/VARNOK/Zovad Uda Vodiz/");
  }
}

}  // namespace Plix::files_test
