#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/app/Buffer.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/platform/Registry.h"
#include "framework/util/Utilities.h"
#include "tests/app/AppTestSupport.h"

namespace Plix::Testing::settings_test {
namespace {

class SettingsTest : public AppFixture {
protected:
  // A run of the application on the settings file `file`: the settings
  // read, `change` made to them, and the exit's written.
  void RunOn(const std::string& file, const std::function<void(TestApp&)>& change = {}) {
    RegistryStore store(file);
    ScopedRegistryStore scoped(store);
    auto& app = Make();
    app.LoadSettings();
    if (change) change(app);
    app.Shutdown();
    mApp.reset();
  }
};

int32_t StoredInteger(const std::string& path, const std::string& name) {
  DWORD type = 0, length = 4;
  uint8_t bytes[4] = {};
  if (GetRegistryStore().QueryValue(path, name, &type, bytes, &length) != ERROR_SUCCESS || type != REG_DWORD)
    return -12345;
  return static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

TEST_F(SettingsTest, SettingsSurviveARestartInTheRegistryFile) {
  const std::string file = mDir / "config/registry.txt";
  Fs::MakeDirectory(mDir / "config");
  RunOn(file, [](TestApp& app) {
    app.SetMusicVolume(0.555);
    app.SetSfxVolume(0.3);
    app.Mute(false);  // the player's
    app.Mute(true);   // the focus's, not stored
    app.SetWindowedMode(false);
    app.mPreferredX = 120;
    app.mPreferredY = 80;
    app.EnableCustomCursors(true);
    app.mWaitForVSync = true;
  });
  RegistryStore store(file);
  ScopedRegistryStore scoped(store);
  const std::string key = "SOFTWARE\\TestCo\\PlixTest";
  EXPECT_EQ(StoredInteger(key, "MusicVolume"), 56);  // the nearest whole percent
  EXPECT_EQ(StoredInteger(key, "SfxVolume"), 30);
  EXPECT_EQ(StoredInteger(key, "InProgress"), 0);
  auto& app = Make();
  app.LoadSettings();
  app.MarkRunInProgress();
  EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.56);
  EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.3);
  EXPECT_EQ(app.mMuteDepth, 1);
  EXPECT_FALSE(app.IsWindowed());
  EXPECT_EQ(app.mPreferredX, 120);
  EXPECT_EQ(app.mPreferredY, 80);
  EXPECT_TRUE(app.mCustomCursorsOn);
  EXPECT_TRUE(app.mWaitForVSync);
  EXPECT_TRUE(app.mLastRunEndedCleanly);
  // A run in progress is marked until it shuts down cleanly.
  EXPECT_EQ(StoredInteger(key, "InProgress"), 1);
}

TEST_F(SettingsTest, ARunThatDidNotShutDownIsNoticedAtTheNextStart) {
  auto& crashed = Make();
  crashed.LoadSettings();
  crashed.MarkRunInProgress();
  crashed.mSettingsLoaded = false;  // ends as a crash would: nothing saved
  mApp.reset();
  auto& app = Make();
  app.LoadSettings();
  EXPECT_FALSE(app.mLastRunEndedCleanly);
  // In screen-saver mode the mark is not written.
  auto& saver = Make();
  saver.mScreenSaverMode = true;
  GetRegistryStore().DeleteValue("SOFTWARE\\TestCo\\PlixTest", "InProgress");
  saver.LoadSettings();
  saver.MarkRunInProgress();
  EXPECT_EQ(StoredInteger("SOFTWARE\\TestCo\\PlixTest", "InProgress"), -12345);
}

// Every value is checked against what a save writes: one out of range or of
// another type keeps its default, and the player is told once per key, in
// one line naming the file and the key; the other values are still read.
TEST_F(SettingsTest, AValueOutOfRangeKeepsItsDefaultAndIsToldOnce) {
  const struct {
    const char* key;
    int32_t stored;
  } cases[] = {{"MusicVolume", 250},     {"SfxVolume", -1},         {"Muted", 3},
               {"Muted", -1},            {"ScreenMode", 7},         {"PreferredX", INT32_MAX - 3},
               {"PreferredY", INT32_MIN}, {"CustomCursors", 2},      {"WaitForVSync", -5},
               {"InProgress", 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    std::vector<std::string> told;
    std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                    [&](const std::string& line) { told.push_back(line); }};
    auto& app = Make();
    app.SetWindowedMode(true);
    app.mMusicVolume = 0.4;
    app.mSfxVolume = 0.6;
    app.mPreferredX = app.mPreferredY = -1;
    const int muteDepth = app.mMuteDepth;
    const bool cursors = app.mCustomCursorsOn, vsync = app.mWaitForVSync;
    ASSERT_TRUE(app.WriteRegistryInteger(c.key, c.stored));
    app.LoadSettings();
    app.LoadSettings();  // told once only
    sink.reset();
    EXPECT_TRUE(app.IsWindowed());
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.4);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.6);
    EXPECT_EQ(app.mMuteDepth, muteDepth);
    EXPECT_EQ(app.mPreferredX, -1);
    EXPECT_EQ(app.mPreferredY, -1);
    EXPECT_EQ(app.mCustomCursorsOn, cursors);
    EXPECT_EQ(app.mWaitForVSync, vsync);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(c.key), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(GetRegistryStore().Path()), std::string::npos) << told[0];
    GetRegistryStore().DeleteValue("SOFTWARE\\TestCo\\PlixTest", c.key);
    mApp.reset();
  }
}

TEST_F(SettingsTest, AValueOfAnotherTypeKeepsItsDefaultAndIsTold) {
  std::vector<std::string> told;
  std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                  [&](const std::string& line) { told.push_back(line); }};
  auto& app = Make();
  ASSERT_TRUE(app.WriteRegistryString("MusicVolume", "loud"));
  ASSERT_TRUE(app.WriteRegistryInteger("ScreenMode", 0));
  app.SetWindowedMode(false);
  app.mMusicVolume = 0.4;
  app.LoadSettings();
  sink.reset();
  EXPECT_TRUE(app.IsWindowed());  // read on past the bad value
  EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.4);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("MusicVolume is not a number"), std::string::npos) << told[0];
}

// A value longer than any number, of any kind, is told as a short one is:
// never dropped in silence and saved over.
TEST_F(SettingsTest, AValueTooLongForItsKeyIsToldAsAShortOneIs) {
  const struct {
    DWORD type;
    size_t size;
  } cases[] = {{REG_BINARY, 200}, {REG_BINARY, 5}, {REG_SZ, 200}, {REG_DWORD, 8}, {7, 64}, {REG_NONE, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.size));
    std::vector<std::string> told;
    std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                    [&](const std::string& line) { told.push_back(line); }};
    auto& app = Make();
    const std::vector<uint8_t> bytes(c.size, '7');
    ASSERT_TRUE(app.WriteRegistryValue("MusicVolume", c.type, bytes.data(), static_cast<DWORD>(bytes.size())));
    app.mMusicVolume = 0.4;
    app.LoadSettings();
    sink.reset();
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.4);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("MusicVolume is not a number"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(GetRegistryStore().Path()), std::string::npos) << told[0];
    GetRegistryStore().DeleteValue("SOFTWARE\\TestCo\\PlixTest", "MusicVolume");
    mApp.reset();
  }
}

// A start that cannot make sure it is the only game on these settings and
// players' file does not start: the player is told why, and the exit code
// says so.
TEST_F(SettingsTest, AStartThatCannotKeepOutASecondGameIsRefused) {
  // The lock lives in the data folder: here one other users may write in.
  const std::string lockFolder = mDir / "data/TestCo/PlixTest";
  Fs::MakeDirectory(mDir / "data");
  Fs::MakeDirectory(mDir / "data/TestCo");
  ASSERT_TRUE(Fs::MakeDirectory(lockFolder));
  ASSERT_EQ(::chmod(lockFolder.c_str(), 0777), 0);
  Make();
  EXPECT_EQ(InitApp(), 1);
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  const std::string text = WStringToString(mBackend.mBoxes[0].text);
  EXPECT_NE(text.find(lockFolder), std::string::npos) << text;
  EXPECT_NE(text.find("mode 777"), std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::is_empty(lockFolder));
}

// The stored mute flag is the player's own mute: 0 or 1, never a depth; a
// damaged one leaves the game unmuted.
TEST_F(SettingsTest, TheStoredMuteIsThePlayersMuteOnly) {
  const struct {
    int32_t stored, depth;
  } cases[] = {{0, 0}, {1, 1}, {3, 0}, {-1, 0}};
  for (const auto& c : cases) {
    auto& app = Make();
    ASSERT_TRUE(app.WriteRegistryInteger("Muted", c.stored));
    app.LoadSettings();
    EXPECT_EQ(app.mMuteDepth, c.depth) << c.stored;
    app.SaveSettings();
    EXPECT_EQ(StoredInteger("SOFTWARE\\TestCo\\PlixTest", "Muted"), c.depth) << c.stored;
    mApp.reset();
  }
}

// A volume read and saved unchanged is the same whole percent.
TEST_F(SettingsTest, EveryStoredVolumeIsSavedBackUnchanged) {
  for (int32_t stored = 0; stored <= 100; ++stored) {
    auto& app = Make();
    ASSERT_TRUE(app.WriteRegistryInteger("MusicVolume", stored));
    ASSERT_TRUE(app.WriteRegistryInteger("SfxVolume", stored));
    app.LoadSettings();
    app.SaveSettings();
    EXPECT_EQ(StoredInteger("SOFTWARE\\TestCo\\PlixTest", "MusicVolume"), stored);
    EXPECT_EQ(StoredInteger("SOFTWARE\\TestCo\\PlixTest", "SfxVolume"), stored);
    mApp.reset();
  }
}

TEST_F(SettingsTest, ValueNamesWithABackslashGoToASubKey) {
  auto& app = Make();
  ASSERT_TRUE(app.WriteRegistryInteger("Test3D\\RuntimeError", 3));
  EXPECT_EQ(StoredInteger("SOFTWARE\\TestCo\\PlixTest\\Test3D", "RuntimeError"), 3);
  int32_t value = 0;
  ASSERT_TRUE(app.ReadRegistryInteger("Test3D\\RuntimeError", value));
  EXPECT_EQ(value, 3);
  app.DeleteRegistryValue(L"Test3D\\RuntimeError");
  EXPECT_FALSE(app.ReadRegistryInteger("Test3D\\RuntimeError", value));
}

TEST_F(SettingsTest, TypesAndSizesAreChecked) {
  auto& app = Make();
  ASSERT_TRUE(app.WriteRegistryString("Name", "Pemi"));
  ASSERT_TRUE(app.WriteRegistryString("Long", std::string(1024, 'x')));
  ASSERT_TRUE(app.WriteRegistryString("Fits", std::string(1023, 'y')));
  std::string text;
  EXPECT_TRUE(app.ReadRegistryString("Name", text));
  EXPECT_EQ(text, "Pemi");
  EXPECT_FALSE(app.ReadRegistryString("Long", text));
  EXPECT_TRUE(app.ReadRegistryString("Fits", text));
  EXPECT_EQ(text.size(), 1023u);
  int32_t number = 0;
  EXPECT_FALSE(app.ReadRegistryInteger("Name", number));
  EXPECT_FALSE(app.ReadRegistryString("Missing", text));
  ASSERT_TRUE(app.WriteRegistryBoolean("Flag", true));
  bool flag = false;
  EXPECT_TRUE(app.ReadRegistryBoolean("Flag", flag));
  EXPECT_TRUE(flag);
}

TEST_F(SettingsTest, AnEmptyKeyDisablesTheRegistry) {
  auto& app = Make();
  app.SetRegKeyPath("");
  int32_t value = 0;
  EXPECT_FALSE(app.WriteRegistryInteger("MusicVolume", 10));
  EXPECT_FALSE(app.ReadRegistryInteger("MusicVolume", value));
  app.LoadSettings();
  EXPECT_TRUE(app.mSettingsLoaded);
  EXPECT_TRUE(GetRegistryStore().Serialize().find("InProgress") == std::string::npos);
}

TEST_F(SettingsTest, AFailedRegistryWriteIsReportedAsFailed) {
  // The store's folder is a file: nothing can be saved there.
  WriteFile(mDir / "blocked", "x");
  RegistryStore store(mDir / "blocked/registry.txt");
  ScopedRegistryStore scoped(store);
  auto& app = Make();
  EXPECT_FALSE(app.WriteRegistryInteger("MusicVolume", 10));
  int32_t value = 0;
  EXPECT_FALSE(app.ReadRegistryInteger("MusicVolume", value));
}

// The settings written together are one write of the file each: those of
// the start-up (the mark of a run in progress, the 3D test's results) and
// those of the exit.
TEST_F(SettingsTest, TheSettingsOfTheStartAndOfTheExitAreWrittenOnceEach) {
  Fs::MakeDirectory(mDir / "config");
  RegistryStore store(mDir / "config/registry.txt");
  ScopedRegistryStore scoped(store);
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  EXPECT_EQ(store.WriteCount(), 1);
  EXPECT_EQ(StoredInteger("SOFTWARE\\TestCo\\PlixTest", "InProgress"), 1);
  app.Shutdown();
  EXPECT_EQ(store.WriteCount(), 2);
  EXPECT_EQ(StoredInteger("SOFTWARE\\TestCo\\PlixTest", "InProgress"), 0);
  RegistryStore again(mDir / "config/registry.txt");
  EXPECT_EQ(again.Serialize(), store.Serialize());
}

// A settings file that was read but can no longer be written (a full disk,
// here its folder replaced by a file): whichever write failed in the run,
// the exit code says so, even when the exit's own values are those stored.
TEST_F(SettingsTest, ASettingsWriteThatFailedInTheRunMakesTheExitCodeOne) {
  const struct {
    const char* name;
    bool blocked;
    bool screenSaver;  // no mark of a run in progress written at start-up
    bool writeInRun;
    int exitCode;
  } cases[] = {
      {"nothing fails", false, false, true, 0},
      {"the start-up mark fails", true, false, false, 1},
      {"a write in the run fails", true, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir / "config/registry.txt";
    Fs::MakeDirectory(dir / "config");
    RunOn(file);
    RegistryStore store(file);
    ASSERT_TRUE(store.LoadError().empty()) << store.LoadError();
    ScopedRegistryStore scoped(store);
    if (c.blocked) {
      ASSERT_TRUE(Fs::RenameFile(dir / "config", dir / "config.old"));
      WriteFile(dir / "config", "not a folder");
    }
    auto& app = Make();
    app.mScreenSaverMode = c.screenSaver;
    app.LoadSettings();
    app.MarkRunInProgress();
    if (c.writeInRun) {
      EXPECT_EQ(app.WriteRegistryInteger("MusicVolume", 10), !c.blocked);
    }
    app.Shutdown();
    EXPECT_EQ(app.ExitCode(), c.exitCode);
    mApp.reset();
  }
}

// A settings file that cannot be read whole, and a save that fails, are
// shown on screen too, once, in the words of the line on standard error.
// The file is read before the window exists: the box waits for it. A save
// that fails at the exit is told as the players' final save is: on standard
// error, with the exit code 1.
TEST_F(SettingsTest, SettingsProblemsAreShownOnScreenOnce) {
  enum class Fails { kOnReading, kAtStart, kInPlay, kAtExit };
  const struct {
    const char* label;
    std::function<void(const std::string& path)> make;
    Fails fails;
  } cases[] = {
      {"damaged", [](const std::string& p) { WriteFile(p, "not a settings file"); }, Fails::kOnReading},
      {"cut short",
       [](const std::string& p) { WriteFile(p, "PlixRegistry 2\n[SOFTWARE\\TestCo\\PlixTest]\nMusicVolume=dword:5"); },
       Fails::kOnReading},
      {"empty", [](const std::string& p) { WriteFile(p, ""); }, Fails::kOnReading},
      {"larger than the limit",
       [](const std::string& p) { WriteFile(p, std::string(RegistryStore::kMaxFileBytes + 1, ';')); },
       Fails::kOnReading},
      {"a FIFO", [](const std::string& p) { MakeHostileFile(HostileFile::kFifo, p); }, Fails::kOnReading},
      {"/dev/zero", [](const std::string& p) { MakeHostileFile(HostileFile::kZeroDevice, p); }, Fails::kOnReading},
      {"a folder", [](const std::string& p) { MakeHostileFile(HostileFile::kFolder, p); }, Fails::kOnReading},
      {"no folder can hold it", [](const std::string&) {}, Fails::kAtStart},
      {"a save in play fails", [](const std::string&) {}, Fails::kInPlay},
      {"the exit's save fails", [](const std::string&) {}, Fails::kAtExit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string folder = dir / "config";
    // Nothing can be written in a folder that is a file.
    auto block = [&] {
      ASSERT_TRUE(Fs::RenameFile(folder, folder + ".old"));
      WriteFile(folder, "not a folder");
    };
    Fs::MakeDirectory(folder);
    const std::string path = folder + "/registry.txt";
    c.make(path);
    if (c.fails == Fails::kAtStart) block();
    std::vector<std::string> told;
    std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                    [&](const std::string& line) { told.push_back(line); }};
    HWND window = nullptr;
    int exitCode = 0;
    {
      RegistryStore store(path);
      ScopedRegistryStore scoped(store);
      auto& app = Make();
      mBackend.mBoxes.clear();
      ASSERT_EQ(InitApp(), -1);
      window = app.MainWindow();
      if (c.fails == Fails::kInPlay) {
        block();
        EXPECT_FALSE(app.WriteRegistryInteger("MusicVolume", 10));
      }
      RunFor(100);
      if (c.fails == Fails::kAtExit) block();
      app.Shutdown();
      exitCode = app.ExitCode();
      mApp.reset();
    }
    sink.reset();
    ASSERT_EQ(told.size(), 1u);
    if (c.fails == Fails::kOnReading) {
      EXPECT_EQ(told[0].rfind(path + ":", 0), 0u) << told[0];
    } else {
      EXPECT_EQ(told[0].rfind("The settings could not be saved: ", 0), 0u) << told[0];
      EXPECT_EQ(exitCode, 1);
    }
    if (c.fails == Fails::kAtExit) {
      EXPECT_TRUE(mBackend.mBoxes.empty());
      continue;
    }
    ASSERT_EQ(mBackend.mBoxes.size(), 1u);
    EXPECT_EQ(mBackend.mBoxes[0].text, StringToWString(told[0]));
    EXPECT_EQ(mBackend.mBoxes[0].caption, L"PlixTest");
    EXPECT_NE(mBackend.mBoxes[0].owner, nullptr);
    EXPECT_EQ(mBackend.mBoxes[0].owner, window);
  }
}

TEST_F(SettingsTest, FilesAreWrittenWholeOrNotAtAll) {
  auto& app = Make();
  Buffer buffer;
  buffer.WriteString("profile");
  ASSERT_TRUE(app.WriteBufferToFile(mDir / "saves/deep/profdatavx.bin", buffer));
  Buffer back;
  ASSERT_TRUE(app.ReadBufferFromFile(mDir / "saves/deep/profdatavx.bin", back, 1024));
  EXPECT_EQ(back.ReadString(), "profile");
  EXPECT_TRUE(app.FileExists(mDir / "saves/deep/profdatavx.bin"));
  EXPECT_FALSE(app.FileExists(mDir / "saves/none.bin"));
  EXPECT_FALSE(app.ReadBufferFromFile(mDir / "saves/none.bin", back, 1024));
  // A folder opens like a file but cannot be read: no answer of empty data.
  EXPECT_FALSE(app.ReadBufferFromFile(mDir / "saves/deep", back, 1024));

  // A target that cannot be replaced (a folder of that name) fails and
  // leaves what is there.
  Fs::MakeDirectory(mDir / "saves/taken");
  WriteFile(mDir / "saves/taken/inner", "keep");
  EXPECT_FALSE(app.WriteBytesToFile(mDir / "saves/taken", "abc", 3));
  EXPECT_EQ(ReadFile(mDir / "saves/taken/inner"), "keep");
  // No temporary file is left behind beside a good one either.
  ASSERT_TRUE(app.WriteBytesToFile(mDir / "saves/deep/profdatavx.bin", "new", 3));
  EXPECT_EQ(ReadFile(mDir / "saves/deep/profdatavx.bin"), "new");
  EXPECT_EQ(Fs::FindFiles(mDir / "saves/deep/*").size(), 3u);  // ".", ".." and the file
}

TEST_F(SettingsTest, LoadingProgressFollowsTheGamesCounts) {
  auto& app = Make();
  EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 0.0);
  app.mLoaderStarted = true;
  EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 0.0);
  app.mResourcesToLoad = 4;
  app.mResourcesLoaded = 1;
  EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 0.25);
  app.mResourcesLoaded = 5;
  EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 1.0);
  app.mResourcesLoaded = 0;
  app.mLoadingHookDone = true;
  EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 1.0);
  app.mLoaderFinished = true;  // no thread ran: nothing to wait for
}

}  // namespace
}  // namespace Plix::Testing::settings_test
