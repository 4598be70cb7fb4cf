/*
 * Turns the bytes of a demo file into a DemoFile and back, and helps to step through its records.
 * Loading takes two calls: ReadDemoFileBytes brings the file into memory, then ParseDemoFile
 * checks it and splits it with a ByteReader, handing the marker block to a Buffer.
 * SerializeDemoFile writes the same fields in the same order, so a change to one must be matched
 * in the other. The records are carried as plain bytes; only SkipDemoRecordPayload knows how wide
 * their payloads are.
 */
#include "framework/app/DemoFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "framework/app/Buffer.h"
#include "framework/platform/Files.h"
#include "framework/util/Utilities.h"

namespace Plix {

namespace {

constexpr const char* kInvalid = "Invalid demo file.";
constexpr const char* kCutShort = "This demo file is cut short: it ends inside its header.";

// Reads the file front to back; bytes past the end read as zeros.
class ByteReader {
public:
  ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

  // Lowest byte first: 78 EF BE 42 gives 0x42BEEF78. Takes at most 4 bytes, as a fifth would be
  // shifted beyond the 32-bit value.
  uint32_t Read(int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i, ++mPos)
      if (mPos < mSize) value |= static_cast<uint32_t>(mData[mPos]) << (8 * i);
    return value;
  }
  // Returns only the bytes that exist but moves on by the full count, so mPos can pass mSize;
  // Remaining then goes negative while Here stays at the end.
  std::string ReadText(size_t count) {
    const size_t from = std::min(mPos, mSize);
    const size_t take = std::min(count, mSize - from);
    mPos += count;
    return std::string(reinterpret_cast<const char*>(mData) + from, take);
  }
  int64_t Remaining() const { return static_cast<int64_t>(mSize) - static_cast<int64_t>(mPos); }
  const uint8_t* Here() const { return mData + std::min(mPos, mSize); }

private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

void PutLong(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void SkipBits(Buffer& buffer, int64_t bits) { buffer.SetReadBitPos(buffer.GetReadBitPos() + bits); }

}  // namespace

bool ReadDemoFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, size_t limit) {
  bytes.clear();
  FILE* f = Fs::OpenFile(path, "rb");
  if (!f) {
    // A FIFO, a device or a folder is refused before a byte is read.
    error = errno == ENOENT ? "Demo file not found: " + path
                            : "Demo file could not be read: " + path + ": " + Fs::WhyNotReadable(path);
    return false;
  }
  uint8_t chunk[65536];
  size_t n = std::fread(chunk, 1, 4, f);
  bool ok = n == 4 && ByteReader(chunk, 4).Read(4) == kDemoMagic;
  if (!ok) error = std::ferror(f) ? "Demo file could not be read: " + path : "Invalid demo file: " + path;
  bytes.assign(chunk, chunk + n);
  // The pass in which fread returns 0 still reaches the ferror test, which tells a read error from
  // the end of the file.
  while (ok && n > 0) {
    n = std::fread(chunk, 1, sizeof chunk, f);
    // Tested before the chunk is added, so an oversized file is given up without storing the
    // excess.
    if (bytes.size() + n > limit) {
      error = "Demo file too large: " + path;
      ok = false;
    } else if (std::ferror(f)) {
      error = "Demo file could not be read: " + path;
      ok = false;
    } else {
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
  }
  std::fclose(f);
  if (!ok) bytes.clear();
  return ok;
}

bool ParseDemoFile(const uint8_t* data, size_t size, const std::string& programVersion, DemoFile& file,
                   std::string& error) {
  ByteReader in(data, size);
  file = DemoFile();
  if (in.Read(4) != kDemoMagic) {
    error = kInvalid;
    return false;
  }
  // A file that ends before the header its own fields describe was cut
  // short (a copy stopped half-way): said so, before what it would misread.
  auto cut = [&](int64_t needed) {
    // Compared as signed 64-bit numbers, so a stated length of 0xFFFFFFFF counts as about 4
    // billion, not as -1.
    if (in.Remaining() >= needed) return false;
    error = kCutShort;
    return true;
  };
  if (cut(4 + 4 + 2)) return false;
  file.mVersion = in.Read(4);
  file.mSeed = in.Read(4);
  const uint32_t statedLength = in.Read(2);
  if (cut(statedLength)) return false;
  const size_t textLength = std::min<uint32_t>(statedLength, kDemoMaxVersionText);
  file.mVersionText = in.ReadText(textLength);
  if (file.mVersionText != programVersion) {
    error = "This demo file appears to be for '" + file.mVersionText + "'";
    return false;
  }

  // Version 1 goes straight from the version text to the demo length.
  if (file.mVersion >= 2) {
    if (cut(4)) return false;
    const uint32_t blockLength = in.Read(4);
    if (cut(blockLength)) return false;
    Buffer block;
    block.SetData(in.Here(), static_cast<int>(blockLength));
    // Called only to move past the block: its stated length, not what the markers use, decides
    // where the demo length is read.
    in.ReadText(blockLength);
    const uint32_t count = block.ReadLong();
    // AtEnd bounds the loop when the count is too large: 5 stated with 3 present stops at 3 and
    // fails the size check below.
    for (uint32_t i = 0; i < count && !block.AtEnd(); ++i) {
      DemoMarker marker;
      marker.mName = block.ReadString();
      marker.mUpdate = block.ReadLong();
      file.mMarkers.push_back(std::move(marker));
    }
    if (file.mMarkers.size() < count) {
      error = kInvalid;
      return false;
    }
  }
  if (cut(4)) return false;
  file.mLength = in.Read(4);
  if (in.Remaining() > 0) file.mRecords.assign(in.Here(), in.Here() + in.Remaining());
  return true;
}

std::vector<uint8_t> SerializeDemoFile(const DemoFile& file) {
  std::vector<uint8_t> out;
  PutLong(out, kDemoMagic);
  // The layout written is the current one, so file.mVersion is ignored.
  PutLong(out, kDemoVersion);
  PutLong(out, file.mSeed);
  const size_t textLength = std::min<size_t>(file.mVersionText.size(), 0xFFFF);
  out.push_back(static_cast<uint8_t>(textLength));
  out.push_back(static_cast<uint8_t>(textLength >> 8));
  out.insert(out.end(), file.mVersionText.begin(), file.mVersionText.begin() + static_cast<std::ptrdiff_t>(textLength));

  // Built in a buffer of its own because its byte length has to come before it.
  Buffer block;
  block.WriteLong(static_cast<uint32_t>(file.mMarkers.size()));
  for (const DemoMarker& marker : file.mMarkers) {
    block.WriteString(marker.mName);
    block.WriteLong(marker.mUpdate);
  }
  PutLong(out, static_cast<uint32_t>(block.GetDataLen()));
  if (block.GetDataPtr()) out.insert(out.end(), block.GetDataPtr(), block.GetDataPtr() + block.GetDataLen());

  PutLong(out, file.mLength);
  out.insert(out.end(), file.mRecords.begin(), file.mRecords.end());
  return out;
}

uint64_t DemoFileDigest(const uint8_t* data, size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) {
    // XOR before multiply is what makes this FNV-1a; swapping the steps would change the digests
    // and no longer match those in recorded demos.
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

void SkipDemoRecordPayload(Buffer& buffer, bool shortForm, int type) {
  if (shortForm) {
    SkipBits(buffer, type == DEMO_MOUSE_MOVE ? 12 : 4);
    return;
  }
  switch (type) {
    case DEMO_MOUSE_POSITION: SkipBits(buffer, 24); break;
    case DEMO_ACTIVE:
    case DEMO_REGISTRY_WRITE:
    case DEMO_FILE_EXISTS:
    case DEMO_FILE_WRITTEN: SkipBits(buffer, 1); break;
    case DEMO_MINIMISED:
    case DEMO_KEY_DOWN:
    case DEMO_KEY_UP:
    case DEMO_MOUSE_WHEEL: SkipBits(buffer, 8); break;
    // The width bit is consumed first, so the skip starts at the character itself.
    case DEMO_KEY_CHAR: SkipBits(buffer, buffer.ReadBits(1) ? 16 : 8); break;
    case DEMO_DISPLAY: SkipBits(buffer, 16); break;
    case DEMO_REGISTRY_READ:
      if (buffer.ReadBits(1)) {
        buffer.ReadLong();
        // Widened before multiplying: 0x20000000 bytes times 8 would wrap to 0 in 32 bits.
        SkipBits(buffer, static_cast<int64_t>(buffer.ReadLong()) * 8);
      }
      break;
    case DEMO_HTTP_RESULT: {
      // The 32-bit transfer id and the result byte; the string's 16-bit length follows, and one
      // that is negative as signed skips nothing.
      SkipBits(buffer, 40);
      const auto length = static_cast<int16_t>(buffer.ReadShort());
      if (length > 0) SkipBits(buffer, static_cast<int64_t>(length) * 8);
      break;
    }
    case DEMO_SYNC_BYTES: SkipBits(buffer, static_cast<int64_t>(buffer.ReadLong()) * 8); break;
    case DEMO_FILE_READ:
      if (buffer.ReadBits(1)) SkipBits(buffer, 96);
      break;
    default: break;
  }
}

bool DemoRecordsRemain(const Buffer& buffer) {
  return buffer.GetDataBitSize() - buffer.GetReadBitPos() >= kDemoMinRecordBits;
}

std::wstring DemoMarkerEntry(const DemoMarker& marker, uint32_t demoLength, int tickMs) {
  // Signed 64-bit, so a marker after demoLength does not wrap around. With length 10000, marker
  // 1000 and 10 ms ticks, 9000 * 10 / 1000 is 90 seconds, shown as (00:01:30).
  const int64_t seconds = (static_cast<int64_t>(demoLength) - marker.mUpdate) * tickMs / 1000;
  return StringToWString(marker.mName) + WStrFormat(L" (%02d:%02d:%02d)", static_cast<int>(seconds / 3600),
                                                    static_cast<int>((seconds / 60) % 60), static_cast<int>(seconds % 60));
}

}  // namespace Plix
