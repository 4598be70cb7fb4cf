/*
 * Keeps a tree of keys and typed values in memory, backed by one text file, and offers it through
 * functions shaped like the Win32 registry calls. Those functions check a handle, turn it into a
 * key path and pass that to the current RegistryStore. Each edit runs through Change, which writes
 * the whole file again and puts the old tree back if the write fails; a batch puts off that write
 * until its outermost end. The store's mutex guards the tree and the notices, while the handle set
 * and the default store's name have mutexes of their own. Private helpers such as Save, Find and
 * Tell take no lock, as their callers hold it or are still constructing the store.
 */
#include "framework/platform/Registry.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"

namespace Plix {

// ---------------------------------------------------------------------------
// The file format. One line per key and per value; every byte that could
// break a line or the syntax is escaped as %XX, so any name and any value
// bytes (binary, newlines) survive:
//
//   PlixRegistry 2
//   [SOFTWARE\VARNOK\Zovad%20Uda%20Vodiz]
//   MusicVolume=dword:55
//   RegistryName=sz:Pemi
//   DisplayGUID=binary:00112233445566778899aabbccddeeff
//   Other=hex(7):0a00
//   PlixRegistry end
//
// "[]" is the root; "@" is the value with the empty name; lines starting
// with ";" are comments. The end line, written last, tells a whole file from
// one cut short (by a full disk or a crash of the file system): a file of
// this format without it is damaged. Files written before it existed start
// with "PlixRegistry 1" and are read as they are.

namespace {

const char kHeader[] = "PlixRegistry 2";
const char kHeaderWithoutEnd[] = "PlixRegistry 1";
const char kEndLine[] = "PlixRegistry end";
const char kFileName[] = "registry.txt";

// Leaves bytes outside A to Z alone and does not depend on the locale, so the order of names is
// the same on every machine.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Escaping "[" and ";" keeps a value name from reading as a key line or a comment, and escaping
// "@" keeps a name that is really "@" apart from the empty name. A colon may stay, because Parse
// looks for it only after the "=".
bool NeedsEscape(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || std::strchr("%=@[]\\;", c) != nullptr;
}

std::string Escape(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Taken as unsigned, so that c >> 4 stays within 0 to 15 for bytes of 0x80 and above. A space,
  // 0x20, becomes "%20".
  for (unsigned char c : bytes) {
    if (NeedsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes Escape, and takes hex digits in either case. On false, `out` holds only the part before
// the bad escape.
bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%2" at the very end is refused, not read past.
    int hi = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    int lo = hi >= 0 ? HexDigit(text[i + 2]) : -1;
    if (lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::string ToHex(const std::vector<BYTE>& data) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (BYTE b : data) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// An odd number of digits fails, as half a byte cannot be stored; an empty text is valid and gives
// no bytes.
bool FromHex(const std::string& text, std::vector<BYTE>& out) {
  out.clear();
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<BYTE>(hi * 16 + lo));
  }
  return true;
}

bool ParseUnsigned(const std::string& text, uint64_t limit, uint64_t& value) {
  // Ten digits are enough for any 32-bit number and cannot overflow the 64-bit sum. 4294967296
  // therefore passes the loop and is refused by the limit of 0xFFFFFFFF at the end.
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= limit;
}

// Empty parts are dropped, so leading, trailing and doubled backslashes do not matter, and an
// empty path gives no parts, which means the root.
std::vector<std::string> SplitKeyPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// An empty side adds no backslash, so a path below the root does not start with one.
std::string JoinKeyPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "\\" + b;
}

}  // namespace

namespace {
// Key and value names compare without regard to (ASCII) case.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
  }
};

struct Value {
  std::string name;  // as first written
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};
}  // namespace

// The maps find an entry whatever the case of its name, while `name` holds the spelling that is
// written to the file. A key owns its subkeys, so dropping one drops everything below it.
struct RegistryStore::Key {
  std::string name;
  std::map<std::string, Value, NoCaseLess> values;
  std::map<std::string, std::unique_ptr<Key>, NoCaseLess> subKeys;
};

// Without a path the store lives in memory only: Save reports success and writes nothing.
RegistryStore::RegistryStore() : mRoot(std::make_unique<Key>()) {}

RegistryStore::RegistryStore(const std::string& path) : mPath(path), mRoot(std::make_unique<Key>()) { Load(); }

// Defined here, where Key is a complete type, because the unique_ptr that holds the root needs
// that to delete it.
RegistryStore::~RegistryStore() = default;

// Reads the file and decides whether later saves may replace it. mWritable is cleared wherever a
// save would destroy the only copy of something that could not be read or set aside. This must run
// without mMutex held, as ReadText locks it.
void RegistryStore::Load() {
  // Left by a run killed while it saved: that save is put at the name.
  Fs::FinishKilledSaves(mPath);
  Fs::RemoveStaleTemporaryFiles(mPath);
  // Told at every start after the save that kept it, however that session
  // ended.
  const std::string native = Fs::NativePath(mPath);
  mAsideToTell = Fs::ReadKeptAside(mPath);
  for (const std::string& aside : mAsideToTell)
    Tell("Another version of the settings file " + native + ", found when the game last saved it, is kept as " +
         aside + ". To use it instead, close the game and " + Fs::HowToPutInPlace(mPath) + ".");
  // Before it is read; the bytes read tell the store's own file from
  // another program's at a save.
  mCheck.file = Fs::IdentifyFile(mPath);
  // A missing file is no error: the store starts empty and stays writable.
  if (!Fs::Exists(mPath)) return;
  if (const int64_t size = Fs::FileSize(mPath); Fs::IsFile(mPath) && size > static_cast<int64_t>(kMaxFileBytes)) {
    // No game wrote it: it is moved aside whole, unread, and the settings
    // start from their defaults. Kept as a link, its target moves, beside
    // itself: the link stays for the next save to write through.
    std::string why;
    const std::string file = Fs::FollowLinks(mPath);
    const std::string aside = Fs::FreeBrokenCopyName(file, {}, &why);
    mLoadError = mPath + ": it is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxFileBytes) +
                 " a settings file may have";
    if (!aside.empty() && Fs::RenameFile(file, aside)) {
      // The identity taken above belongs to the file that has just been moved away, so it is
      // forgotten.
      mCheck.file = {};
      mLoadError += "; it was moved to " + aside;
    } else {
      mLoadError += "; it could not be moved aside" + (why.empty() ? "" : " (" + why + ")") + "; settings will not be saved";
      mWritable = false;
    }
    Tell(mLoadError);
    return;
  }
  std::vector<uint8_t> raw;
  if (std::string why; !Fs::ReadWholeFile(mPath, raw, kMaxFileBytes, &why)) {
    mLoadError = mPath + ": cannot be read (" + why + "); settings will not be saved";
    // The file is there but its content is unknown, so no save may write over it.
    mWritable = false;
    Tell(mLoadError);
    return;
  }
  mCheck.bytes = raw;
  mCheck.unchanged = raw;
  std::string text(raw.begin(), raw.end());
  // Even when this fails, the lines that could be read stay in the tree, and the store goes on
  // with them.
  if (ReadText(text)) return;

  // Keep the damaged file for whoever wants to mend it: the next save
  // writes only what could be read.
  std::string copyError;
  const std::string aside = Fs::FreeBrokenCopyName(mPath, {}, &copyError);
  if (!aside.empty() && Fs::WriteCopyAtomic(mPath, aside, text.data(), text.size(), &copyError)) {
    mLoadError += "; the file was copied to " + aside;
  } else {
    mLoadError += "; " + copyError + "; settings will not be saved";
    // With no copy made, the damaged file is the only place that still has the unreadable lines,
    // so it must not be replaced.
    mWritable = false;
  }
  Tell(mLoadError);
}

// The list is swapped out under the lock and the file work is done after it is released, so other
// threads do not wait for the disk. A second call finds the list empty and does nothing.
void RegistryStore::ForgetToldKeptAside() {
  std::vector<std::string> told;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    told.swap(mAsideToTell);
  }
  if (!told.empty()) Fs::ForgetKeptAside(mPath, told);
}

// Reads and clears the flag in one step, so each save that set a version aside is reported by one
// call at most.
bool RegistryStore::TakeKeptAside() {
  std::lock_guard<std::mutex> lock(mMutex);
  return std::exchange(mKeptAside, false);
}

// Takes no lock: Change and EndBatch reach it through Save with mMutex already held, and locking
// again would deadlock.
void RegistryStore::Tell(const std::string& line) {
  TellPlayer(line);
  mNotices.push_back(line);
  mNoticesWaiting.store(true, std::memory_order_release);
}

// The flag and the list are cleared under the same lock, so a notice added by a save on another
// thread falls wholly before or wholly after this call.
std::vector<std::string> RegistryStore::TakeNotices() {
  std::lock_guard<std::mutex> lock(mMutex);
  mNoticesWaiting.store(false, std::memory_order_release);
  return std::exchange(mNotices, {});
}

// Replaces the whole tree, also when parsing fails; what was in it before is not merged.
bool RegistryStore::ReadText(const std::string& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  mRoot = std::make_unique<Key>();
  std::string error;
  bool ok = Parse(text, error);
  mLoadError = ok ? std::string() : (mPath.empty() ? error : mPath + ": " + error);
  return ok;
}

// Fills the tree line by line and tells two kinds of trouble apart. A wrong header, a line cut
// short or text after the end line stops the reading at once; a bad key or value line is only
// skipped, so the good lines after it still load. Either way the result is false, and `error`
// describes the first trouble met.
bool RegistryStore::Parse(const std::string& text, std::string& error) {
  Key* current = mRoot.get();
  bool headerSeen = false;
  bool endPromised = false;  // the file's format ends with kEndLine
  bool endSeen = false;
  int lineNo = 0;
  size_t pos = 0;
  auto fail = [&](const std::string& what) {
    if (error.empty()) error = "line " + std::to_string(lineNo) + ": " + what;
  };
  if (text.empty()) {
    error = "the file is empty";
    return false;
  }
  // The newline of the last line leaves pos at text.size(), so it does not count as one more empty
  // line after the end line.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    const bool lineEnded = end != std::string::npos;
    if (!lineEnded) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (endSeen) {
      fail("text follows the end line");
      return false;
    }
    // What is left of a line cut short is not taken: "dword:5" may have
    // been "dword:50".
    if (endPromised && !lineEnded) {
      fail("the file ends inside this line: it was cut short");
      return false;
    }
    // Accepts files saved by an editor that ends lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;

    if (!headerSeen) {
      // Blank lines and comments may come before the header, as they were skipped above. Only the
      // newer header makes the end line a requirement.
      endPromised = line == kHeader;
      if (!endPromised && line != kHeaderWithoutEnd) {
        fail("not a registry file (it does not start with \"" + std::string(kHeader) + "\")");
        return false;
      }
      headerSeen = true;
      continue;
    }
    if (endPromised && line == kEndLine) {
      endSeen = true;
      continue;
    }

    if (line[0] == '[') {
      if (line.back() != ']') {
        fail("a key line does not end in \"]\"");
        current = nullptr;  // its values have no home
        continue;
      }
      // Each key line gives a full path from the root, so the order of the key lines does not
      // matter.
      current = mRoot.get();
      // The path is split before its parts are unescaped, so a backslash inside a name, written
      // "%5C", does not separate keys.
      for (const std::string& part : SplitKeyPath(line.substr(1, line.size() - 2))) {
        std::string name;
        if (!Unescape(part, name)) {
          fail("bad escape in a key name");
          current = nullptr;
          break;
        }
        auto& slot = current->subKeys[name];
        if (!slot) {
          slot = std::make_unique<Key>();
          slot->name = name;
        }
        current = slot.get();
      }
      continue;
    }

    // The first "=" ends the name, since one inside it is escaped, and the first ":" after that
    // ends the kind. "a:b=sz:c:d" gives the name "a:b", the kind "sz" and the data "c:d".
    size_t eq = line.find('=');
    size_t colon = eq == std::string::npos ? std::string::npos : line.find(':', eq);
    if (colon == std::string::npos) {
      fail("not a key or value line");
      continue;
    }
    if (!current) continue;  // belongs to a key that could not be read
    std::string rawName = line.substr(0, eq);
    std::string kind = line.substr(eq + 1, colon - eq - 1);
    std::string data = line.substr(colon + 1);

    Value v;
    bool ok = rawName == "@" || Unescape(rawName, v.name);
    if (rawName == "@") v.name.clear();
    if (ok && kind == "dword") {
      uint64_t n = 0;
      ok = ParseUnsigned(data, 0xFFFFFFFFu, n);
      v.type = REG_DWORD;
      // Stored low byte first, as Win32 lays out a DWORD: 55 becomes 37 00 00 00 in hex. If the
      // number was bad, these bytes are dropped with the value below.
      for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<BYTE>(n >> (8 * i)));
    } else if (ok && kind == "sz") {
      std::string bytes;
      ok = Unescape(data, bytes);
      v.type = REG_SZ;
      v.data.assign(bytes.begin(), bytes.end());
    } else if (ok && kind == "binary") {
      v.type = REG_BINARY;
      ok = FromHex(data, v.data);
    } else if (ok && kind.size() > 5 && kind.compare(0, 4, "hex(") == 0 && kind.back() == ')') {
      uint64_t type = 0;
      ok = ParseUnsigned(kind.substr(4, kind.size() - 5), 0xFFFFFFFFu, type) && FromHex(data, v.data);
      v.type = static_cast<DWORD>(type);
    } else {
      ok = false;
    }
    if (!ok) {
      fail("bad value \"" + rawName + "\"");
      continue;
    }
    // A later line for the same name, in any case, replaces the earlier one. std::move is only a
    // cast here, so v.name is still whole when it serves as the index.
    current->values[v.name] = std::move(v);
  }
  if (!headerSeen) {
    fail("not a registry file");
    return false;
  }
  if (endPromised && !endSeen) {
    if (error.empty())
      error = "the file ends after line " + std::to_string(lineNo) + " without its end line: it was cut short";
    return false;
  }
  return error.empty();
}

void RegistryStore::SerializeKey(const Key& key, const std::string& path, std::string& out) {
  // A key that has only subkeys gets no line of its own, as their paths bring it back when read.
  // One with neither values nor subkeys needs the line or it would be lost; the root always exists
  // and needs none.
  if (!key.values.empty() || (key.subKeys.empty() && !path.empty())) {
    out += "[" + path + "]\n";
    for (const auto& [_, v] : key.values) {
      out += v.name.empty() ? "@" : Escape(v.name);
      // A REG_DWORD of any other size falls through to the hex form, which keeps its exact bytes;
      // "dword:" always reads back as four.
      if (v.type == REG_DWORD && v.data.size() == 4) {
        // The top byte is widened to unsigned first, because shifting 0x80 or more by 24 would not
        // fit in an int.
        uint32_t n = v.data[0] | v.data[1] << 8 | v.data[2] << 16 | static_cast<uint32_t>(v.data[3]) << 24;
        out += "=dword:" + std::to_string(n);
      } else if (v.type == REG_SZ) {
        out += "=sz:" + Escape(std::string(v.data.begin(), v.data.end()));
      } else if (v.type == REG_BINARY) {
        out += "=binary:" + ToHex(v.data);
      } else {
        out += "=hex(" + std::to_string(v.type) + "):" + ToHex(v.data);
      }
      out += '\n';
    }
  }
  for (const auto& [_, sub] : key.subKeys) SerializeKey(*sub, JoinKeyPath(path, Escape(sub->name)), out);
}

// Takes no lock, so that Save can call it with mMutex held; Serialize is the locking way in.
std::string RegistryStore::Text() const {
  std::string out = std::string(kHeader) + "\n";
  SerializeKey(*mRoot, "", out);
  return out + kEndLine + "\n";
}

std::string RegistryStore::Serialize() {
  std::lock_guard<std::mutex> lock(mMutex);
  return Text();
}

// Writes the whole tree. Called with mMutex held. False means the change did not reach the disk,
// and the caller then puts the old tree back.
bool RegistryStore::Save() {
  if (mPath.empty()) return true;
  if (!mWritable) return false;
  const std::string text = Text();
  // Make the folder first: the store may be the first file in it.
  std::string native = Fs::NativePath(mPath);
  // Starts after the first character, so the "/" of an absolute path is not taken for a folder of
  // its own: "/a/b/registry.txt" makes "/a", then "/a/b".
  for (size_t i = native.find('/', 1); i != std::string::npos; i = native.find('/', i + 1))
    Fs::MakeDirectory(native.substr(0, i));
  std::string error;
  // Counts attempts, so failed writes are included.
  ++mWriteCount;
  if (Fs::WriteFileAtomic(mPath, text.data(), text.size(), &error, &mCheck)) {
    if (mCheck.keptAside.empty()) return true;
    // Saved; another program's version was moved aside, told once.
    const std::string native = Fs::NativePath(mPath);
    // The exchange empties keptAside, or the next successful save would tell of the same file
    // again.
    Tell("Another program changed the settings file " + native +
         ". Your settings are saved; the other version is kept as " + std::exchange(mCheck.keptAside, {}) +
         ". To use it instead, close the game and " + Fs::HowToPutInPlace(mPath) + ".");
    mKeptAside = true;
    return true;
  }
  // Once: every later change fails the same way.
  if (!mSaveFailureTold) {
    mSaveFailureTold = true;
    Tell("The settings could not be saved: " + error);
  }
  return false;
}

// A deep copy: the subkeys are held by unique_ptr, so each level must be copied by hand for the
// backup to share nothing with the live tree.
std::unique_ptr<RegistryStore::Key> RegistryStore::Copy(const Key& key) {
  auto copy = std::make_unique<Key>();
  copy->name = key.name;
  copy->values = key.values;
  for (const auto& [name, sub] : key.subKeys) copy->subKeys[name] = Copy(*sub);
  return copy;
}

// Batches nest. Only the outermost one takes the backup, so a failed save undoes everything since
// the first BeginBatch.
void RegistryStore::BeginBatch() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mBatchDepth++ > 0) return;
  mBatchChanged = false;
  mBatchBackup = mPath.empty() ? nullptr : Copy(*mRoot);
}

bool RegistryStore::EndBatch() {
  std::lock_guard<std::mutex> lock(mMutex);
  // An inner end, or one without a matching begin, saves nothing and reports success.
  if (mBatchDepth == 0 || --mBatchDepth > 0) return true;
  std::unique_ptr<Key> backup = std::move(mBatchBackup);
  // False is the only sign that the batch was lost: the calls inside it had already returned
  // ERROR_SUCCESS when their edits were undone here.
  if (!mBatchChanged || Save()) return true;
  if (backup) mRoot = std::move(backup);
  return false;
}

template <class F>
LONG RegistryStore::Change(F&& change) {
  // Inside a batch the write waits for EndBatch, and so does any write error.
  if (mBatchDepth > 0) {
    bool changed = false;
    LONG result = change(changed);
    mBatchChanged = mBatchChanged || changed;
    return result;
  }
  std::unique_ptr<Key> backup = mPath.empty() ? nullptr : Copy(*mRoot);
  bool changed = false;
  LONG result = change(changed);
  if (result != ERROR_SUCCESS || !changed || Save()) return result;
  // The backup is null only for a store without a path, whose Save always succeeds, so the root is
  // never set to null here.
  mRoot = std::move(backup);
  return ERROR_WRITE_FAULT;
}

// The pointer is good only while mMutex stays held: a deletion or a restored backup frees the
// keys. An empty path gives the root.
RegistryStore::Key* RegistryStore::Find(const std::string& keyPath) {
  Key* key = mRoot.get();
  for (const std::string& part : SplitKeyPath(keyPath)) {
    auto it = key->subKeys.find(part);
    if (it == key->subKeys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

bool RegistryStore::KeyExists(const std::string& keyPath) {
  std::lock_guard<std::mutex> lock(mMutex);
  return Find(keyPath) != nullptr;
}

// Makes every missing key along the path. `created` has meaning only with ERROR_SUCCESS, since a
// failed save takes the new keys away again.
LONG RegistryStore::CreateKey(const std::string& keyPath, bool* created) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (created) *created = false;
  return Change([&](bool& changed) {
    // Once one component is new, so are all after it: "changed" ends up
    // telling whether the last one was created.
    Key* key = mRoot.get();
    for (const std::string& part : SplitKeyPath(keyPath)) {
      auto& slot = key->subKeys[part];
      if (!slot) {
        slot = std::make_unique<Key>();
        slot->name = part;
        changed = true;
      }
      key = slot.get();
    }
    if (created) *created = changed;
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::DeleteKey(const std::string& keyPath) {
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<std::string> parts = SplitKeyPath(keyPath);
  if (parts.empty()) return ERROR_ACCESS_DENIED;  // the root stays
  return Change([&](bool& changed) {
    Key* parent = mRoot.get();
    // Walks to the parent of the last part, because a key is erased from its parent's map.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      auto it = parent->subKeys.find(parts[i]);
      if (it == parent->subKeys.end()) return ERROR_FILE_NOT_FOUND;
      parent = it->second.get();
    }
    auto it = parent->subKeys.find(parts.back());
    if (it == parent->subKeys.end()) return ERROR_FILE_NOT_FOUND;
    // A key with subkeys is refused, as the Win32 call does; they must be deleted first, from the
    // bottom up. Its values go with it.
    if (!it->second->subKeys.empty()) return ERROR_ACCESS_DENIED;
    parent->subKeys.erase(it);
    changed = true;
    return ERROR_SUCCESS;
  });
}

// `length` gives the buffer's size on the way in and the value's size on the way out. With a null
// `data` only type and size are reported, so a caller can ask first and allocate after. For a
// value of 16 bytes and a buffer of 8, nothing is copied, the length becomes 16 and the result is
// ERROR_MORE_DATA.
LONG RegistryStore::QueryValue(const std::string& keyPath, const std::string& name, DWORD* type, BYTE* data,
                               DWORD* length) {
  std::lock_guard<std::mutex> lock(mMutex);
  Key* key = Find(keyPath);
  if (!key) return ERROR_FILE_NOT_FOUND;
  auto it = key->values.find(name);
  if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& v = it->second;
  if (data && !length) return ERROR_INVALID_PARAMETER;
  if (type) *type = v.type;
  auto size = static_cast<DWORD>(v.data.size());
  if (data) {
    if (*length < size) {
      *length = size;
      return ERROR_MORE_DATA;
    }
    std::copy(v.data.begin(), v.data.end(), data);
  }
  if (length) *length = size;
  return ERROR_SUCCESS;
}

// The key must exist already; only the value is made when missing. A length of 0 stores an empty
// value, with or without a data pointer.
LONG RegistryStore::SetValue(const std::string& keyPath, const std::string& name, DWORD type, const BYTE* data,
                             DWORD length) {
  if (!data && length > 0) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(mMutex);
  return Change([&](bool& changed) {
    Key* key = Find(keyPath);
    if (!key) return ERROR_FILE_NOT_FOUND;
    Value v;
    v.type = type;
    if (length > 0) v.data.assign(data, data + length);
    auto it = key->values.find(name);
    if (it != key->values.end()) {
      v.name = it->second.name;  // keeps the case it was first written with
      // Setting what is there already leaves `changed` false, which spares a write of the whole
      // file.
      if (it->second.type == v.type && it->second.data == v.data) return ERROR_SUCCESS;
      it->second = std::move(v);
    } else {
      v.name = name;
      key->values.emplace(name, std::move(v));
    }
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::DeleteValue(const std::string& keyPath, const std::string& name) {
  std::lock_guard<std::mutex> lock(mMutex);
  return Change([&](bool& changed) {
    Key* key = Find(keyPath);
    if (!key) return ERROR_FILE_NOT_FOUND;
    if (key->values.erase(name) == 0) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

// ---------------------------------------------------------------------------
// The current store.

namespace {
// Null means that the default store is in use.
std::atomic<RegistryStore*> gStore{nullptr};

struct DefaultName {
  std::mutex mutex;
  std::string company = "VARNOK";
  std::string product = "Zovad Uda Vodiz";
  bool opened = false;
};

// Made at first use, so it can be called while other static objects are still being constructed.
DefaultName& TheDefaultName() {
  static DefaultName name;
  return name;
}

// Opened at the first call. The lambda marks the name as used under its mutex, so it cannot change
// once the path is built, and lets go of the mutex before the store loads its file.
RegistryStore& DefaultStore() {
  static RegistryStore store([] {
    DefaultName& name = TheDefaultName();
    std::lock_guard<std::mutex> lock(name.mutex);
    name.opened = true;
    return Fs::UserConfigFolder(name.company, name.product) + kFileName;
  }());
  return store;
}
}  // namespace

// Takes effect only before the default store is opened. After that it changes nothing, and returns
// true only if the names asked for are those already in use.
bool NameDefaultRegistryStore(const std::string& company, const std::string& product) {
  DefaultName& name = TheDefaultName();
  std::lock_guard<std::mutex> lock(name.mutex);
  if (name.opened) return name.company == company && name.product == product;
  name.company = company;
  name.product = product;
  return true;
}

RegistryStore& GetRegistryStore() {
  RegistryStore* store = gStore.load(std::memory_order_acquire);
  return store ? *store : DefaultStore();
}

// Returns the store set before, null for the default one, so that a caller can put it back.
// Ownership stays with the caller: a store must outlive its time as the current one.
RegistryStore* SetRegistryStore(RegistryStore* store) { return gStore.exchange(store, std::memory_order_acq_rel); }

// Works out the default path without opening the store, so asking for it loads no file and leaves
// the name free to be changed.
std::string RegistryStorePath() {
  if (RegistryStore* store = gStore.load(std::memory_order_acquire)) return store->Path();
  DefaultName& name = TheDefaultName();
  std::lock_guard<std::mutex> lock(name.mutex);
  return Fs::UserConfigFolder(name.company, name.product) + kFileName;
}

// ---------------------------------------------------------------------------
// The Win32 functions.

struct RegKey {
  bool local = false;  // HKEY_LOCAL_MACHINE: no store behind it
  std::string path;
  REGSAM access = KEY_ALL_ACCESS;
};

namespace {
// Its empty path is the root of the store. Both predefined keys are static objects, never in
// gHandles and never deleted.
RegKey gCurrentUser;
RegKey gLocalMachine{true, {}, KEY_READ};

// Open handles, so that a stale or doubly closed one is refused instead of
// touched.
std::mutex gHandleMutex;
std::set<const RegKey*> gHandles;

// Compares the pointer without following it, so a handle that was closed can be passed in.
bool ValidHandle(HKEY key) {
  if (key == &gCurrentUser || key == &gLocalMachine) return true;
  std::lock_guard<std::mutex> lock(gHandleMutex);
  return gHandles.count(key) != 0;
}

HKEY NewHandle(bool local, const std::string& path, REGSAM access) {
  auto* key = new RegKey{local, path, access};
  std::lock_guard<std::mutex> lock(gHandleMutex);
  gHandles.insert(key);
  return key;
}

// Value calls on a handle whose key has since been deleted.
LONG CheckKey(HKEY key, REGSAM need) {
  // The order matters: the handle must be known to be open before its fields are read. All bits of
  // `need` must be in the access it was opened with.
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  if (key->local) return ERROR_FILE_NOT_FOUND;
  if ((key->access & need) != need) return ERROR_ACCESS_DENIED;
  if (!GetRegistryStore().KeyExists(key->path)) return ERROR_KEY_DELETED;
  return ERROR_SUCCESS;
}
}  // namespace

const HKEY HKEY_CURRENT_USER = &gCurrentUser;
const HKEY HKEY_LOCAL_MACHINE = &gLocalMachine;

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM access, HKEY* result) {
  // The result is cleared before the other checks, so a caller never finds an old handle there
  // after a failure.
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  if (key->local) return ERROR_FILE_NOT_FOUND;
  // A null or empty subKey opens the same key again, as a second handle that must be closed on its
  // own.
  std::string path = JoinKeyPath(key->path, subKey ? subKey : "");
  if (!GetRegistryStore().KeyExists(path)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(false, path, access);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD, const char*, DWORD, REGSAM access, void*, HKEY* result,
                     DWORD* disposition) {
  if (!result || !subKey) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  // Creating under the local machine key is denied, while opening there reports that nothing is
  // found.
  if (key->local) return ERROR_ACCESS_DENIED;
  std::string path = JoinKeyPath(key->path, subKey);
  bool created = false;
  LONG r = GetRegistryStore().CreateKey(path, &created);
  // Leaves before a handle is made, so a key that could not be saved gives the caller nothing to
  // close.
  if (r != ERROR_SUCCESS) return r;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(false, path, access);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* length) {
  LONG r = CheckKey(key, KEY_QUERY_VALUE);
  if (r != ERROR_SUCCESS) return r;
  // A null value name stands for the empty one, the "@" of the file.
  return GetRegistryStore().QueryValue(key->path, valueName ? valueName : "", type, data, length);
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD length) {
  LONG r = CheckKey(key, KEY_SET_VALUE);
  if (r != ERROR_SUCCESS) return r;
  return GetRegistryStore().SetValue(key->path, valueName ? valueName : "", type, data, length);
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
  LONG r = CheckKey(key, KEY_SET_VALUE);
  if (r != ERROR_SUCCESS) return r;
  return GetRegistryStore().DeleteValue(key->path, valueName ? valueName : "");
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  if (key->local) return ERROR_ACCESS_DENIED;
  // An empty subKey on HKEY_CURRENT_USER names the root, which the store refuses to delete.
  return GetRegistryStore().DeleteKey(JoinKeyPath(key->path, subKey));
}

LONG RegCloseKey(HKEY key) {
  // Closing a predefined key succeeds and does nothing, as it is not on the heap.
  if (key == &gCurrentUser || key == &gLocalMachine) return ERROR_SUCCESS;
  {
    std::lock_guard<std::mutex> lock(gHandleMutex);
    // Only the call that takes the handle out of the set goes on to delete it, so of two threads
    // closing the same one, the second gets ERROR_INVALID_HANDLE.
    if (gHandles.erase(key) == 0) return ERROR_INVALID_HANDLE;
  }
  delete key;
  return ERROR_SUCCESS;
}

}  // namespace Plix
