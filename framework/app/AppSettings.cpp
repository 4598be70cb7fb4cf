// Registry settings under the application's key, and the few files the game
// writes and checks. Every operation whose answer comes from outside goes
// through one operation here, where a demo records or replays it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "framework/app/PlixAppBase.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/platform/Registry.h"
#include "framework/resources/PakInterface.h"
#include "framework/util/Utilities.h"

namespace Plix {

bool PlixAppBase::RegistryKeyPath(const std::string& valueName, std::string& path, std::string& name) {
  if (mRegKeyPath.empty()) return false;
  path = "SOFTWARE\\" + mRegKeyPath;
  const size_t slash = valueName.rfind('\\');
  if (slash == std::string::npos) {
    name = valueName;
  } else {
    path += "\\" + valueName.substr(0, slash);
    name = valueName.substr(slash + 1);
  }
  return true;
}

bool PlixAppBase::WriteRegistryValue(const std::string& valueName, DWORD type, const uint8_t* data, DWORD length) {
  if (mRegKeyPath.empty()) return false;
  bool answer = false;
  if (ReplayDemoFlag(DEMO_REGISTRY_WRITE, true, answer)) return answer;
  const bool ok = KeepsTheLock() && StoreRegistryValue(valueName, type, data, length);
  RecordDemoFlag(DEMO_REGISTRY_WRITE, ok);
  return ok;
}

bool PlixAppBase::StoreRegistryValue(const std::string& valueName, DWORD type, const uint8_t* data, DWORD length) {
  std::string path, name;
  if (!RegistryKeyPath(valueName, path, name)) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS &&
      RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, "Key", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    mSettingsWriteFailed = true;
    return false;
  }
  // A value that could not be stored is reported as such.
  const LONG result = RegSetValueExA(key, name.c_str(), 0, type, data, length);
  RegCloseKey(key);
  if (result == ERROR_WRITE_FAULT) mSettingsWriteFailed = true;
  return result == ERROR_SUCCESS;
}

bool PlixAppBase::WriteRegistryString(const std::string& valueName, const std::string& value) {
  return WriteRegistryValue(valueName, REG_SZ, reinterpret_cast<const uint8_t*>(value.data()),
                            static_cast<DWORD>(value.size()));
}

bool PlixAppBase::WriteRegistryStringUnrecorded(const std::string& valueName, const std::string& value) {
  return StoreRegistryValue(valueName, REG_SZ, reinterpret_cast<const uint8_t*>(value.data()),
                            static_cast<DWORD>(value.size()));
}

bool PlixAppBase::WriteRegistryInteger(const std::string& valueName, int32_t value) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  return WriteRegistryValue(valueName, REG_DWORD, bytes, 4);
}

bool PlixAppBase::WriteRegistryBoolean(const std::string& valueName, bool value) {
  return WriteRegistryInteger(valueName, value ? 1 : 0);
}

bool PlixAppBase::ReadRegistryValue(const std::string& valueName, DWORD* type, uint8_t* data, DWORD* length) {
  if (mRegKeyPath.empty()) return false;
  bool answer = false;
  if (ReplayRegistryRead(type, data, length, answer)) return answer;
  const bool ok = QueryRegistryValue(valueName, type, data, length);
  RecordRegistryRead(ok, type ? *type : REG_NONE, data, length ? *length : 0);
  return ok;
}

bool PlixAppBase::QueryRegistryValue(const std::string& valueName, DWORD* type, uint8_t* data, DWORD* length) {
  std::string path, name;
  if (!RegistryKeyPath(valueName, path, name)) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const LONG result = RegQueryValueExA(key, name.c_str(), nullptr, type, data, length);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool PlixAppBase::ReadRegistryString(const std::string& valueName, std::string& value) {
  char text[1024] = {};
  DWORD type = REG_NONE, length = 1023;
  if (!ReadRegistryValue(valueName, &type, reinterpret_cast<uint8_t*>(text), &length) || type != REG_SZ) return false;
  text[std::min<DWORD>(length, 1023)] = 0;
  value = text;
  return true;
}

namespace {
// A REG_DWORD's four bytes, lowest first.
int32_t DwordValue(const uint8_t (&bytes)[4]) {
  return static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}
}  // namespace

bool PlixAppBase::ReadRegistryInteger(const std::string& valueName, int32_t& value) {
  uint8_t bytes[4] = {};
  DWORD type = REG_NONE, length = 4;
  if (!ReadRegistryValue(valueName, &type, bytes, &length) || type != REG_DWORD) return false;
  value = DwordValue(bytes);
  return true;
}

bool PlixAppBase::ReadRegistryBoolean(const std::string& valueName, bool& value) {
  int32_t v = 0;
  if (!ReadRegistryInteger(valueName, v)) return false;
  value = v != 0;
  return true;
}

void PlixAppBase::DeleteRegistryValue(const std::wstring& valueName) {
  // Not recorded: a replay must not change the player's registry.
  if (mDemoPlaying) return;
  std::string path, name;
  if (!RegistryKeyPath(WStringToString(valueName), path, name)) return;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, name.c_str());
  RegCloseKey(key);
}

namespace {
// A volume of 0.0 to 1.0 as the whole percent nearest to it: what is read
// back and saved unchanged stays the same value.
int32_t VolumePercent(double volume) { return static_cast<int32_t>(std::lround(volume * 100.0)); }

// Every stored setting, in the order they are read: its key, the values the
// game writes (any other read leaves the setting at its default), what is
// saved and what a value read sets.
struct StoredSetting {
  const char* key;
  int32_t lowest;
  int32_t highest;
  int32_t (*saved)(const PlixAppBase& app);
  void (*load)(PlixAppBase& app, int32_t value);
};

const StoredSetting kStoredSettings[] = {
    {"MusicVolume", 0, 100, [](const PlixAppBase& a) { return VolumePercent(a.mMusicVolume); },
     [](PlixAppBase& a, int32_t v) { a.mMusicVolume = v / 100.0; }},
    {"SfxVolume", 0, 100, [](const PlixAppBase& a) { return VolumePercent(a.mSfxVolume); },
     [](PlixAppBase& a, int32_t v) { a.mSfxVolume = v / 100.0; }},
    // The player's own mute, never a depth of its own.
    {"Muted", 0, 1, [](const PlixAppBase& a) { return a.mMuteDepth - a.mFocusMuteCount > 0 ? 1 : 0; },
     [](PlixAppBase& a, int32_t v) { a.mMuteDepth = v; }},
    {"ScreenMode", 0, 1, [](const PlixAppBase& a) { return a.IsWindowed() ? 0 : 1; },
     [](PlixAppBase& a, int32_t v) { a.SetWindowedMode(v == 0); }},
    // A window position any screen can show; -1 asks for the centre.
    {"PreferredX", -PlixAppBase::kMaxWindowPosition, PlixAppBase::kMaxWindowPosition,
     [](const PlixAppBase& a) { return a.mPreferredX; }, [](PlixAppBase& a, int32_t v) { a.mPreferredX = v; }},
    {"PreferredY", -PlixAppBase::kMaxWindowPosition, PlixAppBase::kMaxWindowPosition,
     [](const PlixAppBase& a) { return a.mPreferredY; }, [](PlixAppBase& a, int32_t v) { a.mPreferredY = v; }},
    {"CustomCursors", 0, 1, [](const PlixAppBase& a) { return a.mCustomCursorsOn ? 1 : 0; },
     [](PlixAppBase& a, int32_t v) { a.EnableCustomCursors(v != 0); }},
    {"WaitForVSync", 0, 1, [](const PlixAppBase& a) { return a.mWaitForVSync ? 1 : 0; },
     [](PlixAppBase& a, int32_t v) { a.mWaitForVSync = v != 0; }},
    // Set while the game runs: still set at the next start, the last run
    // did not shut down.
    {"InProgress", 0, 1, [](const PlixAppBase&) { return 0; },
     [](PlixAppBase& a, int32_t v) { a.mLastRunEndedCleanly = v == 0; }},
};
}  // namespace

void PlixAppBase::SaveSettings() {
  // One write of the settings file for all of them.
  RegistryStore& store = GetRegistryStore();
  store.BeginBatch();
  for (const StoredSetting& s : kStoredSettings) WriteRegistryInteger(s.key, s.saved(*this));
  if (!store.EndBatch()) mSettingsWriteFailed = true;
  // Another program's file moved aside at the close: the window is gone,
  // and the player sees where it went in a box all the same. Nothing is
  // lost: the exit code stays.
  if (store.TakeKeptAside() && mShuttingDown) ShowSettingsNotices(true);
  // The store has told the player why; the exit code says it too, also
  // when the write that failed was an earlier one, undone since.
  if (mSettingsWriteFailed && mExitCode == 0) mExitCode = 1;
}

bool PlixAppBase::ReadSettingInRange(const std::string& valueName, int32_t lowest, int32_t highest, int32_t& value) {
  uint8_t bytes[4] = {};
  DWORD type = REG_NONE, length = 4;
  // A value too long for a number fails the read with the length it needs.
  // Read before a demo starts, though the command line may have asked for
  // one: neither recorded nor answered from a recording.
  if (!QueryRegistryValue(valueName, &type, bytes, &length) && length <= 4) return false;
  std::string wrong;
  if (type != REG_DWORD || length != 4) {
    wrong = "is not a number";
  } else {
    const int32_t read = DwordValue(bytes);
    if (read >= lowest && read <= highest) {
      value = read;
      return true;
    }
    wrong = StrFormat("is %d, not %d to %d", read, lowest, highest);
  }
  // Said once a key: a damaged or hand-edited file costs that one setting.
  if (mSettingsReported.insert(valueName).second)
    TellPlayer(StrFormat("%s: %s %s; the default is used instead.", GetRegistryStore().Path().c_str(),
                         valueName.c_str(), wrong.c_str()));
  return false;
}

void PlixAppBase::ShowSettingsNotices(bool atClose) {
  if ((mShuttingDown && !atClose) || !mMainWindow || mDemoPlaying || mSavingForQuitSignal) return;
  RegistryStore& store = GetRegistryStore();
  if (!store.HasNotices()) return;
  for (const std::string& line : store.TakeNotices()) ShowMessageBox(line, mProductTitle, MB_OK | MB_ICONWARNING);
  // A request to end closes the boxes too: only a loop that goes on knows
  // they were answered.
  mSettingsNoticesShown = true;
}

void PlixAppBase::LoadSettings() {
  mSettingsLoaded = true;
  mRegKeyPath = WStringToString(GetStringProperty("RegistryKey", StringToWString(mRegKeyPath)));
  if (mRegKeyPath.empty()) return;
  // Every value is checked against what SaveSettings writes; one out of
  // range or of another type leaves its setting at the default.
  int32_t value = 0;
  for (const StoredSetting& s : kStoredSettings)
    if (ReadSettingInRange(s.key, s.lowest, s.highest, value)) s.load(*this, value);
}

void PlixAppBase::MarkRunInProgress() {
  if (!mSettingsLoaded || mRegKeyPath.empty() || mScreenSaverMode) return;
  // Before a demo starts, as the settings were read: neither recorded nor
  // answered from a recording.
  const uint8_t one[4] = {1, 0, 0, 0};
  StoreRegistryValue("InProgress", REG_DWORD, one, 4);
}

bool PlixAppBase::WriteBytesToFile(const std::string& fileName, const void* data, size_t length, std::string* error,
                                   const std::string* copyOf) {
  bool answer = false;
  if (ReplayDemoFlag(DEMO_FILE_WRITTEN, true, answer)) {
    mDemoFilesWritten.insert(fileName);
    return answer;
  }
  const std::string folder = GetFileDir(fileName);
  if (!folder.empty()) MkDir(folder);
  // Through a temporary file and a rename: a failed write leaves the old
  // file as it was.
  const bool ok = copyOf ? Fs::WriteCopyAtomic(*copyOf, fileName, data, length, error)
                         : Fs::WriteFileAtomic(fileName, data, length, error);
  RecordDemoFlag(DEMO_FILE_WRITTEN, ok);
  return ok;
}

bool PlixAppBase::WriteBufferToFile(const std::string& fileName, const Buffer& buffer, std::string* error,
                                    const std::string* copyOf) {
  return WriteBytesToFile(fileName, buffer.GetDataPtr(), static_cast<size_t>(buffer.GetDataLen()), error, copyOf);
}

bool PlixAppBase::WriteBufferInBackground(const std::string& fileName, const Buffer& buffer, std::string* error) {
  bool answer = false;
  if (ReplayDemoFlag(DEMO_FILE_WRITTEN, true, answer)) {
    mDemoFilesWritten.insert(fileName);
    return answer;
  }
  // A failure of an earlier write is this one's answer: a recording keeps
  // when the game learnt of it.
  const std::string failure = mFileWriter->TakeFailure();
  const uint8_t* data = buffer.GetDataPtr();
  mFileWriter->Write(fileName, std::vector<uint8_t>(data, data + buffer.GetDataLen()));
  RecordDemoFlag(DEMO_FILE_WRITTEN, failure.empty());
  if (!failure.empty() && error) *error = failure;
  return failure.empty();
}

std::string PlixAppBase::TakeBackgroundWriteFailure() { return mFileWriter->TakeFailure(); }

std::string PlixAppBase::FinishBackgroundWrites() {
  mFileWriter->Wait();
  return mFileWriter->TakeFailure();
}

bool PlixAppBase::ReadBufferFromFile(const std::string& fileName, Buffer& buffer, size_t maxBytes, std::string* why) {
  std::vector<uint8_t> bytes;
  const bool read = ReadPakFile(fileName, bytes, std::min<size_t>(maxBytes, INT32_MAX), why);
  if (!read && mDemoPlaying && mDemoFilesMissing.count(fileName) != 0) ReportDemoNeedsFile(fileName);
  DemoFileRead(fileName, read, bytes);
  if (!read) return false;
  buffer.Clear();
  buffer.SetData(bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

bool PlixAppBase::FileExists(const std::string& fileName) {
  // Whatever is there, even what cannot be read (a folder, a FIFO): the
  // reader then says why.
  auto there = [&] {
    PakHandle* file = PakFOpen(fileName, "rb");
    const bool exists = file != nullptr || Fs::Exists(fileName);
    if (file) PakFClose(file);
    return exists;
  };
  bool answer = false;
  // What the demo holds no answer for (out of step, or after a close)
  // is answered as it is.
  const bool real = mDemoPlaying && there();
  if (ReplayDemoFlag(DEMO_FILE_EXISTS, real, answer)) {
    // Was there when recorded, and not written by the replay: reading it
    // would fail where the recording read it.
    if (answer && !real && mDemoFilesWritten.count(fileName) == 0) mDemoFilesMissing.insert(fileName);
    return answer;
  }
  const bool exists = there();
  RecordDemoFlag(DEMO_FILE_EXISTS, exists);
  return exists;
}

double PlixAppBase::GetLoadingProgress() {
  if (mLoadingHookDone) return 1.0;
  const int32_t total = mResourcesToLoad;
  if (!mLoaderStarted || total == 0) return 0.0;
  const double progress = static_cast<double>(mResourcesLoaded) / total;
  return progress >= 1.0 ? 1.0 : progress;
}

}  // namespace Plix
