/*
 * Serves file reads from archives mapped into memory and falls back to ordinary disk files.
 * AddPakFile parses an archive's directory and enters its names in one table under upper-case
 * keys, where a later archive replaces the names of an earlier one until RemovePakFile restores
 * them. FOpen looks a name up there and returns a handle that stands for either a table entry or
 * an open FILE, and the other handle methods branch on that. The free Pak functions go through the
 * interface published in the shared cell, or straight to disk when the cell is empty.
 */
#include "framework/resources/PakInterface.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "framework/graphics/DataFiles.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/platform/MappedFile.h"

// Archive contents are stored with the identity content coding, so reads
// copy the mapped bytes unchanged.

namespace Plix {

namespace {

// The shared cell: the address of the process's interface, or null.
PakInterface* gPakCell = nullptr;

// Changes a to z alone, whatever the locale, so that keys come out the same everywhere.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string StringToUpper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = Upper(c);
  return out;
}

// A null mode counts as empty and is no read mode. Neither is "r+", which therefore goes to disk.
bool IsReadMode(const char* mode) {
  std::string m = StringToUpper(mode ? mode : "");
  return m == "R" || m == "RB" || m == "RT";
}

// Little-endian: the bytes 78 56 34 12 give 0x12345678.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A set mFP marks the handle as a disk file; the interface's handle methods test it first.
PakHandle* NewDiskHandle(const std::string& name, const char* mode) {
  FILE* fp = Fs::OpenFile(name, mode);
  if (!fp) return nullptr;
  auto* h = new PakHandle;
  h->mFP = fp;
  return h;
}

// Points into the mapping, so it holds only while the archive is loaded.
const uint8_t* EntryData(const PakEntry* e) { return e->mArchive->mFile->Data() + e->mStartPos; }

}  // namespace

// The search in progress: first the archive table in key order, then the
// disk listing.
struct PakFindHandle {
  // Goes from false to true once, when the table has no further match.
  bool mOnDisk = false;
  std::vector<Fs::DirEntry> mDiskFiles;
  size_t mDiskNext = 0;
  // Put before a listed name to ask for its size; ends in a separator unless it is empty.
  std::string mDiskFolder;
  // The search resumes behind this key rather than from a stored iterator, which an erased entry
  // would invalidate.
  std::string mLastKey;
  std::string mPattern;
};

// The layout is magic number and version, then records of a flag byte, a length byte, the name, a
// 32-bit size and a 64-bit time, up to a record with the end flag; the contents follow in the same
// order. On false the error is set, and entries may still hold the records read so far, so use
// them only on true.
bool ReadPakDirectory(const uint8_t* data, size_t size, std::vector<PakDirEntry>& entries,
                      std::string& error) {
  entries.clear();
  if (size < 8) {
    error = "too short for a pak header";
    return false;
  }
  if (Le32(data) != kPakMagic) {
    error = "not a pak archive (wrong magic number)";
    return false;
  }
  uint32_t version = Le32(data + 4);
  // Older version numbers are accepted and read in the same way.
  if (version > kPakVersion) {
    error = "unsupported pak version " + std::to_string(version);
    return false;
  }
  size_t pos = 8;
  // 64 bits wide, because the sizes added up may pass what 32 bits hold.
  int64_t offset = 0;
  auto truncated = [&]() {
    error = "directory cut short after " + std::to_string(entries.size()) + " entries";
    return false;
  };
  for (;;) {
    if (pos >= size) return truncated();
    uint8_t flags = data[pos++];
    // The end record is its flag byte alone, so pos now stands at the first byte of the contents.
    if (flags & kPakEndFlag) break;
    if (pos >= size) return truncated();
    size_t nameLen = data[pos++];
    // pos is at most size here, so the subtraction cannot wrap. The 12 bytes are the size and the
    // two halves of the time.
    if (size - pos < nameLen + 12) return truncated();
    PakDirEntry e;
    e.mName.assign(reinterpret_cast<const char*>(data + pos), nameLen);
    pos += nameLen;
    e.mSize = static_cast<int32_t>(Le32(data + pos));
    e.mFileTime = Le32(data + pos + 4) | static_cast<uint64_t>(Le32(data + pos + 8)) << 32;
    pos += 12;
    if (e.mSize < 0) {
      error = "entry '" + e.mName + "' has a negative size";
      return false;
    }
    // Relative to the contents for now, as their start is known only after the last record. An
    // offset capped here is refused below, where the directory's length pushes it past INT32_MAX.
    e.mStartPos = static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX));
    offset += e.mSize;
    entries.push_back(std::move(e));
  }
  // The data starts right after the end record.
  for (PakDirEntry& e : entries) {
    // With a directory of 60 bytes and entries of 100 and 50 bytes, the starts become 60 and 160,
    // and the archive must hold at least 210 bytes.
    int64_t start = static_cast<int64_t>(pos) + e.mStartPos;
    if (start + e.mSize > static_cast<int64_t>(size) || start > INT32_MAX) {
      error = "entry '" + e.mName + "' (" + std::to_string(e.mSize) + " bytes at offset " +
              std::to_string(start) + ") lies beyond the end of the archive (" + std::to_string(size) +
              " bytes)";
      entries.clear();
      return false;
    }
    e.mStartPos = static_cast<int32_t>(start);
  }
  return true;
}

// Builds the table key: upper case, single backslashes, relative to the current directory. In
// C:/Game, "C:/Game/images//a.png" becomes "IMAGES\A.PNG".
std::string NormalizePakPath(const std::string& name) {
  size_t from = 0;
  if (!name.empty() && (name[0] == '/' || (name.size() > 1 && name[1] == ':'))) {
    std::string cwd = Fs::CurrentDirectory();
    // The closing slash keeps C:/Game from matching the start of C:/GameData.
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    if (name.size() >= cwd.size() && StringToUpper(name.substr(0, cwd.size())) == StringToUpper(cwd))
      from = cwd.size();
  }
  std::string out;
  out.reserve(name.size() - from);
  bool afterSeparator = false;
  for (size_t i = from; i < name.size(); ++i) {
    char c = name[i];
    if (c == '\\' || c == '/') {
      if (!afterSeparator) out += '\\';
      afterSeparator = true;
      continue;
    }
    // Traced for "a/b/../c": out is "A\B\", the dots cut it to "A\", the next slash is dropped
    // because afterSeparator is still true, and "A\C" results. Dots at the very start are kept,
    // since no separator came before them.
    if (c == '.' && afterSeparator && i + 1 < name.size() && name[i + 1] == '.' && !out.empty()) {
      // Step back over the previous component (to nothing when there is
      // only one) and swallow the separator that follows.
      size_t prev = out.size() >= 2 ? out.rfind('\\', out.size() - 2) : std::string::npos;
      out.resize(prev == std::string::npos ? 0 : prev + 1);
      ++i;
      continue;
    }
    afterSeparator = false;
    out += Upper(c);
  }
  return out;
}

PakInterface::PakInterface() { PublishSelf(); }

PakInterface::~PakInterface() {
  // Another interface may have taken the cell since, and that one must stay published.
  if (gPakCell == this) gPakCell = nullptr;
}

void PakInterface::PublishSelf() {
  // The first interface built takes the cell; a later one gets in through ReplacePakInterface.
  if (!gPakCell) gPakCell = this;
}

// Returns false so that the caller can report and fail in one statement.
bool PakInterface::Refuse(const std::string& path, const std::string& why) {
  mErrorText = "Pak archive " + path + " refused: " + why;
  OutputDebugStringA(mErrorText + "\n");
  return false;
}

// The table and the archive list change only after the whole directory has been accepted, so a
// refused archive leaves nothing but the error text.
bool PakInterface::AddPakFile(const std::string& path) {
  auto archive = std::make_unique<PakArchive>();
  archive->mFile = std::make_unique<Fs::MappedFile>();
  archive->mPath = path;
  std::string why;
  if (!archive->mFile->Open(path, &why)) {
    mErrorText = why;
    return false;
  }
  const Fs::MappedFile& file = *archive->mFile;
  // Positions and sizes are kept as signed 32-bit numbers.
  if (file.Size() > INT32_MAX) return Refuse(path, "larger than 2 GiB");
  std::vector<PakDirEntry> dir;
  if (!ReadPakDirectory(file.Data(), file.Size(), dir, why)) return Refuse(path, why);

  // Taken before the move. The object stays at its address when mArchives grows, so entries may
  // point to it.
  PakArchive* a = archive.get();
  mArchives.push_back(std::move(archive));
  // The archive itself is readable like any file of it, under the key its
  // own name normalises to.
  a->mKey = NormalizePakPath(path);
  PakEntry& self = mTable[a->mKey];
  self = PakEntry{a, path, 0, 0, static_cast<int32_t>(file.Size())};
  for (PakDirEntry& d : dir) {
    // Assigning through the key replaces an entry of an earlier archive, or an earlier record of
    // this one. The key is the stored name in upper case, not put through NormalizePakPath.
    PakEntry& e = mTable[StringToUpper(d.mName)];
    e = PakEntry{a, std::move(d.mName), d.mFileTime, d.mStartPos, d.mSize};
  }
  mErrorText.clear();
  return true;
}

// The path must be spelled as it was given to AddPakFile. If it was added more than once, the
// latest goes first.
bool PakInterface::RemovePakFile(const std::string& path) {
  auto found = std::find_if(mArchives.rbegin(), mArchives.rend(),
                            [&](const std::unique_ptr<PakArchive>& a) { return a->mPath == path; });
  if (found == mArchives.rend()) return false;
  // A reverse iterator's base is one past its element, hence the step back.
  const auto goneAt = std::prev(found.base());
  const PakArchive* gone = goneAt->get();
  // Its names that no later archive has taken over.
  std::set<std::string> orphans;
  for (auto it = mTable.begin(); it != mTable.end();) {
    if (it->second.mArchive == gone) {
      orphans.insert(it->first);
      it = mTable.erase(it);
    } else {
      ++it;
    }
  }
  // Each served again as the last archive before it defined it.
  for (auto earlier = goneAt; earlier != mArchives.begin() && !orphans.empty();) {
    // Runs from the nearest earlier archive to the first. A restored name leaves the set, so an
    // older archive cannot take it again.
    PakArchive* a = (--earlier)->get();
    if (orphans.erase(a->mKey))
      mTable[a->mKey] = PakEntry{a, a->mPath, 0, 0, static_cast<int32_t>(a->mFile->Size())};
    std::vector<PakDirEntry> dir;
    std::string why;
    // The directory was not kept after loading, so it is parsed again from the mapping.
    if (!ReadPakDirectory(a->mFile->Data(), a->mFile->Size(), dir, why)) continue;
    // Within one archive the last record under a name is the one that won.
    for (auto d = dir.rbegin(); d != dir.rend(); ++d) {
      std::string key = StringToUpper(d->mName);
      if (orphans.erase(key)) mTable[key] = PakEntry{a, std::move(d->mName), d->mFileTime, d->mStartPos, d->mSize};
    }
  }
  // Comes last: goneAt bounds the loop above, and erasing it destroys the archive together with
  // its mapping.
  mArchives.erase(goneAt);
  return true;
}

PakHandle* PakInterface::FOpen(const std::string& name, const char* mode) {
  if (IsReadMode(mode)) {
    // The key is used for the table alone; the disk gets the name as the caller wrote it.
    auto it = mTable.find(NormalizePakPath(name));
    if (it != mTable.end()) {
      auto* h = new PakHandle;
      // Points at the table's own entry, so the handle must be closed before RemovePakFile erases
      // that entry.
      h->mEntry = &it->second;
      return h;
    }
  }
  return NewDiskHandle(name, mode);
}

int PakInterface::FClose(PakHandle* handle) {
  if (handle->mFP) std::fclose(handle->mFP);
  delete handle;
  return 0;
}

int PakInterface::FSeek(PakHandle* handle, long offset, int origin) {
  if (handle->mFP) return std::fseek(handle->mFP, offset, origin);
  int64_t size = handle->mEntry->mSize;
  int64_t pos = handle->mPos;
  if (origin == SEEK_SET)
    pos = offset;
  else if (origin == SEEK_CUR)
    pos += offset;
  else if (origin == SEEK_END)
    pos = size + offset;
  // Where fseek would allow a position past the end, this one stops at it: in 100 bytes, SEEK_END
  // with -10 gives 90 and with 10 gives 100. An unknown origin keeps the position.
  handle->mPos = static_cast<int32_t>(std::clamp<int64_t>(pos, 0, size));
  return 0;
}

long PakInterface::FTell(PakHandle* handle) {
  if (handle->mFP) return std::ftell(handle->mFP);
  return handle->mPos;
}

size_t PakInterface::FRead(void* buffer, size_t elementSize, size_t count, PakHandle* handle) {
  if (handle->mFP) return std::fread(buffer, elementSize, count, handle->mFP);
  if (elementSize == 0) return 0;
  const PakEntry* e = handle->mEntry;
  size_t left = handle->mPos < e->mSize ? static_cast<size_t>(e->mSize - handle->mPos) : 0;
  // Comparing counts first keeps elementSize * count from overflowing.
  size_t wanted = count <= left / elementSize ? elementSize * count : left;
  if (wanted > 0) std::memcpy(buffer, EntryData(e) + handle->mPos, wanted);
  handle->mPos += static_cast<int32_t>(wanted);
  // Counts whole elements, although the bytes of a partial one are copied and passed: with 10
  // bytes left, five elements of 4 copy 10 bytes and return 2.
  return wanted / elementSize;
}

// Skips carriage returns, so lines end in '\n' alone, as in text mode. Bytes come back as 0 to 255
// and cannot be mistaken for the -1 at the end.
int PakInterface::FGetC(PakHandle* handle) {
  if (handle->mFP) return std::fgetc(handle->mFP);
  const PakEntry* e = handle->mEntry;
  while (handle->mPos < e->mSize) {
    uint8_t c = EntryData(e)[handle->mPos++];
    if (c != '\r') return c;
  }
  return -1;
}

// Only steps back; the next read returns the archive's own byte, whatever ch is.
int PakInterface::UnGetC(int ch, PakHandle* handle) {
  if (handle->mFP) return std::ungetc(ch, handle->mFP);
  if (handle->mPos > 0) --handle->mPos;
  return ch;
}

char* PakInterface::FGetS(char* buffer, int size, PakHandle* handle) {
  if (handle->mFP) return std::fgets(buffer, size, handle->mFP);
  if (size <= 0) return nullptr;
  int stored = 0;
  // One place is kept for the terminator.
  while (stored < size - 1) {
    int c = FGetC(handle);
    if (c < 0) break;
    buffer[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  // Null means that the end came before a character. A size of 1 has no room for one and yields an
  // empty string.
  if (stored == 0 && size > 1) return nullptr;
  buffer[stored] = '\0';
  return buffer;
}

// True as soon as the position reaches the end, whereas feof needs a read to have failed first.
int PakInterface::FEof(PakHandle* handle) {
  if (handle->mFP) return std::feof(handle->mFP);
  return handle->mPos >= handle->mEntry->mSize ? 1 : 0;
}

PakFindHandle* PakInterface::FindFirstFile(const std::string& pattern, PakFindData* findData) {
  auto* search = new PakFindHandle;
  search->mPattern = NormalizePakPath(pattern);
  if (FindNextPakEntry(search, findData)) return search;
  // No key was recorded, so this scans the table once more without a match and then moves on to
  // the disk listing.
  if (FindNextFile(search, findData)) return search;
  delete search;
  return nullptr;
}

bool PakInterface::FindNextFile(PakFindHandle* search, PakFindData* findData) {
  if (!search->mOnDisk) {
    if (FindNextPakEntry(search, findData)) return true;
    // The archive is exhausted: the disk part of the search begins.
    search->mOnDisk = true;
    search->mDiskFiles = Fs::FindFiles(search->mPattern);
    size_t slash = search->mPattern.rfind('\\');
    search->mDiskFolder = slash == std::string::npos ? "" : search->mPattern.substr(0, slash + 1);
  }
  return FindNextDiskFile(search, findData);
}

bool PakInterface::FindClose(PakFindHandle* search) {
  delete search;
  return true;
}

bool PakInterface::FindNextPakEntry(PakFindHandle* search, PakFindData* findData) {
  auto it = mTable.begin();
  if (!search->mLastKey.empty()) {
    it = mTable.find(search->mLastKey);
    // If the last entry found has left the table meanwhile, the archive part of the search ends
    // here.
    if (it == mTable.end()) return false;
    ++it;
  }
  const std::string& pattern = search->mPattern;
  size_t star = pattern.find('*');
  // A pattern without a star finds nothing in the archives; the disk part may still match it.
  if (star == std::string::npos) return false;
  std::string tail = pattern.substr(star + 1);
  for (; it != mTable.end(); ++it) {
    const std::string& key = it->first;
    if (key.compare(0, star, pattern, 0, star) != 0) continue;
    // The key must start with what precedes the star and end with what follows it. The length test
    // keeps the two from overlapping: "IMAGES\*.PNG" needs at least 11 characters, and
    // "IMAGES\A.PNG" has 12.
    bool match = tail.empty() || tail == ".*" ||
                 (key.size() >= pattern.size() - 1 &&
                  key.compare(key.size() - tail.size(), tail.size(), tail) == 0);
    if (!match) continue;
    const PakEntry& e = it->second;
    // Archive entries are files; the table holds no folders.
    findData->mFileAttributes = 0;
    findData->mCreationTime = findData->mLastAccessTime = findData->mLastWriteTime = e.mFileTime;
    findData->mFileSizeLow = static_cast<DWORD>(e.mSize);
    // The caller gets the bare file name, without the folder part.
    size_t slash = e.mName.rfind('\\');
    std::string leaf = slash == std::string::npos ? e.mName : e.mName.substr(slash + 1);
    std::snprintf(findData->mFileName, sizeof findData->mFileName, "%s", leaf.c_str());
    search->mLastKey = key;
    return true;
  }
  return false;
}

bool PakInterface::FindNextDiskFile(PakFindHandle* search, PakFindData* findData) {
  if (search->mDiskNext >= search->mDiskFiles.size()) return false;
  const Fs::DirEntry& d = search->mDiskFiles[search->mDiskNext++];
  findData->mFileAttributes = d.isDirectory ? kFileAttributeDirectory : 0;
  // A negative result from FileSize is reported as 0.
  int64_t size = d.isDirectory ? 0 : std::max<int64_t>(Fs::FileSize(search->mDiskFolder + d.name), 0);
  findData->mFileSizeLow = static_cast<DWORD>(size);
  findData->mFileSizeHigh = static_cast<DWORD>(size >> 32);
  std::snprintf(findData->mFileName, sizeof findData->mFileName, "%s", d.name.c_str());
  return true;
}

// Reads a file from an archive or the disk, at most maxBytes of it. On false out is empty, and
// why, if given, holds the reason.
bool ReadPakFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, std::string* why) {
  out.clear();
  PakHandle* file = PakFOpen(path, "rb");
  if (!file) {
    if (why) *why = Fs::WhyNotReadable(path);
    return false;
  }
  auto tooLarge = [&](int64_t size) {
    if (why) *why = "it is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " it may have";
    PakFClose(file);
    out.clear();
    return false;
  };
  // Lets an oversized file be refused before anything is read; the loop tests again against what
  // really arrives.
  const int64_t size = file->mEntry ? file->mEntry->mSize : Fs::OpenFileSize(file->mFP);
  if (size > 0 && static_cast<uint64_t>(size) > maxBytes) return tooLarge(size);
  // Read to the end instead of to the size the end's position gives: a
  // disk file may have grown since.
  uint8_t chunk[65536];
  size_t n = 0;
  do {
    // With elements of one byte, a short count means the end or an error. A file of exactly 65536
    // bytes takes a second read, which returns 0.
    n = PakFRead(chunk, 1, sizeof chunk, file);
    if (out.size() + n > maxBytes) return tooLarge(static_cast<int64_t>(out.size() + n));
    out.insert(out.end(), chunk, chunk + n);
  } while (n == sizeof chunk);
  // Tells the end from a read error, and must be asked before the handle is closed.
  const bool ok = PakFEof(file) != 0;
  PakFClose(file);
  if (!ok) {
    out.clear();
    if (why) *why = "it could not be read";
  }
  return ok;
}

// Built before the application and never destroyed. From then on the
// graphics layer reads its data files through it too.
PakInterface* gPakInterface = [] {
  // The constructor already publishes the object in gPakCell, which is initialised to null before
  // any constructor runs.
  auto* pak = new PakInterface;
  SetDataFileReader([](const std::string& path, std::vector<uint8_t>& out) {
    return ReadPakFile(path, out, kMaxDataFileBytes);
  });
  return pak;
}();

PakInterface* GetPakInterface() { return gPakCell; }

// Ownership does not change hands: the caller gets the old pointer back and can restore it later.
// Null sends the Pak functions to the disk.
PakInterface* ReplacePakInterface(PakInterface* pak) {
  PakInterface* old = gPakCell;
  gPakCell = pak;
  return old;
}

PakHandle* PakFOpen(const std::string& name, const char* mode) {
  if (PakInterface* pak = GetPakInterface()) return pak->FOpen(name, mode);
  return NewDiskHandle(name, mode);
}

int PakFClose(PakHandle* handle) {
  if (PakInterface* pak = GetPakInterface()) return pak->FClose(handle);
  // Without an interface a handle must have an mFP, so handles on archive entries have to be
  // closed while an interface is still published.
  int result = std::fclose(handle->mFP);
  delete handle;
  return result;
}

int PakFSeek(PakHandle* handle, long offset, int origin) {
  if (PakInterface* pak = GetPakInterface()) return pak->FSeek(handle, offset, origin);
  return std::fseek(handle->mFP, offset, origin);
}

long PakFTell(PakHandle* handle) {
  if (PakInterface* pak = GetPakInterface()) return pak->FTell(handle);
  return std::ftell(handle->mFP);
}

size_t PakFRead(void* buffer, size_t elementSize, size_t count, PakHandle* handle) {
  if (PakInterface* pak = GetPakInterface()) return pak->FRead(buffer, elementSize, count, handle);
  return std::fread(buffer, elementSize, count, handle->mFP);
}

int PakFGetC(PakHandle* handle) {
  if (PakInterface* pak = GetPakInterface()) return pak->FGetC(handle);
  return std::fgetc(handle->mFP);
}

int PakUnGetC(int ch, PakHandle* handle) {
  if (PakInterface* pak = GetPakInterface()) return pak->UnGetC(ch, handle);
  return std::ungetc(ch, handle->mFP);
}

// The answer depends on the kind of handle: at the last byte's end an archive entry reports it at
// once, a disk file after a failed read.
int PakFEof(PakHandle* handle) {
  if (PakInterface* pak = GetPakInterface()) return pak->FEof(handle);
  return std::feof(handle->mFP);
}

}  // namespace Plix
