// PNG files through libpng.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "framework/platform/Files.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"

namespace Plix::ImageLib {

namespace {

// Any shortfall is made an error here, because a read callback has no way to tell libpng that
// fewer bytes came. png_error does not return; it ends up at the setjmp in Decode.
void ReadFromPak(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<PakHandle*>(png_get_io_ptr(png));
  if (PakFRead(data, 1, length, file) < length) png_error(png, "Read Error");
}

// Holds a reference, so the byte vector must outlive the decoding. mPos never passes
// mBytes.size(), which keeps the subtraction in ReadFromMemory from wrapping.
struct MemoryIn {
  const std::vector<uint8_t>& mBytes;
  size_t mPos = 0;
};

void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<MemoryIn*>(png_get_io_ptr(png));
  // With 100 bytes and mPos at 96, a request for 4 passes and one for 5 is an error.
  if (in->mBytes.size() - in->mPos < length) png_error(png, "Read Error");
  std::memcpy(data, in->mBytes.data() + in->mPos, length);
  in->mPos += length;
}

void QuietWarning(png_structp, png_const_charp) {}

// The message is dropped, so callers learn of a failure only through the false that Decode or
// Encode returns. libpng requires that an error handler does not return.
[[noreturn]] void ErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Everything the decoder touches lives here, in the caller's frame, so that
// a libpng error (a longjmp back into Decode) skips no destructor.
struct PngRead {
  png_structp mPng = nullptr;
  png_infop mInfo = nullptr;
  std::unique_ptr<Image> mImage;
  std::vector<png_bytep> mRows;
};

bool Decode(PngRead& r, void* source, png_rw_ptr read, const std::string& path) {
  r.mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, QuietWarning);
  if (!r.mPng) return false;
  r.mInfo = png_create_info_struct(r.mPng);
  if (!r.mInfo) return false;
  // A libpng error further down comes back to this line with a nonzero value. The structs are not
  // freed here; the caller destroys them through `r` on success and failure alike.
  if (setjmp(png_jmpbuf(r.mPng))) return false;
  png_set_read_fn(r.mPng, source, read);
  png_read_info(r.mPng, r.mInfo);
  png_uint_32 width = png_get_image_width(r.mPng, r.mInfo);
  png_uint_32 height = png_get_image_height(r.mPng, r.mInfo);
  int colorType = png_get_color_type(r.mPng, r.mInfo);
  // Judged from the header alone, before memory for the pixels is taken.
  if (!ImageSizeAllowed(path, width, height)) return false;

  png_set_expand(r.mPng);
  // A tRNS chunk is turned into alpha by png_set_expand, so only pictures with neither get the
  // opaque 0xFF filler. Either way a pixel ends up four bytes long.
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(r.mPng, r.mInfo, PNG_INFO_tRNS))
    png_set_filler(r.mPng, 0xFF, PNG_FILLER_AFTER);
  png_set_gray_to_rgb(r.mPng);
  png_set_bgr(r.mPng);
  // Rows must come out as 8-bit B, G, R, A in one pass per row.
  png_set_scale_16(r.mPng);
  png_set_interlace_handling(r.mPng);
  png_read_update_info(r.mPng, r.mInfo);
  // A picture 100 pixels wide must give rows of 400 bytes, or libpng would write past the rows set
  // up below. The limits on width and height keep the casts to int exact.
  if (png_get_rowbytes(r.mPng, r.mInfo) != size_t(width) * 4 || width > INT32_MAX || height > INT32_MAX)
    png_error(r.mPng, "Unexpected row size");
  r.mImage = CreateImage(static_cast<int>(width), static_cast<int>(height));
  if (!r.mImage) png_error(r.mPng, "Image too large");
  r.mRows.resize(height);
  // libpng writes straight into the image. At a width of 100, row 2 starts at pixel 200.
  for (png_uint_32 y = 0; y < height; ++y) r.mRows[y] = reinterpret_cast<png_bytep>(r.mImage->mBits + size_t(y) * width);
  png_read_image(r.mPng, r.mRows.data());
  // Reads what follows the pixels; damage there still fails the whole decode.
  png_read_end(r.mPng, nullptr);
  return true;
}

struct PngWrite {
  png_structp mPng = nullptr;
  png_infop mInfo = nullptr;
};

bool Encode(PngWrite& w, FILE* file, const Image* image) {
  w.mPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, QuietWarning);
  if (!w.mPng) return false;
  w.mInfo = png_create_info_struct(w.mPng);
  if (!w.mInfo) return false;
  if (setjmp(png_jmpbuf(w.mPng))) return false;
  png_init_io(w.mPng, file);
  png_color_8 sig{8, 8, 8, 8, 8};
  png_set_sBIT(w.mPng, w.mInfo, &sig);
  png_set_bgr(w.mPng);
  png_set_IHDR(w.mPng, w.mInfo, image->mWidth, image->mHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.mPng, w.mInfo);
  for (int y = 0; y < image->mHeight; ++y)
    png_write_row(w.mPng, reinterpret_cast<png_const_bytep>(image->mBits + size_t(y) * image->mWidth));
  png_write_end(w.mPng, w.mInfo);
  return true;
}

// A file's bytes and the pixels they decoded to.
struct Kept {
  std::vector<uint8_t> mBytes;
  std::unique_ptr<Image> mImage;
};

// 1024 full chunks of 65536 bytes reach this limit. ReadKept then stops collecting and streams the
// file instead.
constexpr size_t kMaxKeptBytes = size_t(1) << 26;

// Guards gKeeping and gKept. A Kept is const once it is in the map, so a reader holding its
// shared_ptr can use it without the lock.
std::mutex gKeptLock;
bool gKeeping = false;
std::unordered_map<std::string, std::shared_ptr<const Kept>> gKept;

std::unique_ptr<Image> Copy(const Image& image) {
  std::unique_ptr<Image> copy = CreateImage(image.mWidth, image.mHeight);
  if (copy) std::memcpy(copy->mBits, image.mBits, size_t(image.mWidth) * image.mHeight * sizeof(uint32_t));
  return copy;
}

std::unique_ptr<Image> ReadStreamed(const std::string& path) {
  PakHandle* file = PakFOpen(path, "rb");
  if (!file) return nullptr;
  PngRead r;
  bool ok = Decode(r, file, ReadFromPak, path);
  png_destroy_read_struct(&r.mPng, &r.mInfo, nullptr);
  PakFClose(file);
  return ok ? std::move(r.mImage) : nullptr;
}

// Only a file decoded whole is kept: a failure is met, and told, anew.
std::unique_ptr<Image> ReadKept(const std::string& path) {
  auto kept = std::make_shared<Kept>();
  PakHandle* file = PakFOpen(path, "rb");
  if (!file) return nullptr;
  uint8_t chunk[65536];
  size_t n = 0;
  do {
    n = PakFRead(chunk, 1, sizeof chunk, file);
    kept->mBytes.insert(kept->mBytes.end(), chunk, chunk + n);
  } while (n == sizeof chunk && kept->mBytes.size() < kMaxKeptBytes);
  // A file of exactly 65536 bytes needs a second read, of 0 bytes, before it counts as whole.
  const bool whole = PakFEof(file) != 0 && n < sizeof chunk;
  PakFClose(file);
  // A file that did not read to its end is read as when nothing is kept.
  if (!whole) return ReadStreamed(path);
  std::shared_ptr<const Kept> before;
  {
    std::lock_guard<std::mutex> hold(gKeptLock);
    auto it = gKept.find(path);
    if (it != gKept.end()) before = it->second;
  }
  // The file is read each time and only the decoding is spared: changed bytes under the same path
  // are decoded again. The caller gets a copy, so its changes do not reach the kept pixels.
  if (before && before->mBytes == kept->mBytes) return Copy(*before->mImage);
  PngRead r;
  MemoryIn in{kept->mBytes};
  bool ok = Decode(r, &in, ReadFromMemory, path);
  png_destroy_read_struct(&r.mPng, &r.mInfo, nullptr);
  if (!ok) return nullptr;
  kept->mImage = Copy(*r.mImage);
  // Without memory for a second copy the picture is still returned, just not kept.
  if (!kept->mImage) return std::move(r.mImage);
  std::lock_guard<std::mutex> hold(gKeptLock);
  // Asked again because KeepDecodedPngs(false) may have run while this file was being decoded.
  if (gKeeping) gKept[path] = std::move(kept);
  return std::move(r.mImage);
}

}  // namespace

void KeepDecodedPngs(bool keep) {
  std::lock_guard<std::mutex> hold(gKeptLock);
  gKeeping = keep;
  if (!keep) gKept.clear();
}

// The lock must be released before ReadKept runs, since that takes the same non-recursive mutex.
std::unique_ptr<Image> GetPNGImage(const std::string& path) {
  bool keeping = false;
  {
    std::lock_guard<std::mutex> hold(gKeptLock);
    keeping = gKeeping;
  }
  return keeping ? ReadKept(path) : ReadStreamed(path);
}

bool WritePNGImage(const std::string& path, const Image* image) {
  if (!image || !image->mBits || image->mWidth <= 0 || image->mHeight <= 0) return false;
  FILE* file = Fs::OpenFile(path, "wb");
  if (!file) return false;
  PngWrite w;
  bool ok = Encode(w, file, image);
  png_destroy_write_struct(&w.mPng, &w.mInfo);
  // fclose comes first in the test so that the file is closed after a failed encode too; an error
  // while flushing also gives false.
  return std::fclose(file) == 0 && ok;
}

}  // namespace Plix::ImageLib
