#pragma once
// The registry of the original platform, as the framework uses it: keys
// under HKEY_CURRENT_USER, sub-keys written with "\", key and value names
// compared without case, values of type REG_SZ, REG_BINARY and REG_DWORD
// (any other type is kept as raw bytes), Windows result codes. The data
// lives in a RegistryStore: on disk "registry.txt" in the settings folder
// ($XDG_CONFIG_HOME, company, product), rewritten by Fs::WriteFileAtomic on
// every change and ending in an end line, in tests a store in memory.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/platform/Files.h"
#include "framework/platform/WinTypes.h"

namespace Plix {

struct RegKey;
using HKEY = RegKey*;
using REGSAM = DWORD;

// The predefined root; the only one with a store behind it.
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_KEY_DELETED = 1018;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// A tree of keys with typed values. Backed by a file when constructed with
// a path, in memory otherwise. Thread-safe.
class RegistryStore {
public:
  // The most a settings file may have: the game's own is a few hundred
  // bytes.
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  // In memory only (tests).
  RegistryStore();
  // Reads `path` when it exists. A damaged file keeps every value that
  // could be read, is copied aside to `path` + ".broken" (or the first
  // free name after it: Fs::FreeBrokenCopyName) and LoadError() says what
  // was wrong; one larger than kMaxFileBytes is moved aside unread. A file
  // that cannot be read (no regular file) or kept aside is never
  // overwritten (changes then fail with ERROR_WRITE_FAULT).
  explicit RegistryStore(const std::string& path);
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  const std::string& Path() const { return mPath; }
  // Whether a save moved aside another program's file, found at Path()
  // since this store read or saved it (Fs::ReplaceCheck), since the last
  // call. The store has told the player where it is.
  bool TakeKeptAside();
  // Empty when the file was read cleanly (or did not exist).
  const std::string& LoadError() const { return mLoadError; }
  // The lines told to the player (TellPlayer) about the file, a damaged
  // one or a failed save, that are still to be shown on screen, oldest
  // first; taking them empties the list. The file is read before any
  // window exists: the application shows them once it can.
  std::vector<std::string> TakeNotices();
  // The player answered the notices of what an earlier session kept aside:
  // the record forgets them. Until then every start tells them again.
  void ForgetToldKeptAside();
  bool HasNotices() const { return mNoticesWaiting.load(std::memory_order_acquire); }
  // How many times the file was written since the store was opened: a
  // batch of changes is one write.
  int WriteCount() const { return mWriteCount; }

  // Operations on key paths: components separated by "\" (empty ones are
  // skipped), relative to HKEY_CURRENT_USER. Results are Windows codes.
  bool KeyExists(const std::string& keyPath);
  // Creates every missing key along the path; `created` tells whether the
  // last one is new.
  LONG CreateKey(const std::string& keyPath, bool* created);
  // Fails with ERROR_ACCESS_DENIED when the key has sub-keys.
  LONG DeleteKey(const std::string& keyPath);
  // Length in and out as RegQueryValueEx: with no data only the length is
  // reported; a buffer that is too small gives ERROR_MORE_DATA and the
  // needed length.
  LONG QueryValue(const std::string& keyPath, const std::string& name, DWORD* type, BYTE* data, DWORD* length);
  LONG SetValue(const std::string& keyPath, const std::string& name, DWORD type, const BYTE* data, DWORD length);
  LONG DeleteValue(const std::string& keyPath, const std::string& name);

  // Changes between these two are written to the file once, at the end,
  // instead of once each; they succeed in memory meanwhile. When that write
  // fails every change of the batch is undone and EndBatch is false.
  // Batches nest: the outermost one writes.
  void BeginBatch();
  bool EndBatch();

  // The file's text for the current contents (what Save writes).
  std::string Serialize();
  // Replaces the contents with those of a file's text, without touching
  // the disk; false when the text is damaged (LoadError says where), in
  // which case what could be read is kept. A file this store wrote ends
  // with an end line: without it the text was cut short, and what is left
  // of a line cut through is not taken. One written before the end line
  // existed ("PlixRegistry 1") is read as it is.
  bool ReadText(const std::string& text);

private:
  struct Key;

  Key* Find(const std::string& keyPath);
  // Runs a change and writes the file; when writing fails the change is
  // undone and ERROR_WRITE_FAULT returned.
  template <class F>
  LONG Change(F&& change);
  bool Save();
  void Load();
  // TellPlayer, and kept for the screen.
  void Tell(const std::string& line);
  bool Parse(const std::string& text, std::string& error);
  static std::unique_ptr<Key> Copy(const Key& key);
  static void SerializeKey(const Key& key, const std::string& path, std::string& out);
  // The file's text; the caller holds the lock.
  std::string Text() const;

  std::mutex mMutex;
  std::string mPath;
  std::string mLoadError;
  bool mSaveFailureTold = false;
  std::vector<std::string> mNotices;
  // What the record named as the file was read, told but not yet answered.
  std::vector<std::string> mAsideToTell;
  std::atomic<bool> mNoticesWaiting{false};
  int mWriteCount = 0;
  bool mKeptAside = false;
  bool mWritable = true;
  // The file read or last saved at mPath: anything else a save finds there
  // is another program's, moved aside.
  Fs::ReplaceCheck mCheck;
  std::unique_ptr<Key> mRoot;
  int mBatchDepth = 0;
  bool mBatchChanged = false;
  std::unique_ptr<Key> mBatchBackup;  // the contents before the batch
};

// A batch of changes of a store (see BeginBatch) that ends with its scope
// at the latest, whatever leaves it.
class RegistryBatch {
public:
  explicit RegistryBatch(RegistryStore& store) : mStore(&store) { store.BeginBatch(); }
  ~RegistryBatch() { End(); }
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
  // As EndBatch; true once ended.
  bool End() {
    RegistryStore* store = mStore;
    mStore = nullptr;
    return !store || store->EndBatch();
  }

private:
  RegistryStore* mStore;
};

// The store every registry call uses. Until one is set, a file store at
// Fs::UserConfigFolder(company, product) + "registry.txt" is opened on
// first use, named by the program (VARNOK, Zovad Uda Vodiz until then). A
// null argument goes back to that default. Returns the store set before
// (null for the default).
RegistryStore& GetRegistryStore();
RegistryStore* SetRegistryStore(RegistryStore* store);
// The file of the store every registry call uses, without opening the
// default one: a start names it for its lock, and reads it only once it
// holds the lock.
std::string RegistryStorePath();
// Names the default store's folder; false when it was opened under another
// name already (a program names it before its first registry call).
bool NameDefaultRegistryStore(const std::string& company, const std::string& product);

// Installs a store for the lifetime of the guard (tests), then gives back
// the one before it: a guard inside another's scope never leaves the
// player's own file in use.
class ScopedRegistryStore {
public:
  explicit ScopedRegistryStore(RegistryStore& store) : mPrevious(SetRegistryStore(&store)) {}
  ~ScopedRegistryStore() { SetRegistryStore(mPrevious); }
  ScopedRegistryStore(const ScopedRegistryStore&) = delete;
  ScopedRegistryStore& operator=(const ScopedRegistryStore&) = delete;

private:
  RegistryStore* mPrevious;
};

// The Win32 functions, on the current store. Reserved, class, option and
// security arguments are accepted and ignored. A handle remembers its key
// path and access; a handle opened for reading cannot change values.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, const char* keyClass, DWORD options,
                     REGSAM access, void* security, HKEY* result, DWORD* disposition);
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* length);
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD length);
LONG RegDeleteValueA(HKEY key, const char* valueName);
LONG RegDeleteKeyA(HKEY key, const char* subKey);
LONG RegCloseKey(HKEY key);

}  // namespace Plix
