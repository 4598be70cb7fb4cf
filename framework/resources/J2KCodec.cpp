/*
 * Decodes JPEG-2000 pictures through OpenJPEG and hands out its functions by export name, as a
 * loaded library would. OpenCustom copies the whole stream into an Image, checks the size marker
 * against the limits with ReadStreamShape and then lets OpenJPEG read the header; OpenFile does
 * the same over a disk file. Decode works on an opened Image: it gathers the tiles into one plane
 * per component and writes 32-bit pixels from them. The Image keeps the bytes, the read position
 * and the OpenJPEG objects until Close. Failures leave their code in gLastError.
 */
#include "framework/resources/J2KCodec.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/Files.h"
#include "framework/resources/ImageLib.h"

namespace Plix::J2K {

namespace {

// The values index kErrorTexts, so a new code needs its text at the same position there.
enum Error { kOk, kReadFailed, kUnknownFormat, kBadHeader, kDecodeFailed, kBadArguments, kTooLarge };

const char* const kErrorTexts[] = {
    "No error",       "Cannot read the stream", "Unknown stream format", "Invalid header",
    "Decoding failed", "Invalid arguments",     "Image too large",
};

// Sizes no game image has are refused from the size marker, before the
// codec spends time and memory on the header or the data. OpenJPEG sets up
// every tile while it reads the header: the largest picture in tiles of
// 128 x 128 has 146 of them.
constexpr uint64_t kMaxTiles = 256;
// Decode builds at most four planes: colour and alpha.
constexpr uint32_t kMaxComponents = 4;

// Kept per thread, so GetLastError reports what failed on the calling thread. Only a successful
// OpenCustom sets it back to kOk; GetInfo and Decode leave an older code standing when they
// succeed.
thread_local int gLastError = kOk;

// Hands the code back so that a caller can record it and return it in one statement.
int Fail(int code) {
  gLastError = code;
  return code;
}

// Box lengths and marker fields are big-endian: the bytes 00 00 01 02 give 258.
uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Big16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

// The first box of a JP2 file has its type in bytes 4 to 7. The size test comes first, so that
// short input is not read past its end.
bool IsJp2(const uint8_t* data, size_t size) { return size >= 12 && std::memcmp(data + 4, "jP  ", 4) == 0; }

// The codestream a JP2 file holds: the body of its "jp2c" box, or as much
// of it as the bytes hold.
bool FindCodestream(const uint8_t*& data, size_t& size) {
  // Never exceeds size, because a box longer than the remainder ends the walk; size - at therefore
  // cannot wrap.
  size_t at = 0;
  while (size - at >= 8) {
    uint64_t length = Big32(data + at);
    size_t header = 8;
    // A length of 1 means that the real one follows the type as 64 bits, which makes the box
    // header 16 bytes long.
    if (length == 1) {
      if (size - at < 16) return false;
      length = uint64_t(Big32(data + at + 8)) << 32 | Big32(data + at + 12);
      header = 16;
    } else if (length == 0) {
      length = size - at;  // the last box runs to the end
    }
    // A length that does not cover its own header would leave the walk standing still or make the
    // body's size wrap.
    if (length < header) return false;
    // The stream's start is enough: the bytes may be a file's first part.
    if (std::memcmp(data + at + 4, "jp2c", 4) == 0) {
      // Both references are narrowed to the box body, cut to the bytes at hand: with a length of
      // 1000, 500 bytes left and a header of 8, size becomes 492. When the result is false they
      // keep their old values.
      data += at + header;
      size = static_cast<size_t>(std::min<uint64_t>(length, size - at)) - header;
      return true;
    }
    // Compared in 64 bits before the cast below, so a huge length cannot be shortened into a
    // plausible one.
    if (length > size - at) return false;
    at += static_cast<size_t>(length);
  }
  return false;
}

}  // namespace

// Owns everything an open picture needs. OpenJPEG's stream holds this object's address as its user
// data, so the object must stay where it was allocated.
struct Image {
  std::vector<uint8_t> mData;  // the whole stream
  size_t mPos = 0;
  opj_codec_t* mCodec = nullptr;
  opj_stream_t* mStream = nullptr;
  opj_image_t* mImage = nullptr;

  // OpenCustom may give up between any two creations, hence the separate tests.
  ~Image() {
    if (mImage) opj_image_destroy(mImage);
    if (mStream) opj_stream_destroy(mStream);
    if (mCodec) opj_destroy_codec(mCodec);
  }
};

// Works on its own copies of data and size, which FindCodestream narrows for a JP2 file. The shape
// is written only after the checks have passed.
bool ReadStreamShape(const uint8_t* data, size_t size, StreamShape& shape) {
  if (IsJp2(data, size) && !FindCodestream(data, size)) return false;
  // SOC, then SIZ: its length, capabilities, the image's and the tiles'
  // extent and origin, the component count.
  constexpr size_t kSizFields = 38;
  // Two markers of two bytes each and 38 bytes of fields: at least 42 bytes must be there before
  // the reads below.
  if (size < 4 + kSizFields || Big16(data) != 0xFF4F || Big16(data + 2) != 0xFF51) return false;
  const uint8_t* siz = data + 4;
  // Offsets count from the length field: length at 0, capabilities at 2, then eight 32-bit values
  // from 4 on, and the component count at 36.
  const uint32_t x1 = Big32(siz + 4), y1 = Big32(siz + 8), x0 = Big32(siz + 12), y0 = Big32(siz + 16);
  const uint32_t tileW = Big32(siz + 20), tileH = Big32(siz + 24), tileX0 = Big32(siz + 28), tileY0 = Big32(siz + 32);
  // These tests keep the unsigned subtractions below from wrapping and the tile divisions from
  // dividing by zero.
  if (Big16(siz) < kSizFields || x1 <= x0 || y1 <= y0 || tileW == 0 || tileH == 0 || tileX0 > x0 || tileY0 > y0)
    return false;
  shape.mWidth = x1 - x0;
  shape.mHeight = y1 - y0;
  // Tiles per axis, rounded up from the grid's origin: x1 = 1000, tileX0 = 0 and tileW = 128 give
  // 1127 / 128 = 8. The sums are 64 bits wide because x1 + tileW may pass 32.
  shape.mTiles = ((uint64_t(x1) - tileX0 + tileW - 1) / tileW) * ((uint64_t(y1) - tileY0 + tileH - 1) / tileH);
  shape.mComponents = Big16(siz + 36);
  return true;
}

namespace {

// OpenJPEG expects -1 for the end of the stream, not 0 as fread would give. A request larger than
// the rest is served in part.
OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T size, void* user) {
  auto* img = static_cast<Image*>(user);
  size_t left = img->mData.size() - img->mPos;
  if (left == 0) return static_cast<OPJ_SIZE_T>(-1);
  size_t n = std::min<size_t>(size, left);
  std::memcpy(buffer, img->mData.data() + img->mPos, n);
  img->mPos += n;
  return n;
}

// Stops at either end of the data and returns the distance really moved: at 90 of 100 bytes, a
// skip of 20 returns 10.
OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* user) {
  auto* img = static_cast<Image*>(user);
  OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(static_cast<OPJ_OFF_T>(img->mPos) + count, 0,
                                       static_cast<OPJ_OFF_T>(img->mData.size()));
  OPJ_OFF_T moved = to - static_cast<OPJ_OFF_T>(img->mPos);
  img->mPos = static_cast<size_t>(to);
  return moved;
}

// Unlike a skip, a seek outside the data fails and leaves the position alone. The position just
// past the last byte is valid.
OPJ_BOOL StreamSeek(OPJ_OFF_T to, void* user) {
  auto* img = static_cast<Image*>(user);
  if (to < 0 || to > static_cast<OPJ_OFF_T>(img->mData.size())) return OPJ_FALSE;
  img->mPos = static_cast<size_t>(to);
  return OPJ_TRUE;
}

// Swallows OpenJPEG's messages; failures are taken from its return values instead.
void Quiet(const char*, void*) {}

int GetVersion() { return kVersion; }

// Reads the stream whole, then its header.
Image* OpenCustom(const Callbacks* callbacks, void* userData) {
  if (!callbacks || !callbacks->read || !callbacks->seek) {
    Fail(kBadArguments);
    return nullptr;
  }
  // Every early return below frees the partly built Image through this pointer.
  auto img = std::make_unique<Image>();
  if (callbacks->seek(userData, 0) != 0) {
    Fail(kReadFailed);
    return nullptr;
  }
  uint8_t chunk[65536];
  // A read may deliver less than a full chunk; a result of zero or less ends the loop.
  int n;
  while ((n = callbacks->read(chunk, sizeof chunk, userData)) > 0) img->mData.insert(img->mData.end(), chunk, chunk + n);

  // Taken after the loop, since growing the vector may move its bytes.
  const uint8_t* d = img->mData.data();
  size_t size = img->mData.size();
  OPJ_CODEC_FORMAT format;
  // An empty stream fails both size tests and ends as an unknown format.
  if (IsJp2(d, size))
    format = OPJ_CODEC_JP2;
  else if (size >= 4 && d[0] == 0xFF && d[1] == 0x4F && d[2] == 0xFF && d[3] == 0x51)
    format = OPJ_CODEC_J2K;
  else {
    Fail(kUnknownFormat);
    return nullptr;
  }
  StreamShape shape;
  // ReadStreamShape lets a component count of 0 pass, so it is refused here.
  if (!ReadStreamShape(d, size, shape) || shape.mComponents == 0) {
    Fail(kBadHeader);
    return nullptr;
  }
  // The area is multiplied in 64 bits, as two large sides could overflow 32.
  if (shape.mWidth > ImageLib::kMaxImageSide || shape.mHeight > ImageLib::kMaxImageSide ||
      int64_t(shape.mWidth) * shape.mHeight > ImageLib::kMaxImagePixels || shape.mTiles > kMaxTiles ||
      shape.mComponents > kMaxComponents) {
    Fail(kTooLarge);
    return nullptr;
  }
  img->mCodec = opj_create_decompress(format);
  // The handlers go in before setup and header reading, which may already report something.
  opj_set_info_handler(img->mCodec, Quiet, nullptr);
  opj_set_warning_handler(img->mCodec, Quiet, nullptr);
  opj_set_error_handler(img->mCodec, Quiet, nullptr);
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  img->mStream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  // No free function is given: the Image owns the stream, not the other way round. The address
  // stays valid after release(), which hands out the same object.
  opj_stream_set_user_data(img->mStream, img.get(), nullptr);
  opj_stream_set_user_data_length(img->mStream, size);
  opj_stream_set_read_function(img->mStream, StreamRead);
  opj_stream_set_skip_function(img->mStream, StreamSkip);
  opj_stream_set_seek_function(img->mStream, StreamSeek);
  // The order matters: the codec must be set up before the header is read, and mImage may be
  // looked at only once the header read has succeeded.
  if (!opj_setup_decoder(img->mCodec, &params) || !opj_read_header(img->mStream, img->mCodec, &img->mImage) ||
      img->mImage->numcomps == 0 || img->mImage->x1 <= img->mImage->x0 || img->mImage->y1 <= img->mImage->y0) {
    Fail(kBadHeader);
    return nullptr;
  }
  // What OpenJPEG read must be what the marker said.
  if (img->mImage->x1 - img->mImage->x0 != shape.mWidth || img->mImage->y1 - img->mImage->y0 != shape.mHeight) {
    Fail(kBadHeader);
    return nullptr;
  }
  // The marker's count was tested above; this holds the count the decoder reports to the same
  // limit.
  if (img->mImage->numcomps > kMaxComponents) {
    Fail(kTooLarge);
    return nullptr;
  }
  gLastError = kOk;
  return img.release();
}

// With an element size of 1, fread's result is a byte count. The end and a read error both give 0
// and stop OpenCustom's loop.
int ReadFileCallback(void* buffer, int size, void* file) {
  return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), static_cast<FILE*>(file)));
}

int SeekFileCallback(void* file, int offset) { return std::fseek(static_cast<FILE*>(file), offset, SEEK_SET); }

// The file can be closed right after OpenCustom, because the Image then holds the whole stream. A
// null path counts as a failed read.
Image* OpenFile(const char* path) {
  FILE* f = path ? Fs::OpenFile(path, "rb") : nullptr;
  if (!f) {
    Fail(kReadFailed);
    return nullptr;
  }
  Callbacks callbacks{SeekFileCallback, ReadFileCallback, nullptr};
  Image* img = OpenCustom(&callbacks, f);
  std::fclose(f);
  return img;
}

// A null image is fine, as deleting null does nothing.
int Close(Image* image) {
  delete image;
  return kOk;
}

// The three outputs are written only on success.
int GetInfo(Image* image, int* width, int* height, int* components) {
  if (!image || !image->mImage) return Fail(kBadArguments);
  *width = static_cast<int>(image->mImage->x1 - image->mImage->x0);
  *height = static_cast<int>(image->mImage->y1 - image->mImage->y0);
  *components = static_cast<int>(image->mImage->numcomps);
  return kOk;
}

int GetResolutionDimensions(Image* image, int level, int* width, int* height) {
  // Each level halves the size, rounding up: width 1001 at level 3 gives (1001 + 7) >> 3 = 126.
  // The sizes are computed for levels up to 31, though Decode accepts level 0 alone.
  int w, h, c;
  if (level < 0 || level > 31 || GetInfo(image, &w, &h, &c) != kOk) return Fail(kBadArguments);
  *width = static_cast<int>((int64_t(w) + (int64_t(1) << level) - 1) >> level);
  *height = static_cast<int>((int64_t(h) + (int64_t(1) << level) - 1) >> level);
  return kOk;
}

// Rounds up for a >= 0 and b > 0: 5 by 2 gives 6 / 2 = 3, and 0 stays 0.
int CeilDiv(int64_t a, int64_t b) { return static_cast<int>((a + b - 1) / b); }

// One component's decoded samples, in component coordinates.
struct Plane {
  // Origin and size are the image's extent divided by the component's subsampling, both ends
  // rounded up: x from 0 to 5 with dx = 2 gives a width of 3.
  int mX0 = 0;
  int mY0 = 0;
  int mWidth = 0;
  int mHeight = 0;
  std::vector<int32_t> mSamples;  // tiles the stream lacks stay 0
};

// A sample of a plane at (x, y) of a w x h output, scaled to 8 bits.
int Sample(const Plane& p, const opj_image_comp_t& comp, int x, int y, int w, int h) {
  // Picks a sample without blending. For a plane 3 wide and an output 5 wide, x = 4 reads column 4
  // * 3 / 5 = 2; x < w keeps the column inside the plane.
  int px = static_cast<int>(int64_t(x) * p.mWidth / w);
  int py = static_cast<int>(int64_t(y) * p.mHeight / h);
  int64_t v = p.mSamples[size_t(py) * p.mWidth + px];
  // Shifts signed samples to start at 0: with 8 bits, -128 becomes 0. A missing tile's 0 therefore
  // shows as 128 in such a component.
  if (comp.sgnd) v += int64_t(1) << (comp.prec - 1);
  // Deeper samples lose their low bits, 12-bit 4095 >> 4 = 255; shallower ones are stretched to
  // the full range, 4-bit 15 * 255 / 15 = 255.
  if (comp.prec > 8)
    v >>= comp.prec - 8;
  else if (comp.prec < 8)
    v = v * 255 / ((1 << comp.prec) - 1);
  // Decoded samples may lie outside the nominal range of their precision.
  return static_cast<int>(std::clamp<int64_t>(v, 0, 255));
}

// Copies one component of a decoded tile (samples of 1, 2 or 4 bytes,
// signed or not, row after row) into its plane.
bool CopyTileComponent(const uint8_t* data, size_t size, size_t& offset, const opj_image_comp_t& comp, Plane& plane,
                       int tx0, int ty0, int tx1, int ty1) {
  // Tile edges round as the plane's edges do, so neighbours meet without gap or overlap: with dx =
  // 2, tiles 0 to 5 and 5 to 10 cover columns 0 to 2 and 3 to 4.
  int x0 = CeilDiv(tx0, comp.dx), y0 = CeilDiv(ty0, comp.dy);
  int w = CeilDiv(tx1, comp.dx) - x0, h = CeilDiv(ty1, comp.dy) - y0;
  // OpenJPEG stores samples of three bytes in four: precision 8 takes 1 byte, 12 takes 2, and 20
  // takes 4.
  size_t bytes = (comp.prec + 7) / 8 == 3 ? 4 : (comp.prec + 7) / 8;
  // The offset advances only over bytes tested here, so it stays within size and the subtraction
  // cannot wrap. It is left where the next component begins.
  if (w < 0 || h < 0 || size - offset < size_t(w) * h * bytes) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, offset += bytes) {
      const uint8_t* p = data + offset;
      int32_t v;
      if (bytes == 1) {
        v = comp.sgnd ? static_cast<int8_t>(*p) : *p;
      } else if (bytes == 2) {
        uint16_t u;
        // Copied rather than read through a cast pointer, which would need alignment.
        std::memcpy(&u, p, 2);
        v = comp.sgnd ? static_cast<int16_t>(u) : u;
      } else {
        std::memcpy(&v, p, 4);
      }
      // Samples outside the plane are dropped, yet the offset still moves past them.
      int px = x0 - plane.mX0 + x, py = y0 - plane.mY0 + y;
      if (px >= 0 && py >= 0 && px < plane.mWidth && py < plane.mHeight)
        plane.mSamples[size_t(py) * plane.mWidth + px] = v;
    }
  return true;
}

// Decodes tile by tile into planes of our own, so that a tile the stream
// lacks reads as zeros rather than as whatever memory the decoder left.
int Decode(Image* image, uint8_t* buffer, int size, const char* options, int pitch) {
  // Both numbers must be present and match: "bpp=4,rl=0" passes, while "bpp=4" converts one value
  // and is refused.
  int bpp = 0, level = -1;
  if (!image || !buffer || !options || std::sscanf(options, "bpp=%d,rl=%d", &bpp, &level) != 2 || bpp != 4 ||
      level != 0)
    return Fail(kBadArguments);
  const opj_image_t* im = image->mImage;
  int w = static_cast<int>(im->x1 - im->x0), h = static_cast<int>(im->y1 - im->y0);
  // The pitch counts bytes and may exceed the row: 100 x 50 pixels need a pitch of at least 400,
  // and with that a buffer of 20000 bytes.
  if (pitch < w * 4 || int64_t(pitch) * h > size) return Fail(kBadArguments);
  int n = static_cast<int>(std::min<OPJ_UINT32>(im->numcomps, 4));
  std::vector<Plane> planes(n);
  for (int c = 0; c < n; ++c) {
    const opj_image_comp_t& comp = im->comps[c];
    // dx and dy divide below, and Sample shifts by the precision, which must therefore be 1 to 31.
    if (comp.dx == 0 || comp.dy == 0 || comp.prec == 0 || comp.prec > 31) return Fail(kDecodeFailed);
    Plane& p = planes[c];
    p.mX0 = CeilDiv(im->x0, comp.dx);
    p.mY0 = CeilDiv(im->y0, comp.dy);
    p.mWidth = CeilDiv(im->x1, comp.dx) - p.mX0;
    p.mHeight = CeilDiv(im->y1, comp.dy) - p.mY0;
    if (p.mWidth <= 0 || p.mHeight <= 0) return Fail(kDecodeFailed);
    p.mSamples.assign(size_t(p.mWidth) * p.mHeight, 0);
  }
  std::vector<uint8_t> tile;
  for (;;) {
    OPJ_UINT32 index = 0, dataSize = 0, comps = 0;
    OPJ_INT32 tx0, ty0, tx1, ty1;
    OPJ_BOOL more = OPJ_FALSE;
    // Each round reads a tile's header and then that tile's data; both calls advance the codec and
    // the stream kept in the Image.
    if (!opj_read_tile_header(image->mCodec, image->mStream, &index, &dataSize, &tx0, &ty0, &tx1, &ty1, &comps,
                              &more))
      return Fail(kDecodeFailed);
    // Without a further tile the index, size and corners above hold nothing to use.
    if (!more) break;
    tile.resize(dataSize);
    if (!opj_decode_tile_data(image->mCodec, index, tile.data(), dataSize, image->mStream)) return Fail(kDecodeFailed);
    // Components lie one after another in the tile's buffer, and CopyTileComponent carries this
    // offset from one to the next.
    size_t offset = 0;
    for (int c = 0; c < static_cast<int>(std::min<OPJ_UINT32>(comps, im->numcomps)) && c < n; ++c)
      if (!CopyTileComponent(tile.data(), tile.size(), offset, im->comps[c], planes[c], tx0, ty0, tx1, ty1))
        return Fail(kDecodeFailed);
  }
  if (!opj_end_decompress(image->mCodec, image->mStream)) return Fail(kDecodeFailed);

  // Nothing is written to the buffer before this point, so a failed decode leaves it untouched.
  for (int y = 0; y < h; ++y) {
    uint8_t* out = buffer + size_t(y) * pitch;
    for (int x = 0; x < w; ++x, out += 4) {
      int r = Sample(planes[0], im->comps[0], x, y, w, h);
      // One component is grey, two are grey and alpha, three are colour and four are colour and
      // alpha. Without an alpha component the pixel is opaque.
      int g = n >= 3 ? Sample(planes[1], im->comps[1], x, y, w, h) : r;
      int b = n >= 3 ? Sample(planes[2], im->comps[2], x, y, w, h) : r;
      int a = n == 4 ? Sample(planes[3], im->comps[3], x, y, w, h)
                     : n == 2 ? Sample(planes[1], im->comps[1], x, y, w, h) : 255;
      out[0] = static_cast<uint8_t>(b);
      out[1] = static_cast<uint8_t>(g);
      out[2] = static_cast<uint8_t>(r);
      out[3] = static_cast<uint8_t>(a);
    }
  }
  return kOk;
}

int GetLastError() { return gLastError; }

// Codes outside the table, negative ones included, get the fallback text.
const char* GetErrorStr(int code) {
  return code >= 0 && code < static_cast<int>(std::size(kErrorTexts)) ? kErrorTexts[code] : "Unknown error";
}

struct Export {
  const char* mName;
  void* mProc;
};

// The number after @ is the size of the arguments in a 32-bit stdcall build: Decode takes five of
// 4 bytes, hence 20. The casts hide the signatures from the compiler, so each function must be
// kept in step with its alias in the header by hand.
const Export kExports[] = {
    {"_J2K_getVersion@0", reinterpret_cast<void*>(&GetVersion)},
    {"_J2K_OpenCustom@8", reinterpret_cast<void*>(&OpenCustom)},
    {"_J2K_OpenFile@4", reinterpret_cast<void*>(&OpenFile)},
    {"_J2K_Close@4", reinterpret_cast<void*>(&Close)},
    {"_J2K_GetInfo@16", reinterpret_cast<void*>(&GetInfo)},
    {"_J2K_GetResolutionDimensions@16", reinterpret_cast<void*>(&GetResolutionDimensions)},
    {"_J2K_Decode@20", reinterpret_cast<void*>(&Decode)},
    {"_J2K_getLastError@0", reinterpret_cast<void*>(&GetLastError)},
    {"_J2K_getErrorStr@4", reinterpret_cast<void*>(&GetErrorStr)},
};

}  // namespace

// Carries no state; its address merely serves as a handle that is not null.
struct Module {};

// Every call returns the same object, which is why FreeLibrary has nothing to do.
Module* LoadLibrary() {
  static Module module;
  return &module;
}

void FreeLibrary(Module*) {}

// Names must match exactly, including case and the @ suffix. The caller casts the result to the
// matching function type.
void* GetProcAddress(Module* module, const char* exportName) {
  if (!module || !exportName) return nullptr;
  for (const Export& e : kExports)
    if (std::strcmp(e.mName, exportName) == 0) return e.mProc;
  return nullptr;
}

}  // namespace Plix::J2K
