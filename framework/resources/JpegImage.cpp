// JPEG files through libjpeg.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <vector>

#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"

namespace Plix::ImageLib {

namespace {

// mPub must stay the first member: ErrorExit turns libjpeg's pointer to it back into the whole
// struct to reach mJump.
struct ErrorManager {
  jpeg_error_mgr mPub;
  jmp_buf mJump;
};

// Sends the text to the debug output instead of stderr, libjpeg's default.
void OutputMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
  OutputDebugStringA(std::string("JPEG: ") + text + "\n");
}

// libjpeg requires that this does not return. The jump lands at the setjmp in Decode or Encode,
// which then returns false.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  cinfo->err->output_message(cinfo);
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->mJump, 1);
}

// jpeg_std_error fills the whole table, so the two replacements have to come after it.
void InstallErrors(ErrorManager& err) {
  jpeg_std_error(&err.mPub);
  err.mPub.error_exit = ErrorExit;
  err.mPub.output_message = OutputMessage;
}

// A source manager over a pak file.
struct PakSource {
  // First for the same reason as in ErrorManager: the callbacks cast cinfo->src back to PakSource.
  jpeg_source_mgr mPub;
  PakHandle* mFile;
  // Tells an empty file, which is an error, from one that ends early, which gets a warning.
  bool mAtStart;
  JOCTET mBuffer[4096];
};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<PakSource*>(cinfo->src)->mAtStart = true; }

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<PakSource*>(cinfo->src);
  size_t n = PakFRead(src->mBuffer, 1, sizeof src->mBuffer, src->mFile);
  if (n == 0) {
    // ERREXIT ends in ErrorExit's longjmp, so control does not come back here.
    if (src->mAtStart) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A fake end-of-image marker lets the decoder finish what it has.
    src->mBuffer[0] = 0xFF;
    src->mBuffer[1] = JPEG_EOI;
    n = 2;
  }
  src->mPub.next_input_byte = src->mBuffer;
  src->mPub.bytes_in_buffer = n;
  src->mAtStart = false;
  return TRUE;
}

// May span several buffers: skipping 5000 with 1000 buffered drops those, refills 4096 and steps
// over 4000, leaving 96. Past the end of the file the fake marker's two bytes keep the loop
// moving.
void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release here; GetJPEGImage closes the file.
void TermSource(j_decompress_ptr) {}

// Everything the decoder touches lives in the caller's frame, so that a
// libjpeg error (a longjmp back into Decode) skips no destructor.
struct JpegRead {
  jpeg_decompress_struct mInfo;
  ErrorManager mErr;
  PakSource mSource;
  std::unique_ptr<Image> mImage;
  std::vector<JSAMPLE> mRow;
};

bool Decode(JpegRead& r, PakHandle* file, const std::string& path) {
  InstallErrors(r.mErr);
  r.mInfo.err = &r.mErr.mPub;
  // Must be in place before the first libjpeg call that can fail, which includes creating the
  // decompressor. It returns 0 when set and 1 after an error.
  if (setjmp(r.mErr.mJump)) return false;
  jpeg_create_decompress(&r.mInfo);
  r.mSource.mFile = file;
  r.mSource.mPub.init_source = InitSource;
  r.mSource.mPub.fill_input_buffer = FillInputBuffer;
  r.mSource.mPub.skip_input_data = SkipInputData;
  r.mSource.mPub.resync_to_restart = jpeg_resync_to_restart;
  r.mSource.mPub.term_source = TermSource;
  // An empty buffer makes libjpeg call FillInputBuffer for its first byte.
  r.mSource.mPub.bytes_in_buffer = 0;
  r.mSource.mPub.next_input_byte = nullptr;
  r.mInfo.src = &r.mSource.mPub;
  jpeg_read_header(&r.mInfo, TRUE);
  // Tested on the header's numbers, before memory for the pixels is requested.
  if (!ImageSizeAllowed(path, r.mInfo.image_width, r.mInfo.image_height)) return false;
  r.mImage = CreateImage(static_cast<int>(r.mInfo.image_width), static_cast<int>(r.mInfo.image_height));
  if (!r.mImage) return false;
  jpeg_start_decompress(&r.mInfo);
  int width = static_cast<int>(r.mInfo.output_width);
  int components = r.mInfo.output_components;
  // mBits was sized from the header, so the rows about to be written must have just that size.
  if (width != r.mImage->mWidth || static_cast<int>(r.mInfo.output_height) != r.mImage->mHeight) return false;
  r.mRow.resize(size_t(width) * components);
  uint32_t* out = r.mImage->mBits;
  while (r.mInfo.output_scanline < r.mInfo.output_height) {
    JSAMPROW row = r.mRow.data();
    jpeg_read_scanlines(&r.mInfo, &row, 1);
    const JSAMPLE* p = r.mRow.data();
    for (int x = 0; x < width; ++x, p += components) {
      // A single grey component is repeated in the three channels: 0x80 becomes 0xFF808080.
      uint32_t red = p[0], green = components == 1 ? p[0] : p[1], blue = components == 1 ? p[0] : p[2];
      *out++ = 0xFF000000 | red << 16 | green << 8 | blue;
    }
  }
  jpeg_finish_decompress(&r.mInfo);
  return true;
}

struct JpegWrite {
  jpeg_compress_struct mInfo;
  ErrorManager mErr;
  std::vector<JSAMPLE> mRow;
};

// Keeps its row buffer in the caller's JpegWrite, so that the longjmp passes over no destructor
// here either.
bool Encode(JpegWrite& w, FILE* file, const Image* image) {
  InstallErrors(w.mErr);
  w.mInfo.err = &w.mErr.mPub;
  if (setjmp(w.mErr.mJump)) return false;
  jpeg_create_compress(&w.mInfo);
  jpeg_stdio_dest(&w.mInfo, file);
  w.mInfo.image_width = static_cast<JDIMENSION>(image->mWidth);
  w.mInfo.image_height = static_cast<JDIMENSION>(image->mHeight);
  w.mInfo.input_components = 3;
  w.mInfo.in_color_space = JCS_RGB;
  // The defaults depend on the colour space set above, and they would overwrite the quality if
  // they came after it.
  jpeg_set_defaults(&w.mInfo);
  jpeg_set_quality(&w.mInfo, 80, TRUE);
  jpeg_start_compress(&w.mInfo, TRUE);
  w.mRow.resize(size_t(image->mWidth) * 3);
  for (int y = 0; y < image->mHeight; ++y) {
    const uint32_t* in = image->mBits + size_t(y) * image->mWidth;
    for (int x = 0; x < image->mWidth; ++x) {
      // Alpha is dropped: 0xFF102030 is stored as 10 20 30.
      w.mRow[x * 3] = static_cast<JSAMPLE>(in[x] >> 16);
      w.mRow[x * 3 + 1] = static_cast<JSAMPLE>(in[x] >> 8);
      w.mRow[x * 3 + 2] = static_cast<JSAMPLE>(in[x]);
    }
    JSAMPROW row = w.mRow.data();
    jpeg_write_scanlines(&w.mInfo, &row, 1);
  }
  jpeg_finish_compress(&w.mInfo);
  return true;
}

}  // namespace

std::unique_ptr<Image> GetJPEGImage(const std::string& path) {
  PakHandle* file = PakFOpen(path, "rb");
  if (!file) return nullptr;
  // Zeroed so that destroying the decompressor is harmless even when creating it failed.
  JpegRead r{};
  bool ok = Decode(r, file, path);
  jpeg_destroy_decompress(&r.mInfo);
  PakFClose(file);
  // An image left half filled by an error is freed with r.
  return ok ? std::move(r.mImage) : nullptr;
}

bool WriteJPEGImage(const std::string& path, const Image* image) {
  if (!image || !image->mBits || image->mWidth <= 0 || image->mHeight <= 0) return false;
  FILE* file = Fs::OpenFile(path, "wb");
  if (!file) return false;
  JpegWrite w{};
  bool ok = Encode(w, file, image);
  jpeg_destroy_compress(&w.mInfo);
  // The file is closed whether or not encoding succeeded, and a close that cannot flush its data
  // counts as failure too.
  return std::fclose(file) == 0 && ok;
}

}  // namespace Plix::ImageLib
