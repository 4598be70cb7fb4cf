/*
 * Checks the archive layer: how names are normalised, which of several archives or the disk
 * answers for a name, and how handles read, seek and find their end. Most tests write a small
 * archive into a temporary folder, add it to the interface held by ScopedPak, and then open
 * entries with the free Pak functions, which look in that same interface. Other tests cover
 * damaged archives, wildcard searches, size caps and files on disk that are not regular. The last
 * ones replace the published interface for a while and take a folder through the archive writer
 * and back.
 */
#include "framework/resources/PakInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "framework/graphics/DataFiles.h"
#include "framework/platform/Files.h"
#include "tests/resources/PakTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/paktool/PakWriter.h"

namespace Plix::pak_interface_test {
namespace {

using Testing::PakBytes;
using Testing::ScopedPak;
using Testing::TempDir;

// Reads from the handle's present position to the end and leaves the handle open for the caller.
std::string ReadAll(PakHandle* h) {
  std::string out;
  // Kept small so that longer entries take several reads: the 19 bytes of "<ResourceManifest/>"
  // arrive as 7, 7 and 5, and the following 0 ends the loop.
  char buf[7];
  size_t n;
  while ((n = PakFRead(buf, 1, sizeof buf, h)) > 0) out.append(buf, n);
  return out;
}

std::string ReadEntry(const std::string& name, const char* mode = "rb") {
  PakHandle* h = PakFOpen(name, mode);
  if (!h) return "<none>";
  std::string s = ReadAll(h);
  PakFClose(h);
  return s;
}

// Letters go to upper case, slashes become backslashes and runs of them shrink to one. A ".."
// after a separator removes the part before it, so "a\b\..\c.txt" loses "b"; a single "." is kept.
TEST(PakPath, Normalisation) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"images/Foo.png", "IMAGES\\FOO.PNG"},
      {"IMAGES\\FOO.PNG", "IMAGES\\FOO.PNG"},
      {"images//foo.png", "IMAGES\\FOO.PNG"},
      {"images\\/\\foo.png", "IMAGES\\FOO.PNG"},
      {"a\\b\\..\\c.txt", "A\\C.TXT"},
      {"a/b/../../c", "C"},
      {"a\\..\\c", "C"},
      {"a\\b\\..", "A\\"},
      {"a..b\\c", "A..B\\C"},  // ".." not right after a separator stays
      {"..\\x", "..\\X"},
      {"x\\.\\y", "X\\.\\Y"},
      {"", ""},
      {"/elsewhere/Foo", "\\ELSEWHERE\\FOO"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizePakPath(c.in), c.out) << c.in;

  // A path under the working directory is cut down to the part below it, so an absolute name can
  // match an entry stored with a relative one.
  TempDir dir;
  Testing::ScopedCwd cwd(dir.Path());
  // Asked for rather than taken from dir.Path(), as the system may spell the same folder
  // differently, for instance after following a symbolic link.
  std::string here = Fs::CurrentDirectory();
  EXPECT_EQ(NormalizePakPath(here + "/images/foo.png"), "IMAGES\\FOO.PNG");
  // The directory in front is recognised whatever its case.
  std::string upper = here;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(NormalizePakPath(upper + "/images/foo.png"), "IMAGES\\FOO.PNG");
}

// The archive interface is declared after the folder and therefore goes away before it.
class PakTest : public ::testing::Test {
protected:
  // Call order sets priority, as later archives hide earlier ones. The ASSERT leaves only this
  // helper when it fails; the test that called it carries on.
  void Add(const std::string& file, const Testing::PakContents& contents) {
    Testing::WriteFile(mDir / file, PakBytes(contents));
    ASSERT_TRUE(mPak->AddPakFile(mDir / file)) << mPak->GetErrorText();
  }

  TempDir mDir;
  ScopedPak mPak;
};

TEST_F(PakTest, LookupsIgnoreCaseAndSeparators) {
  Add("main.pak", {{"images\\Foo.png", "foo"}, {"a\\c.txt", "ac"}});
  for (const char* name : {"images/Foo.png", "IMAGES\\FOO.PNG", "images//foo.png", "Images\\foo.PNG"})
    EXPECT_EQ(ReadEntry(name), "foo") << name;
  EXPECT_EQ(ReadEntry("a\\b\\..\\c.txt"), "ac");
  // Text modes and capital letters count as reading too, so these are all answered from the
  // archive.
  for (const char* mode : {"r", "rb", "rt", "RB", "Rt"}) EXPECT_EQ(ReadEntry("a/c.txt", mode), "ac") << mode;
  EXPECT_EQ(ReadEntry("images/missing.png"), "<none>");
}

// Holds within one archive as well: "y.txt" and "Y.TXT" normalise to the same name, and the later
// entry is the one found.
TEST_F(PakTest, LastDefinitionWins) {
  Add("one.pak", {{"x.txt", "first"}, {"y.txt", "y1"}, {"Y.TXT", "y2"}});
  Add("two.pak", {{"X.txt", "second"}});
  EXPECT_EQ(ReadEntry("x.txt"), "second");
  EXPECT_EQ(ReadEntry("y.txt"), "y2");
}

// Removing takes away the archive added last under the path (as two
// applications in turn add main.pak); the names it had replaced come back
// as the archives before it defined them.
TEST_F(PakTest, RemovingAnArchiveBringsBackWhatItReplaced) {
  Add("one.pak", {{"x.txt", "x1"}, {"y.txt", "y1"}, {"Y.TXT", "y2"}});
  Add("two.pak", {{"x.txt", "x2"}, {"z.txt", "z2"}});
  // Adding the same path again puts a third layer on top and leaves the first in place. That is
  // why "one.pak" can be removed twice below, and why "y.txt" is still found after the first
  // removal.
  ASSERT_TRUE(mPak->AddPakFile(mDir / "one.pak"));
  EXPECT_EQ(ReadEntry("x.txt"), "x1");
  EXPECT_TRUE(mPak->RemovePakFile(mDir / "one.pak"));
  EXPECT_EQ(ReadEntry("x.txt"), "x2");
  EXPECT_EQ(ReadEntry("y.txt"), "y2");
  EXPECT_TRUE(mPak->RemovePakFile(mDir / "two.pak"));
  EXPECT_EQ(ReadEntry("x.txt"), "x1");
  EXPECT_EQ(ReadEntry("z.txt"), "<none>");
  EXPECT_TRUE(mPak->RemovePakFile(mDir / "one.pak"));
  // Both layers of this path are gone by now, so there is nothing left to remove.
  EXPECT_FALSE(mPak->RemovePakFile(mDir / "one.pak"));
  for (const char* name : {"x.txt", "y.txt"}) EXPECT_EQ(ReadEntry(name), "<none>") << name;
}

TEST_F(PakTest, DiskServesOtherNamesAndWritingModes) {
  Add("main.pak", {{"data\\a.txt", "archived"}});
  // Relative names are looked up on disk from the working directory, so it has to be the test's
  // folder.
  Testing::ScopedCwd cwd(mDir.Path());
  Testing::WriteFile(mDir / "data/a.txt", "on disk");
  Testing::WriteFile(mDir / "data/b.txt", "loose");
  EXPECT_EQ(ReadEntry("data/a.txt"), "archived");
  EXPECT_EQ(ReadEntry("data\\b.txt"), "loose");
  EXPECT_EQ(ReadEntry("DATA\\B.TXT"), "loose");  // the file shim finds the case
  // A mode other than reading always goes to disk, even for a name in the table.
  PakHandle* h = PakFOpen("data\\a.txt", "r+b");
  ASSERT_NE(h, nullptr);
  // A handle with mFP set reads from a file on disk; one served from an archive has it null.
  EXPECT_NE(h->mFP, nullptr);
  EXPECT_EQ(ReadAll(h), "on disk");
  PakFClose(h);
  h = PakFOpen("data/new.txt", "wb");
  ASSERT_NE(h, nullptr);
  PakFClose(h);
  EXPECT_TRUE(Fs::IsFile(mDir / "data/new.txt"));
}

// In an archive entry the position is held between 0 and the size, and the call returns 0 even
// when it had to clamp: from 5, an offset of 9 would reach 14 and stops at 10.
TEST_F(PakTest, SeekClampsAndReportsSuccess) {
  Add("main.pak", {{"f", "0123456789"}});
  struct Case {
    long start;
    long offset;
    int origin;
    long pos;
  } cases[] = {
      {0, 4, SEEK_SET, 4},   {0, -3, SEEK_SET, 0}, {0, 99, SEEK_SET, 10}, {5, 2, SEEK_CUR, 7},
      {5, -9, SEEK_CUR, 0},  {5, 9, SEEK_CUR, 10}, {0, 0, SEEK_END, 10},  {0, -4, SEEK_END, 6},
      {0, 3, SEEK_END, 10},  {0, -20, SEEK_END, 0}, {3, 5, 7, 3},  // unknown origin keeps it
  };
  PakHandle* h = PakFOpen("f");
  ASSERT_NE(h, nullptr);
  for (const auto& c : cases) {
    // Sets the starting point from the front each time, so no case depends on where the last one
    // ended.
    PakFSeek(h, c.start, SEEK_SET);
    EXPECT_EQ(PakFSeek(h, c.offset, c.origin), 0);
    EXPECT_EQ(PakFTell(h), c.pos) << c.start << " " << c.offset << " " << c.origin;
  }
  PakFClose(h);
}

TEST_F(PakTest, ReadsCountWholeElements) {
  Add("main.pak", {{"f", "0123456789ABCDEFGHIJ"}});
  PakHandle* h = PakFOpen("f");
  char buf[32] = {};
  PakFSeek(h, 10, SEEK_SET);
  EXPECT_EQ(PakFRead(buf, 4, 8, h), 2u);  // 10 bytes left: two whole elements
  // All ten bytes are copied, including the two of the unfinished third element, and the position
  // moves past them to 20. The returned count alone does not show that.
  EXPECT_EQ(std::string(buf, 10), "ABCDEFGHIJ");
  EXPECT_EQ(PakFTell(h), 20);
  EXPECT_EQ(PakFRead(buf, 4, 1, h), 0u);
  PakFSeek(h, 0, SEEK_SET);
  // An element size of 0 must return 0 without dividing by it, and must not move the position.
  EXPECT_EQ(PakFRead(buf, 0, 5, h), 0u);
  EXPECT_EQ(PakFTell(h), 0);
  EXPECT_EQ(PakFRead(buf, 3, 2, h), 2u);
  EXPECT_EQ(PakFTell(h), 6);
  EXPECT_EQ(PakFRead(buf, 1, SIZE_MAX, h), 14u);  // a huge count does not overflow
  PakFClose(h);
}

TEST_F(PakTest, CharacterReadsAndEndOfFile) {
  Add("main.pak", {{"t", "a\r\nb\r"}, {"cr", "\r\r"}});
  PakHandle* h = PakFOpen("t", "rb");
  // For an archive entry, pushing back only steps the position back by one. The character is
  // returned but not stored, so a later read gives the archive's own byte.
  EXPECT_EQ(PakUnGetC('z', h), 'z');  // at 0 the position stays
  EXPECT_EQ(PakFTell(h), 0);
  std::string got;
  // An int, so that the end mark -1 stays distinct from every character.
  int c;
  while ((c = PakFGetC(h)) != -1) got += static_cast<char>(c);
  EXPECT_EQ(got, "a\nb");  // carriage returns never come out, even with "rb"
  EXPECT_EQ(PakFEof(h), 1);
  PakUnGetC('q', h);
  EXPECT_EQ(PakFGetC(h), -1);  // back onto the stored '\r', which is skipped
  PakFSeek(h, 0, SEEK_SET);
  char all[8] = {};
  EXPECT_EQ(PakFRead(all, 1, 8, h), 5u);
  EXPECT_EQ(std::string(all, 5), "a\r\nb\r");  // whole reads keep every byte
  // The entry is a, CR, LF, b, CR, so position 3 is the "b". After reading it the position is 4 of
  // 5, which is not yet the end although no more characters will come out.
  PakFSeek(h, 3, SEEK_SET);
  EXPECT_EQ(PakFEof(h), 0);
  EXPECT_EQ(PakFGetC(h), 'b');
  EXPECT_EQ(PakFEof(h), 0);  // one '\r' is left
  PakFClose(h);

  h = PakFOpen("cr");
  EXPECT_EQ(PakFGetC(h), -1);  // the end comes before anything but '\r'
  PakFClose(h);
}

// Carriage returns are dropped and the newline is kept. The size includes the terminating zero, so
// a buffer size of 3 takes just "tw" and the next call goes on with "o". A last line without a
// newline is still returned; only the call after it gives null.
TEST_F(PakTest, LineReads) {
  Add("main.pak", {{"lines", "one\r\ntwo\nlast"}});
  PakInterface& pak = *mPak;
  PakHandle* h = pak.FOpen("lines", "r");
  char buf[16];
  ASSERT_NE(pak.FGetS(buf, sizeof buf, h), nullptr);
  EXPECT_STREQ(buf, "one\n");
  ASSERT_NE(pak.FGetS(buf, 3, h), nullptr);
  EXPECT_STREQ(buf, "tw");
  ASSERT_NE(pak.FGetS(buf, sizeof buf, h), nullptr);
  EXPECT_STREQ(buf, "o\n");
  ASSERT_NE(pak.FGetS(buf, sizeof buf, h), nullptr);
  EXPECT_STREQ(buf, "last");
  EXPECT_EQ(pak.FGetS(buf, sizeof buf, h), nullptr);
  pak.FClose(h);
}

// Adding an archive also makes the whole file available under its own path. The null mFP shows
// that it is served by the archive layer and not reopened from disk.
TEST_F(PakTest, TheArchiveItselfIsReadable) {
  Add("main.pak", {{"f", "x"}});
  std::string whole = Testing::ReadFile(mDir / "main.pak");
  PakHandle* h = PakFOpen(mDir / "main.pak");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->mFP, nullptr);
  EXPECT_EQ(ReadAll(h), whole);
  PakFClose(h);
}

TEST_F(PakTest, BadArchivesAreRefusedWhole) {
  Add("good.pak", {{"keep.txt", "kept"}});
  std::string good = PakBytes({{"a.txt", "aaaa"}, {"b.txt", "bbbbbb"}});
  // Works on a copy and overwrites as many bytes as it is given, so the length and all later
  // offsets stay as they were.
  auto patched = [&](size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // Directory: 8-byte header, then flags, length 5, "a.txt", size, time.
  const size_t aSize = 8 + 2 + 5;
  // An entry with a five-letter name takes 2 + 5 + 12 = 19 bytes. Cutting at 8 + 2 * 19 = 46
  // therefore leaves two full entries and no end record, while cutting at 18 stops inside the
  // first entry's size, and 0 entries are counted.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "too short"},
      {"bad magic", patched(0, "PAK!"), "wrong magic"},
      {"newer version", patched(4, std::string("\1\0\0\0", 4)), "unsupported pak version 1"},
      {"no end record", good.substr(0, 8 + 2 * (2 + 5 + 12)), "cut short after 2 entries"},
      {"cut inside an entry", good.substr(0, 8 + 2 + 5 + 3), "cut short after 0 entries"},
      {"data cut off", good.substr(0, good.size() - 1), "'b.txt' (6 bytes at offset"},
      {"size beyond the file", patched(aSize, std::string("\xff\xff\0\0", 4)), "'a.txt' (65535 bytes"},
      {"negative size", patched(aSize, std::string("\xff\xff\xff\xff", 4)), "'a.txt' has a negative size"},
  };
  for (const auto& c : cases) {
    // Each case has its own file name, so the path in the error text can only come from this
    // attempt.
    std::string file = mDir / (std::string(c.what) + ".pak");
    Testing::WriteFile(file, c.bytes);
    EXPECT_FALSE(mPak->AddPakFile(file)) << c.what;
    EXPECT_NE(mPak->GetErrorText().find(c.message), std::string::npos) << c.what << ": " << mPak->GetErrorText();
    EXPECT_NE(mPak->GetErrorText().find(file), std::string::npos) << c.what;
    // Nothing of a refused archive may remain, not even "a.txt" in the cases where only the entry
    // after it is bad.
    EXPECT_EQ(ReadEntry("a.txt"), "<none>") << c.what;
    EXPECT_EQ(ReadEntry(file), c.bytes) << c.what;  // served from disk
  }
  // The archive added before the failures still answers.
  EXPECT_EQ(ReadEntry("keep.txt"), "kept");
  EXPECT_FALSE(mPak->AddPakFile(mDir / "missing.pak"));
  EXPECT_TRUE(mPak->AddPakFile(mDir / "good.pak"));
}

TEST_F(PakTest, SearchListsArchiveThenDisk) {
  Add("main.pak", {{"images\\a.png", "1"}, {"images\\b.jpg", "22"}, {"images\\sub\\c.png", "333"}, {"sounds\\d.png", ""}});
  Testing::ScopedCwd cwd(mDir.Path());
  Testing::WriteFile(mDir / "images/disk.png", "4444");
  // Gives each match as "name:size", in the order found, and an empty list when the first call
  // returns null.
  auto list = [&](const std::string& pattern) {
    std::vector<std::string> names;
    PakFindData fd;
    PakFindHandle* s = mPak->FindFirstFile(pattern, &fd);
    if (!s) return names;
    // The first call has already filled fd, so it is recorded before asking for the next match.
    do names.push_back(std::string(fd.mFileName) + ":" + std::to_string(fd.mFileSizeLow));
    while (mPak->FindNextFile(s, &fd));
    EXPECT_TRUE(mPak->FindClose(s));
    return names;
  };
  // The star also runs across separators, which is how "images\sub\c.png" matches. Only the last
  // part of the name is reported.
  EXPECT_EQ(list("images/*.png"), (std::vector<std::string>{"a.png:1", "c.png:3", "disk.png:4"}));
  std::vector<std::string> all = list("Images\\*");
  // The archive's three names must come first and in order. What the disk adds is only searched
  // for "disk.png", so neither its order nor further names matter.
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3),
            (std::vector<std::string>{"a.png:1", "b.jpg:2", "c.png:3"}));
  EXPECT_NE(std::find(all.begin() + 3, all.end(), "disk.png:4"), all.end());
  EXPECT_TRUE(list("nothing\\*.png").empty());
  // Without a '*' no archive entry matches; the disk has no such file.
  EXPECT_TRUE(list("images\\a.png").empty());
}

TEST_F(PakTest, WholeFilesForTheGraphicsLayer) {
  Add("main.pak", {{"fonts\\big.txt", "Define\r\n"}});
  // The same vector serves all the reads, so the final check also shows that contents from an
  // earlier one do not linger.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadDataFile("fonts/BIG.txt", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Define\r\n");
  EXPECT_FALSE(ReadDataFile("fonts/none.txt", bytes));
  Add("empty.pak", {{"empty.txt", ""}});
  EXPECT_TRUE(ReadDataFile("empty.txt", bytes));  // nothing to read, into no buffer
  EXPECT_TRUE(bytes.empty());
}

// Whole files come with a cap, from the archive as from the disk, and a
// name on disk that is no regular file is refused without waiting: songs,
// pictures and layouts all open through here.
TEST_F(PakTest, WholeFilesAreCappedAndOnlyRegularFilesOpenFromDisk) {
  Add("main.pak", {{"data\\packed.txt", "12345"}});
  Testing::ScopedCwd cwd(mDir.Path());
  Testing::WriteFile(mDir / "data/loose.txt", "123456");
  const struct {
    const char* name;
    size_t cap;
    const char* why;
  } cases[] = {
      {"data/packed.txt", 5, ""},
      {"data/packed.txt", 4, "it is 5 bytes, more than the 4 it may have"},
      {"data/loose.txt", 6, ""},
      {"data/loose.txt", 5, "it is 6 bytes, more than the 5 it may have"},
      {"data/none.txt", 5, "No such file or directory"},
  };
  std::vector<uint8_t> bytes;
  for (const auto& c : cases) {
    // New for each case, because a successful read is expected to leave it empty.
    std::string why;
    // The expression !*c.why is true when the expected reason has no characters, so those cases
    // must succeed and the others must fail.
    EXPECT_EQ(ReadPakFile(c.name, bytes, c.cap, &why), !*c.why) << c.name << " " << c.cap;
    EXPECT_EQ(why, c.why) << c.name;
  }
  using Testing::HostileFile;
  for (HostileFile kind : Testing::kEveryHostileFile) {
    SCOPED_TRACE(Testing::HostileFileName(kind));
    const std::string path = mDir / ("data/hostile" + std::to_string(static_cast<int>(kind)));
    Testing::MakeHostileFile(kind, path);
    PakHandle* h = nullptr;
    EXPECT_TRUE(Testing::ReturnsWithoutWaiting(path, [&] { h = PakFOpen(path, "rb"); }));
    EXPECT_EQ(h, nullptr);
    // Reached only if the check above has failed; it keeps the handle from leaking.
    if (h) PakFClose(h);
    std::string why;
    // Starts as true so that the false expected below can only come from the call.
    bool read = true;
    EXPECT_TRUE(Testing::ReturnsWithoutWaiting(path, [&] { read = ReadPakFile(path, bytes, 1 << 20, &why); }));
    EXPECT_FALSE(read);
    EXPECT_EQ(why, "it is not a regular file");
  }
}

// A second interface may exist beside the first without taking over its place as the one the free
// functions use.
TEST(PakPublication, FirstInterfaceIsPublished) {
  PakInterface* global = GetPakInterface();
  ASSERT_NE(global, nullptr);  // built during static initialisation
  PakInterface second;
  EXPECT_EQ(GetPakInterface(), global);
}

TEST(PakPublication, WithoutInterfaceFilesComeFromDisk) {
  TempDir dir;
  Testing::WriteFile(dir / "Loose.txt", "12345");
  // The published interface is shared by the whole test program, so the old pointer is kept and
  // put back at the end.
  PakInterface* old = ReplacePakInterface(nullptr);
  // The file was written as "Loose.txt"; opening from disk finds it in spite of the different
  // case.
  PakHandle* h = PakFOpen(dir / "loose.txt", "rb");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(PakFSeek(h, 0, SEEK_END), 0);
  EXPECT_EQ(PakFTell(h), 5);
  PakFSeek(h, 1, SEEK_SET);
  EXPECT_EQ(PakFGetC(h), '2');
  EXPECT_EQ(PakUnGetC('9', h), '9');
  // Unlike an archive entry, a disk handle gives back the character pushed in, not the "2" in the
  // file. After it, "345" is left, hence the count of 3 below.
  EXPECT_EQ(PakFGetC(h), '9');
  char buf[8];
  EXPECT_EQ(PakFRead(buf, 1, 8, h), 3u);
  // Compared with 0 and not 1, since C promises only a nonzero value from feof.
  EXPECT_NE(PakFEof(h), 0);
  EXPECT_EQ(PakFClose(h), 0);
  EXPECT_EQ(PakFOpen(dir / "missing", "rb"), nullptr);
  ReplacePakInterface(old);
}

TEST(PakWriter, FolderRoundTrip) {
  TempDir src, out;
  // Holds a carriage return, a newline and a byte above 127, which must all come through
  // unchanged.
  Testing::WriteFile(src / "images/Cone.png", std::string("\x89PNG\r\n\x1a\n", 8));
  Testing::WriteFile(src / "properties/resources.xml", "<ResourceManifest/>");
  Testing::WriteFile(src / "top.txt", "");
  std::vector<PakFile> files;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(CollectPakFolder(src.Path(), files, error)) << error;
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.mName);
  // Names are relative to the folder, use backslashes, keep their case and come in sorted order.
  EXPECT_EQ(names, (std::vector<std::string>{"images\\Cone.png", "properties\\resources.xml", "top.txt"}));
  EXPECT_GT(files[0].mFileTime, 116444736000000000ULL);  // after 1970
  ASSERT_TRUE(BuildPakArchive(files, bytes, error)) << error;

  std::vector<PakDirEntry> dir;
  // Reads the directory back from the built bytes, so times and sizes are checked without going
  // through the interface.
  ASSERT_TRUE(ReadPakDirectory(bytes.data(), bytes.size(), dir, error)) << error;
  ASSERT_EQ(dir.size(), 3u);
  EXPECT_EQ(dir[0].mFileTime, files[0].mFileTime);
  EXPECT_EQ(dir[2].mSize, 0);

  Testing::WriteFile(out / "main.pak", std::string(bytes.begin(), bytes.end()));
  ScopedPak pak;
  ASSERT_TRUE(pak->AddPakFile(out / "main.pak"));
  EXPECT_EQ(ReadEntry("images/cone.png"), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(ReadEntry("PROPERTIES\\resources.XML"), "<ResourceManifest/>");
  EXPECT_EQ(ReadEntry("top.txt"), "");

  // The name's length is stored in one byte, so 256 letters are one too many.
  EXPECT_FALSE(BuildPakArchive({{std::string(256, 'n'), {}, 0}}, bytes, error));
  EXPECT_NE(error.find("1 to 255 bytes"), std::string::npos);
  EXPECT_FALSE(CollectPakFolder(src / "nowhere", files, error));
}

}  // namespace
}  // namespace Plix::pak_interface_test
