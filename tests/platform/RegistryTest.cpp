/*
 * Checks a registry kept in a text file, both through the store's own methods and through the
 * Win32 Reg calls that act on the current store. Most of the disk tests follow one path: put a
 * file in a temporary folder, open a store on it, change a value so that the file is saved, then
 * open another store on the same path and compare. Damage shows up in two places, the store's load
 * error and a copy put aside under a new name. What the Reg calls and the default store work on is
 * one current store shared by the process, so those tests swap it with scoped objects that restore
 * it in reverse order.
 */
#include "framework/platform/Registry.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "tests/support/TestSupport.h"

namespace Plix::registry_test {

namespace {

// The spaces matter to the tests that look at the file's text: there each one is written as %20,
// while calls take the name as it stands here.
const char kAppKey[] = "SOFTWARE\\VARNOK\\Zovad Uda Vodiz";

// The length comes from the string, not from a terminator, so zero bytes inside a value are stored
// and none is added at its end.
LONG SetBytes(RegistryStore& s, const std::string& key, const std::string& name, DWORD type, const std::string& bytes) {
  return s.SetValue(key, name, type, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
}

// Stores the number's four bytes as they lie in memory, the same form Dword() builds, so the two
// can be compared directly.
LONG SetDword(RegistryStore& s, const std::string& key, const std::string& name, DWORD v) {
  return s.SetValue(key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
}

// The value's type and bytes, or an empty type on failure.
std::pair<DWORD, std::string> Get(RegistryStore& s, const std::string& key, const std::string& name) {
  // Asks twice: the first call has no buffer and yields only the length, the second fills a string
  // of just that size. A missing key and a missing value give the same result.
  DWORD type = REG_NONE, len = 0;
  if (s.QueryValue(key, name, &type, nullptr, &len) != ERROR_SUCCESS) return {REG_NONE, "<missing>"};
  std::string bytes(len, '\0');
  // len goes in as the room available, so this also checks that the length reported by the first
  // call is enough for the second.
  EXPECT_EQ(s.QueryValue(key, name, &type, reinterpret_cast<BYTE*>(bytes.data()), &len), ERROR_SUCCESS);
  return {type, bytes};
}

// Gives the bytes Get() returns for a number, so a test can write Dword(55) where it expects 55.
std::string Dword(DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

// Values pass through the file because they are read by a second store, opened after the first is
// gone. The cases use names and bytes that clash with the file's own syntax: brackets, equals
// signs, percent signs, line ends and zero bytes.
TEST(Registry, FileStoreSurvivesReopen) {
  Testing::TempDir dir;
  std::string path = dir / "config/VARNOK/Zovad Uda Vodiz/registry.txt";  // folders made on first save
  std::string test3d = std::string(kAppKey) + "\\Test3D";
  // All 256 byte values in order, so an escape or encoding that loses one of them shows up as a
  // difference.
  std::string everyByte;
  for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
  struct Case {
    std::string key, name;
    DWORD type;
    std::string bytes;
  } cases[] = {
      {kAppKey, "MusicVolume", REG_DWORD, Dword(55)},
      {kAppKey, "InProgress", REG_DWORD, Dword(0xFFFFFFFFu)},
      {kAppKey, "Name", REG_SZ, "Pemi %41 = [x]\r\nline two; @"},
      {kAppKey, "Empty", REG_SZ, ""},
      {kAppKey, "", REG_SZ, "the default value"},
      {kAppKey, "Odd name =@[]%\\ \n", REG_BINARY, everyByte},
      {test3d, "DisplayGUID", REG_BINARY, std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16)},
      {test3d, "FailureReason", REG_SZ, std::string("\0", 1)},
      {test3d, "Short", REG_DWORD, "ab"},   // a DWORD of the wrong size stays as it is
      {test3d, "Multi", 7, std::string("a\0b\0\0", 5)},
      {"SOFTWARE\\weird]key [name]", "x", REG_DWORD, Dword(1)},
  };
  {
    RegistryStore store(path);
    // No file exists yet, and that is not an error: a first start must not report damage.
    EXPECT_EQ(store.LoadError(), "");
    for (const auto& c : cases) {
      ASSERT_EQ(store.CreateKey(c.key, nullptr), ERROR_SUCCESS);
      ASSERT_EQ(SetBytes(store, c.key, c.name, c.type, c.bytes), ERROR_SUCCESS) << c.name;
    }
    // A key without values has no value line to imply it, so it must be written on its own account
    // to be found after the reopen.
    ASSERT_EQ(store.CreateKey(std::string(kAppKey) + "\\EmptyKey", nullptr), ERROR_SUCCESS);
  }
  RegistryStore again(path);
  EXPECT_EQ(again.LoadError(), "");
  for (const auto& c : cases) {
    auto [type, bytes] = Get(again, c.key, c.name);
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }
  EXPECT_TRUE(again.KeyExists(std::string(kAppKey) + "\\EmptyKey"));
  // More data after the reopen goes in beside the old.
  ASSERT_EQ(SetDword(again, kAppKey, "SfxVolume", 80), ERROR_SUCCESS);
  // Opened while the store that made the change is still alive, so the new value must have reached
  // the file during the call and not at destruction.
  RegistryStore third(path);
  EXPECT_EQ(Get(third, kAppKey, "SfxVolume").second, Dword(80));
  EXPECT_EQ(Get(third, kAppKey, "MusicVolume").second, Dword(55));
}

// Pins the exact text, so a change of format fails here. The values come out by name and not in
// the order they were set: GUID is set last and stands first. Numbers are decimal, binary data is
// lower-case hex, and a space or line end in a string becomes %20 or %0A.
TEST(Registry, TheFileIsReadableText) {
  RegistryStore store;
  store.CreateKey(kAppKey, nullptr);
  SetDword(store, kAppKey, "MusicVolume", 55);
  SetBytes(store, kAppKey, "Warning", REG_SZ, "slow card\n");
  SetBytes(store, kAppKey, "GUID", REG_BINARY, "\x01\xAB");
  EXPECT_EQ(store.Serialize(),
            "PlixRegistry 2\n"
            "[SOFTWARE\\VARNOK\\Zovad%20Uda%20Vodiz]\n"
            "GUID=binary:01ab\n"
            "MusicVolume=dword:55\n"
            "Warning=sz:slow%20card%0A\n"
            "PlixRegistry end\n");
}

// Follows the Win32 rule that the length is the buffer's size going in and the value's size coming
// out. With 5 bytes stored and room for 4, the call fails but still reports 5, so a caller can
// make a larger buffer and ask again.
TEST(Registry, QueryLengthInAndOut) {
  RegistryStore store;
  store.CreateKey(kAppKey, nullptr);
  // Five bytes: the four characters and a zero, which counts as data here.
  SetBytes(store, kAppKey, "DemoJumpTime", REG_SZ, std::string("1:30\0", 5));
  struct Case {
    const char* name;
    bool withData;
    DWORD lengthIn;
    LONG result;
    DWORD lengthOut;
  } cases[] = {
      {"DemoJumpTime", false, 0, ERROR_SUCCESS, 5},       // length only
      {"DemoJumpTime", true, 4, ERROR_MORE_DATA, 5},      // the needed length comes back
      {"DemoJumpTime", true, 5, ERROR_SUCCESS, 5},
      {"demojumptime", true, 1000, ERROR_SUCCESS, 5},     // names ignore case
      {"Missing", true, 1000, ERROR_FILE_NOT_FOUND, 1000},
  };
  for (const auto& c : cases) {
    BYTE buf[1000];
    // The filler is not zero, so the comparison of the fifth byte, a zero, succeeds only if the
    // call really wrote it.
    std::memset(buf, 0xEE, sizeof buf);
    DWORD type = 0, len = c.lengthIn;
    // The key is spelled in other cases than the one it was created with, so key names are matched
    // without regard to case as value names are.
    EXPECT_EQ(store.QueryValue("software\\varnok\\ZOVAD UDA VODIZ", c.name, &type, c.withData ? buf : nullptr, &len),
              c.result)
        << c.name << " " << c.lengthIn;
    // For the missing value the length stays at the 1000 passed in: that failure must not change
    // it.
    EXPECT_EQ(len, c.lengthOut) << c.name << " " << c.lengthIn;
    if (c.result == ERROR_SUCCESS) {
      EXPECT_EQ(type, REG_SZ);
      if (c.withData) {
        EXPECT_EQ(std::memcmp(buf, "1:30\0", 5), 0);
      }
    }
  }
  BYTE buf[8];
  // A buffer without a length gives the call no way to know how much fits, so it is refused even
  // though the value exists.
  EXPECT_EQ(store.QueryValue(kAppKey, "DemoJumpTime", nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(store.QueryValue("SOFTWARE\\Nobody", "x", nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
}

// The Reg calls take no store, so the scoped object makes the local one current. Results can then
// be checked from both sides: through handles, and by reading the store directly.
TEST(Registry, Win32CallsOnTheCurrentStore) {
  RegistryStore store;
  ScopedRegistryStore scoped(store);
  std::string appKey = kAppKey;
  HKEY key = nullptr;

  // What the settings writer does: open for writing, else create.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (appKey + "\\Test3D").c_str(), 0, KEY_WRITE, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (appKey + "\\Test3D").c_str(), 0, "Key", REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  const char text[] = "CreateDevice: DDERR_SURFACELOST";
  // The size leaves out the terminator, so the stored bytes equal the text exactly when Get()
  // reads them back below.
  EXPECT_EQ(RegSetValueExA(key, "RuntimeError", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text - 1),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);  // closed twice: refused, not touched
  EXPECT_EQ(Get(store, appKey + "\\test3d", "runtimeerror").second, text);

  // Creating a key that exists opens it instead, and the disposition is how the caller learns
  // which of the two happened.
  HKEY again = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (appKey + "\\Test3D").c_str(), 0, "", 0, KEY_ALL_ACCESS, nullptr,
                            &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(again);

  // A key opened for reading reads, and refuses changes.
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &reader), ERROR_SUCCESS);
  HKEY sub = nullptr;
  // Opened relative to another handle, and with a different spelling: the name is joined to the
  // reader's path.
  ASSERT_EQ(RegOpenKeyExA(reader, "TEST3D", 0, KEY_READ, &sub), ERROR_SUCCESS);
  DWORD type = 0, len = 0;
  EXPECT_EQ(RegQueryValueExA(sub, "RuntimeError", nullptr, &type, nullptr, &len), ERROR_SUCCESS);
  // The value was written through a handle closed since, so it belongs to the store and not to the
  // handle.
  EXPECT_EQ(len, sizeof text - 1);
  DWORD one = 1;
  EXPECT_EQ(RegSetValueExA(sub, "Is3D", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(sub, "RuntimeError"), ERROR_ACCESS_DENIED);

  // Keys with sub-keys are not deleted; deleting the sub-key first works, and
  // a handle to a deleted key says so.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, kAppKey), ERROR_ACCESS_DENIED);
  // Succeeds through a handle opened for reading, although the same access refused changes to
  // values above.
  EXPECT_EQ(RegDeleteKeyA(reader, "Test3D"), ERROR_SUCCESS);
  // The handle is still open, so the answer is that its key is gone, which differs from the
  // invalid handle reported after a close.
  EXPECT_EQ(RegQueryValueExA(sub, "RuntimeError", nullptr, &type, nullptr, &len), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyA(reader, "Test3D"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(sub);
  RegCloseKey(reader);

  HKEY writer = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kAppKey, 0, KEY_WRITE, &writer), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(writer, "Is3D", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
  // Removed under another spelling; the next call, with the original one, then finds nothing left.
  EXPECT_EQ(RegDeleteValueA(writer, "IS3D"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(writer, "Is3D"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(writer);

  // The screen saver's look at another branch finds nothing.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // The current user's branch does hold paths under SOFTWARE, so this shows that the two roots are
  // kept apart.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, DamagedFileKeepsWhatCanBeRead) {
  Testing::TempDir dir;
  std::string path = dir / "registry.txt";
  // The first unreadable line is the fourth: header, key, Good, then Bad with text where a number
  // belongs. That is the line the load error must name. The later faults are a broken escape, a
  // key line without its closing bracket and plain garbage; reading goes on past them to the last
  // key.
  std::string damaged =
      "PlixRegistry 1\n"
      "[SOFTWARE\\A]\n"
      "Good=dword:7\n"
      "Bad=dword:notanumber\n"
      "garbage line\n"
      "Text=sz:hello%2\n"
      "[SOFTWARE\\B\n"
      "Lost=dword:1\n"
      "[SOFTWARE\\C]\n"
      "AlsoGood=sz:yes\n";
  Testing::WriteFile(path, damaged);
  // Set before the store opens, because the copy is made while loading and takes its permissions
  // from the file at that moment.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  RegistryStore store(path);
  EXPECT_NE(store.LoadError().find(path), std::string::npos) << store.LoadError();
  EXPECT_NE(store.LoadError().find("line 4"), std::string::npos) << store.LoadError();
  // A private file's copy is private too.
  struct stat copy {};
  ASSERT_EQ(::stat((path + ".broken").c_str(), &copy), 0);
  EXPECT_EQ(copy.st_mode & 07777, 0600u);
  EXPECT_EQ(Get(store, "SOFTWARE\\A", "Good").second, Dword(7));
  EXPECT_EQ(Get(store, "SOFTWARE\\C", "AlsoGood").second, "yes");
  // An unreadable number leaves the value missing, so a caller falls back on its own default
  // instead of seeing a made-up zero.
  EXPECT_EQ(Get(store, "SOFTWARE\\A", "Bad").first, REG_NONE);
  // The damaged file is kept aside, byte for byte, before anything is saved.
  EXPECT_EQ(Testing::ReadFile(path + ".broken"), damaged);
  ASSERT_EQ(SetDword(store, "SOFTWARE\\A", "New", 1), ERROR_SUCCESS);
  // The save after the damage wrote a complete file: it loads without an error and holds both what
  // was rescued and what was added.
  RegistryStore reread(path);
  EXPECT_EQ(reread.LoadError(), "");
  EXPECT_EQ(Get(reread, "SOFTWARE\\A", "Good").second, Dword(7));
  EXPECT_EQ(Get(reread, "SOFTWARE\\C", "AlsoGood").second, "yes");
  EXPECT_EQ(Get(reread, "SOFTWARE\\A", "New").second, Dword(1));
}

TEST(Registry, ForeignFileIsNotOverwrittenUnseen) {
  Testing::TempDir dir;
  std::string path = dir / "registry.txt";
  Testing::WriteFile(path, "\x89PNG something else entirely");
  RegistryStore store(path);
  EXPECT_NE(store.LoadError().find("not a registry file"), std::string::npos) << store.LoadError();
  EXPECT_EQ(Testing::ReadFile(path + ".broken"), "\x89PNG something else entirely");
  // A second damaged file goes beside the first copy.
  Testing::WriteFile(path, "\x89PNG another");
  // The name .broken is taken by the first copy, so this one must go to .broken.2, and the load
  // error names the place really used.
  RegistryStore again(path);
  EXPECT_NE(again.LoadError().find(path + ".broken.2"), std::string::npos) << again.LoadError();
  EXPECT_EQ(Testing::ReadFile(path + ".broken"), "\x89PNG something else entirely");
  EXPECT_EQ(Testing::ReadFile(path + ".broken.2"), "\x89PNG another");
}

// The settings' bytes read at the start tell the store's own file from
// another program's: one only touched, or rewritten with the same bytes,
// is no other program's, and nothing is kept aside for it; another's is.
TEST(Registry, OnlyAnotherProgramsSettingsAreKeptAside) {
  // Each case runs its step after the store has read the file and before its next save, the moment
  // at which another program could change it.
  const struct {
    const char* name;
    bool theirs;
    std::function<void(const std::string& path)> meanwhile;
  } cases[] = {
      {"touched", false,
       [](const std::string& path) { ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0); }},
      {"the same bytes under a new inode", false,
       [](const std::string& path) {
         // Writing a copy and renaming it over the path leaves equal bytes in a different file, so
         // identity alone must not count as a change.
         Testing::WriteFile(path + ".copy", Testing::ReadFile(path));
         ASSERT_EQ(::rename((path + ".copy").c_str(), path.c_str()), 0);
       }},
      {"another program's settings", true,
       [](const std::string& path) {
         std::string other = Testing::ReadFile(path);
         // The length 15 covers the whole line with its line end. The text must be present, or
         // replace would throw; the check made before the store opens ensures that.
         other.replace(other.find("Volume=dword:5\n"), 15, "Volume=dword:6\n");
         Testing::WriteFile(path + ".copy", other);
         ASSERT_EQ(::rename((path + ".copy").c_str(), path.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::TempDir dir;
    const std::string path = dir / "registry.txt";
    {
      RegistryStore first(path);
      ASSERT_EQ(first.CreateKey(kAppKey, nullptr), ERROR_SUCCESS);
      ASSERT_EQ(SetDword(first, kAppKey, "Volume", 5), ERROR_SUCCESS);
    }
    // Guards the third case, which edits this very line.
    ASSERT_NE(Testing::ReadFile(path).find("Volume=dword:5\n"), std::string::npos) << Testing::ReadFile(path);
    RegistryStore store(path);
    c.meanwhile(path);
    ASSERT_EQ(SetDword(store, kAppKey, "Width", 800), ERROR_SUCCESS);
    // The foreign file goes to registry-2.txt, a different name from the .broken copies used for
    // damage.
    EXPECT_EQ(store.TakeKeptAside(), c.theirs);
    EXPECT_EQ(Fs::Exists(dir / "registry-2.txt"), c.theirs);
    // The store's own change is saved in all three cases; what differs is whether the file it
    // replaces is kept.
    EXPECT_NE(Testing::ReadFile(path).find("Width"), std::string::npos);
  }
}

// No copy kept aside is ever replaced: a damaged file takes the first free
// name, and with .broken to .broken.999 all taken it is left as it is and
// nothing is saved over it.
TEST(Registry, NoCopyKeptAsideIsEverReplaced) {
  // The header, the semicolon and the last line end add 17 bytes to the limit, so the file is just
  // over it.
  const std::string large = "PlixRegistry 1\n;" + std::string(RegistryStore::kMaxFileBytes, 'x') + "\n";
  const struct {
    const char* label;
    std::string file;
    int taken;           // .broken, .broken.2, ... already there
    const char* aside;   // where the file goes; null: nowhere
  } cases[] = {
      {"damaged, none taken", "not a settings file", 0, ".broken"},
      {"damaged, the first taken", "not a settings file", 1, ".broken.2"},
      {"damaged, all but the last taken", "not a settings file", 998, ".broken.999"},
      {"damaged, all taken", "not a settings file", 999, nullptr},
      {"too large, all but the last taken", large, 998, ".broken.999"},
      {"too large, all taken", large, 999, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Testing::TempDir dir;
    const std::string path = dir / "registry.txt";
    // Number 1 has no suffix: 1 gives .broken, 2 gives .broken.2 and so on up to .broken.999.
    auto copy = [&](int n) { return path + ".broken" + (n == 1 ? "" : "." + std::to_string(n)); };
    for (int n = 1; n <= c.taken; ++n) Testing::WriteFile(copy(n), "copy " + std::to_string(n));
    Testing::WriteFile(path, c.file);
    RegistryStore store(path);
    // Checked whether or not a free name was left: none of the earlier copies may have changed.
    for (int n = 1; n <= c.taken; ++n) ASSERT_EQ(Testing::ReadFile(copy(n)), "copy " + std::to_string(n)) << n;
    if (c.aside) {
      EXPECT_NE(store.LoadError().find(path + c.aside), std::string::npos) << store.LoadError();
      EXPECT_EQ(Testing::ReadFile(path + c.aside), c.file);
      continue;
    }
    EXPECT_NE(store.LoadError().find("every name for a copy of it, " + path + ".broken to .broken.999, is taken"),
              std::string::npos)
        << store.LoadError();
    EXPECT_NE(store.LoadError().find("settings will not be saved"), std::string::npos) << store.LoadError();
    // The search for a name ends at 999 and does not run on past it.
    EXPECT_FALSE(Fs::Exists(path + ".broken.1000"));
    // With nowhere to put a copy, saving would destroy the file's one remaining version, so the
    // change itself fails.
    EXPECT_EQ(store.CreateKey(kAppKey, nullptr), ERROR_WRITE_FAULT);
    EXPECT_EQ(Testing::ReadFile(path), c.file);
  }
}

namespace {

// The settings of a run, as the store writes them: nine keys of the three
// types the game stores and one of another type.
std::string WrittenSettingsFile(const std::string& path) {
  {
    RegistryStore store(path);
    // Holds back the write until End(), so the file is written once for all these calls.
    RegistryBatch batch(store);
    // EXPECT and not ASSERT throughout: a fatal assertion returns without a value, which a
    // function returning a string cannot do.
    EXPECT_EQ(store.CreateKey(kAppKey, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(store, kAppKey, "MusicVolume", 50), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(store, kAppKey, "SfxVolume", 75), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(store, kAppKey, "ScreenMode", 1), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(store, kAppKey, "PreferredX", 1200), ERROR_SUCCESS);
    EXPECT_EQ(SetBytes(store, kAppKey, "Name", REG_SZ, "Pemi %; [x]"), ERROR_SUCCESS);
    EXPECT_EQ(SetBytes(store, kAppKey, "", REG_SZ, "default"), ERROR_SUCCESS);
    const std::string test3d = std::string(kAppKey) + "\\Test3D";
    EXPECT_EQ(store.CreateKey(test3d, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(SetBytes(store, test3d, "DisplayGUID", REG_BINARY, std::string("\x00\x11\x22\x33\xAA\xBB", 6)), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(store, test3d, "RuntimeError", 3), ERROR_SUCCESS);
    EXPECT_EQ(SetBytes(store, test3d, "Multi", 7, std::string("a\0b\0\0", 5)), ERROR_SUCCESS);
    EXPECT_TRUE(batch.End());
  }
  return Testing::ReadFile(path);
}

// Every value of `part` is the one `whole` holds: nothing half read.
void ExpectOnlyWholeValues(RegistryStore& part, RegistryStore& whole) {
  const std::string test3d = std::string(kAppKey) + "\\Test3D";
  const std::pair<std::string, std::string> values[] = {
      {kAppKey, "MusicVolume"}, {kAppKey, "SfxVolume"},     {kAppKey, "ScreenMode"},
      {kAppKey, "PreferredX"},  {kAppKey, "Name"},          {kAppKey, ""},
      {test3d, "DisplayGUID"},  {test3d, "RuntimeError"},   {test3d, "Multi"},
  };
  for (const auto& [key, name] : values) {
    const auto read = Get(part, key, name);
    // A value lost to the cut is acceptable. One that is present must match in type and bytes, so
    // a number cut from 50 to 5 would fail here.
    if (read.first != REG_NONE) {
      EXPECT_EQ(read, Get(whole, key, name)) << name;
    }
  }
}

}  // namespace

// A file cut short anywhere, even at a line's end, is told from a whole
// one: the store writes an end line last.
TEST(Registry, ASettingsFileCutAnywhereIsDamaged) {
  Testing::TempDir dir;
  const std::string file = WrittenSettingsFile(dir / "registry.txt");
  RegistryStore whole;
  // Shows first that the uncut text is accepted, so the failures below come from the cuts.
  ASSERT_TRUE(whole.ReadText(file)) << whole.LoadError();
  EXPECT_EQ(Get(whole, kAppKey, "MusicVolume").second, Dword(50));
  // Runs from the empty text to the one lacking just its last byte, so even a complete end line
  // without its line end counts as cut.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    // Shows up to 20 characters before the cut: at 50 those from 30 to 49, at 5 the first five.
    SCOPED_TRACE("cut at " + std::to_string(cut) + ": ..." + file.substr(cut > 20 ? cut - 20 : 0, std::min<size_t>(cut, 20)));
    RegistryStore part;
    EXPECT_FALSE(part.ReadText(file.substr(0, cut)));
    EXPECT_FALSE(part.LoadError().empty());
    ExpectOnlyWholeValues(part, whole);
  }
}

// On disk a cut file is a damaged one: kept aside, the player told, only
// what was whole taken; the next save writes a whole file.
TEST(Registry, ACutSettingsFileIsKeptAsideAndTold) {
  Testing::TempDir dir;
  const std::string path = dir / "registry.txt";
  const std::string file = WrittenSettingsFile(path);
  // Cuts right after the given text, keeping the text itself.
  auto after = [&](const std::string& text) { return file.substr(0, file.find(text) + text.size()); };
  const struct {
    const char* label;
    std::string cut;
    const char* why;
  } cases[] = {
      {"inside a number", after("MusicVolume=dword:5"), "it was cut short"},
      {"at a line's end", after("MusicVolume=dword:50\n"), "without its end line: it was cut short"},
      {"before the end line", file.substr(0, file.rfind("PlixRegistry end")), "without its end line"},
      {"inside binary data", after("DisplayGUID=binary:0011"), "it was cut short"},
      {"inside a string", after("Name=sz:Pemi"), "it was cut short"},
      {"inside the end line", after("PlixRegistry e"), "it was cut short"},
      {"empty", "", "the file is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Testing::TempDir here;
    const std::string cutPath = here / "registry.txt";
    Testing::WriteFile(cutPath, c.cut);
    std::vector<std::string> told;
    // Held in an optional so that reset() can end the capture right after the store is opened; the
    // list then holds what opening it told the player and nothing from the later saves.
    std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                    [&](const std::string& line) { told.push_back(line); }};
    RegistryStore store(cutPath);
    sink.reset();
    EXPECT_NE(store.LoadError().find(c.why), std::string::npos) << store.LoadError();
    EXPECT_NE(store.LoadError().find("the file was copied to " + cutPath + ".broken"), std::string::npos)
        << store.LoadError();
    // Told exactly once, in the same words as the load error.
    EXPECT_EQ(told, std::vector<std::string>{store.LoadError()});
    EXPECT_EQ(Testing::ReadFile(cutPath + ".broken"), c.cut);
    // The first case leaves MusicVolume=dword:5, a well-formed line with the wrong number. It must
    // not be taken, since the value was 50.
    EXPECT_NE(Get(store, kAppKey, "MusicVolume").second, Dword(5));
    ASSERT_EQ(store.CreateKey(kAppKey, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(store, kAppKey, "New", 1), ERROR_SUCCESS);
    RegistryStore again(cutPath);
    EXPECT_EQ(again.LoadError(), "");
  }
}

// A file written before the end line existed has none to miss: it is read
// whole, as before, and the next save writes the current format.
TEST(Registry, AFileOfTheFormatBeforeTheEndLineIsReadWhole) {
  Testing::TempDir dir;
  const std::string path = dir / "registry.txt";
  const std::string old =
      "PlixRegistry 1\n"
      "[SOFTWARE\\VARNOK\\Zovad%20Uda%20Vodiz]\n"
      "InProgress=dword:0\n"
      "MusicVolume=dword:50\n"
      "Name=sz:Pemi%20V\n"
      "[SOFTWARE\\VARNOK\\Zovad%20Uda%20Vodiz\\Test3D]\n"
      "DisplayGUID=binary:0011\n";
  Testing::WriteFile(path, old);
  RegistryStore store(path);
  EXPECT_EQ(store.LoadError(), "");
  EXPECT_FALSE(Fs::Exists(path + ".broken"));
  EXPECT_EQ(Get(store, kAppKey, "MusicVolume").second, Dword(50));
  EXPECT_EQ(Get(store, kAppKey, "Name").second, "Pemi V");
  EXPECT_EQ(Get(store, std::string(kAppKey) + "\\Test3D", "DisplayGUID").second, std::string("\x00\x11", 2));
  ASSERT_EQ(SetDword(store, kAppKey, "InProgress", 1), ERROR_SUCCESS);
  // The change above triggered a save, which replaces the old text: the header is now version 2,
  // and the 17 characters at the end are the end line with its line end.
  const std::string rewritten = Testing::ReadFile(path);
  EXPECT_EQ(rewritten.substr(0, 15), "PlixRegistry 2\n");
  EXPECT_EQ(rewritten.substr(rewritten.size() - 17), "PlixRegistry end\n");
}

TEST(Registry, FailedSaveChangesNothing) {
  Testing::TempDir dir;
  Testing::WriteFile(dir / "blocker", "a file where the folder should be");
  // The parent of this path is a regular file, so the folder cannot be made and no save can
  // succeed.
  RegistryStore store(dir / "blocker/registry.txt");
  EXPECT_EQ(store.CreateKey(kAppKey, nullptr), ERROR_WRITE_FAULT);
  // The key was undone in memory too, so what a caller reads does not run ahead of what is on
  // disk.
  EXPECT_FALSE(store.KeyExists(kAppKey));

  RegistryStore ok(dir / "ok/registry.txt");
  ASSERT_EQ(ok.CreateKey(kAppKey, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(ok, kAppKey, "Keep", 1), ERROR_SUCCESS);
  // Make the folder unusable: the rename of the new file fails.
  std::filesystem::remove_all(dir / "ok");
  Testing::WriteFile(dir / "ok", "now a file");
  EXPECT_EQ(SetDword(ok, kAppKey, "Keep", 2), ERROR_WRITE_FAULT);
  // Back to the last value that was saved, 1, not the 2 that failed.
  EXPECT_EQ(Get(ok, kAppKey, "Keep").second, Dword(1));
}

// Batches nest, and the file is written when the outermost one ends. Changes can be read from
// memory at once, but whether they were saved is known only from that last EndBatch().
TEST(Registry, ABatchWritesTheFileOnceAtItsEnd) {
  Testing::TempDir dir;
  const std::string path = dir / "cfg/registry.txt";
  RegistryStore store(path);
  store.BeginBatch();
  ASSERT_EQ(store.CreateKey(kAppKey, nullptr), ERROR_SUCCESS);
  store.BeginBatch();  // nested: the outer one writes
  for (int i = 0; i < 9; ++i) ASSERT_EQ(SetDword(store, kAppKey, "V" + std::to_string(i), i), ERROR_SUCCESS);
  // Ends the inner batch: it reports success although nothing has been written, as the next check
  // shows.
  EXPECT_TRUE(store.EndBatch());
  EXPECT_FALSE(Fs::Exists(path));
  EXPECT_EQ(Get(store, kAppKey, "V8").second, Dword(8));  // in memory meanwhile
  EXPECT_TRUE(store.EndBatch());
  RegistryStore again(path);
  EXPECT_EQ(Get(again, kAppKey, "V8").second, Dword(8));

  // A batch whose write fails is undone whole.
  std::filesystem::remove_all(dir / "cfg");
  Testing::WriteFile(dir / "cfg", "now a file");
  again.BeginBatch();
  // Succeeds although the folder is gone, because no write is tried inside a batch; the failure
  // comes from EndBatch().
  ASSERT_EQ(SetDword(again, kAppKey, "V0", 100), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(again, kAppKey, "New", 1), ERROR_SUCCESS);
  EXPECT_FALSE(again.EndBatch());
  // Both changes go, the replaced value back to 0 and the new one removed, so a failed batch
  // leaves no part behind.
  EXPECT_EQ(Get(again, kAppKey, "V0").second, Dword(0));
  EXPECT_EQ(Get(again, kAppKey, "New").first, REG_NONE);
}

TEST(Registry, StaleTemporaryFilesOfKilledSavesAreRemovedOnOpening) {
  Testing::TempDir dir;
  const std::string path = dir / "registry.txt";
  // The suffix is a process number. This one is above the largest Linux gives out, so no running
  // process can own the file, while the next one belongs to this test and must stay.
  Testing::WriteFile(path + ".tmp999999999", "half");
  Testing::WriteFile(path + ".tmp" + std::to_string(::getpid()), "being written");
  RegistryStore store(path);
  EXPECT_FALSE(Fs::Exists(path + ".tmp999999999"));
  EXPECT_TRUE(Fs::Exists(path + ".tmp" + std::to_string(::getpid())));
}

// A settings file that is no regular file is refused at once, naming it,
// and never written over.
TEST(Registry, ASettingsFileThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
  using Testing::HostileFile;
  for (HostileFile kind : Testing::kEveryHostileFile) {
    SCOPED_TRACE(Testing::HostileFileName(kind));
    Testing::TempDir dir;
    const std::string path = dir / "registry.txt";
    Testing::MakeHostileFile(kind, path);
    std::unique_ptr<RegistryStore> store;
    // The store is made inside the call, which checks that opening does not block, as opening a
    // pipe without a writer would. The pointer keeps it for the checks after.
    EXPECT_TRUE(Testing::ReturnsWithoutWaiting(path, [&] { store = std::make_unique<RegistryStore>(path); }));
    EXPECT_EQ(store->LoadError(), path + ": cannot be read (it is not a regular file); settings will not be saved");
    bool created = false;
    EXPECT_EQ(store->CreateKey("SOFTWARE\\A", &created), ERROR_WRITE_FAULT);
    // The refused change put no regular file in place of what was there.
    EXPECT_FALSE(Fs::IsFile(path));
  }
}

// Larger than any settings file the game writes: moved aside whole, unread,
// and the settings start again from their defaults.
TEST(Registry, ASettingsFileLargerThanTheLimitIsMovedAsideUnread) {
  Testing::TempDir dir;
  const std::string path = dir / "registry.txt";
  const std::string large = "PlixRegistry 1\n;" + std::string(RegistryStore::kMaxFileBytes, 'x') + "\n";
  Testing::WriteFile(path, large);
  RegistryStore store(path);
  EXPECT_EQ(store.LoadError(), path + ": it is " + std::to_string(large.size()) + " bytes, more than the " +
                                   std::to_string(RegistryStore::kMaxFileBytes) +
                                   " a settings file may have; it was moved to " + path + ".broken");
  EXPECT_EQ(Testing::ReadFile(path + ".broken"), large);
  // The path is free after the move, so saving works again and starts a new file, unlike the case
  // where no name for the old one is left.
  ASSERT_EQ(store.CreateKey(kAppKey, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(store, kAppKey, "V", 7), ERROR_SUCCESS);
  RegistryStore again(path);
  EXPECT_TRUE(again.LoadError().empty());
  EXPECT_EQ(Get(again, kAppKey, "V").second, Dword(7));
}

// A store installed inside another's scope gives that one back when it
// goes, not the player's own file: a test's fixture holds a store for the
// whole test, and the application it ends still writes its settings.
TEST(Registry, AScopedStoreGivesBackTheStoreBeforeIt) {
  RegistryStore outer, inner;
  ScopedRegistryStore outerScope(outer);
  {
    ScopedRegistryStore innerScope(inner);
    // Compared by address: both stores are empty, so their contents could not tell them apart.
    EXPECT_EQ(&GetRegistryStore(), &inner);
  }
  EXPECT_EQ(&GetRegistryStore(), &outer);
}

TEST(Registry, DefaultStoreLivesInTheConfigFolder) {
  // The only test that opens the default store, so the folder set here is
  // the one it takes.
  Testing::TempDir dir;
  // Must be set before the first call that needs the default store, since that is when its path is
  // worked out.
  Testing::ScopedEnv config("XDG_CONFIG_HOME", dir.Path());
  EXPECT_EQ(GetRegistryStore().Path(), dir.Path() + "/VARNOK/Zovad Uda Vodiz/registry.txt");
  RegistryStore memory;
  {
    ScopedRegistryStore scoped(memory);
    EXPECT_EQ(&GetRegistryStore(), &memory);
  }
  // With the scope gone the local store is no longer current, so later calls cannot reach an
  // object about to be destroyed.
  EXPECT_NE(&GetRegistryStore(), &memory);
}

}  // namespace Plix::registry_test
