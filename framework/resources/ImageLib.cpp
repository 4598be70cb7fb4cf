/*
 * Turns image files into 32-bit pixel arrays, choosing a reader by extension and merging in a
 * separate alpha image. LoadImageFile first asks for a picture decoded ahead; failing that,
 * DecodeImageFile gets the colours from LoadMainImage and calls itself, without the alpha search,
 * for the alpha. The JPEG-2000 reader works only while a codec module is loaded, and binds the
 * module's functions at the first file that needs them.
 */
#include "framework/resources/ImageLib.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <vector>

#include "framework/platform/DebugOutput.h"
#include "framework/resources/DecodeAhead.h"
#include "framework/resources/J2KCodec.h"
#include "framework/resources/PakInterface.h"
#include "framework/util/Utilities.h"

namespace Plix::ImageLib {

// The readers store pixels as bytes B, G, R, A.
static_assert(std::endian::native == std::endian::little);

namespace {

// Only `a` is folded, so `b` must be given in lower case.
bool SameExtension(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

std::unique_ptr<Image> LoadMainImage(const std::string& path) {
  size_t dot = path.rfind('.');
  size_t back = path.rfind('\\');
  size_t fwd = path.rfind('/');
  size_t slash = back == std::string::npos ? fwd : fwd == std::string::npos ? back : std::max(back, fwd);
  std::string ext, base = path;
  // A dot before the last slash belongs to a directory: "images.v2\logo" has its dot at 6 and its
  // slash at 9, so it counts as having no extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    ext = path.substr(dot);
    base = path.substr(0, dot);
  }
  using Reader = std::unique_ptr<Image> (*)(const std::string&);
  static const struct {
    const char* mExt;
    Reader mRead;
  } kReaders[] = {
      {".tga", GetTGAImage}, {".jpg", GetJPEGImage},     {".png", GetPNGImage},
      {".gif", GetGIFImage}, {".j2k", GetJPEG2000Image}, {".jp2", GetJPEG2000Image},
  };
  // Without an extension the readers are tried in table order, and one that fails gives way to the
  // next. An extension missing from the table matches no reader and yields null.
  for (const auto& r : kReaders) {
    if (!ext.empty() && !SameExtension(ext, r.mExt)) continue;
    if (auto image = r.mRead(base + r.mExt)) return image;
  }
  return nullptr;
}

// The codec module and its functions, looked up on first use.
J2K::Module* gJ2KModule = nullptr;
// The pointers may be called only while mBound is true; freeing the module clears it.
struct {
  bool mBound = false;
  J2K::GetVersionFn mGetVersion;
  J2K::OpenCustomFn mOpenCustom;
  J2K::OpenFileFn mOpenFile;
  J2K::CloseFn mClose;
  J2K::GetInfoFn mGetInfo;
  J2K::GetResolutionDimensionsFn mGetResolutionDimensions;
  J2K::DecodeFn mDecode;
  J2K::GetLastErrorFn mGetLastError;
  J2K::GetErrorStrFn mGetErrorStr;
} gJ2K;

template <typename Fn>
bool Bind(Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(J2K::GetProcAddress(gJ2KModule, name));
  return fn != nullptr;
}

bool BindJ2K() {
  if (gJ2K.mBound) return true;
  bool ok = Bind(gJ2K.mGetVersion, "_J2K_getVersion@0") && Bind(gJ2K.mOpenCustom, "_J2K_OpenCustom@8") &&
            Bind(gJ2K.mOpenFile, "_J2K_OpenFile@4") && Bind(gJ2K.mClose, "_J2K_Close@4") &&
            Bind(gJ2K.mGetInfo, "_J2K_GetInfo@16") &&
            Bind(gJ2K.mGetResolutionDimensions, "_J2K_GetResolutionDimensions@16") &&
            Bind(gJ2K.mDecode, "_J2K_Decode@20") && Bind(gJ2K.mGetLastError, "_J2K_getLastError@0") &&
            Bind(gJ2K.mGetErrorStr, "_J2K_getErrorStr@4");
  // The version is asked for only when every function was found. A module that fails here is
  // unloaded, so later JPEG-2000 files return null at once until LoadJpeg2000Codec is called
  // again.
  if (!ok || gJ2K.mGetVersion() < 0x120000) {
    FreeJpeg2000Codec();
    return false;
  }
  gJ2K.mBound = true;
  return true;
}

int J2KSeek(void* userData, int offset) { return PakFSeek(static_cast<PakHandle*>(userData), offset, SEEK_SET); }

int J2KRead(void* buffer, int size, void* userData) {
  return static_cast<int>(PakFRead(buffer, 1, static_cast<size_t>(size), static_cast<PakHandle*>(userData)));
}

// The file handle stays with GetJPEG2000Image, which closes it itself.
void J2KNothing(void*) {}

}  // namespace

uint32_t gAlphaComposeColor = 0xFFFFFF;

Image::~Image() { delete[] mBits; }

bool ImageSizeAllowed(const std::string& path, int64_t width, int64_t height) {
  // Empty or negative sizes pass without a message, as CreateImage refuses them. The sides are
  // checked before the product, which therefore cannot overflow: 2048 x 1024 is exactly the pixel
  // limit and passes, 2049 x 1024 does not.
  if (width <= 0 || height <= 0 || (width <= kMaxImageSide && height <= kMaxImageSide &&
                                    width * height <= kMaxImagePixels))
    return true;
  TellPlayer(StrFormat("The picture %s is %lld x %lld pixels, larger than any the game uses (at most %lld pixels, "
                       "%lld on a side): it is not read.",
                       path.c_str(), static_cast<long long>(width), static_cast<long long>(height),
                       static_cast<long long>(kMaxImagePixels), static_cast<long long>(kMaxImageSide)));
  return false;
}

std::unique_ptr<Image> CreateImage(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      int64_t(width) * height > kMaxImagePixels)
    return nullptr;
  auto image = std::make_unique<Image>();
  image->mWidth = width;
  image->mHeight = height;
  image->mBits = new uint32_t[size_t(width) * height + 1];
  return image;
}

std::unique_ptr<Image> LoadImageFile(const std::string& path, bool lookForAlpha) {
  // Read once, so that the lookup and the decode use the same colour even if the global changes
  // between them.
  const uint32_t color = gAlphaComposeColor;
  std::unique_ptr<Image> ahead;
  // Images decoded ahead include the alpha search, so a request without it must not take one. A
  // null image with true is also an answer: the file failed to load and is not tried again.
  if (lookForAlpha && TakeDecodedAhead(path, color, ahead)) return ahead;
  return DecodeImageFile(path, lookForAlpha, color);
}

std::unique_ptr<Image> DecodeImageFile(const std::string& path, bool lookForAlpha, uint32_t composeColor) {
  std::unique_ptr<Image> image = LoadMainImage(path);
  if (!lookForAlpha) return image;

  size_t back = path.rfind('\\');
  size_t fwd = path.rfind('/');
  size_t slash = back == std::string::npos ? fwd : fwd == std::string::npos ? back : std::max(back, fwd);
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // For "images\logo" this tries "images\_logo", then "images\logo_". Passing false keeps the
  // alpha image from looking for an alpha of its own.
  std::unique_ptr<Image> alpha = DecodeImageFile(dir + "_" + name, false, composeColor);
  if (!alpha) alpha = DecodeImageFile(path + "_", false, composeColor);
  if (!alpha) return image;

  size_t count = size_t(alpha->mWidth) * alpha->mHeight;
  if (image) {
    // With sizes that differ the alpha image is dropped and the picture keeps the alpha it was
    // read with.
    if (image->mWidth == alpha->mWidth && image->mHeight == alpha->mHeight)
      for (size_t i = 0; i < count; ++i) image->mBits[i] = (image->mBits[i] & 0xFFFFFF) | (alpha->mBits[i] << 24);
    return image;
  }
  // An alpha image alone: one colour, shaped by it.
  uint32_t color = composeColor & 0xFFFFFF;
  // The alpha image's own pixels are overwritten and returned: with white as the colour,
  // 0xFF804020 becomes 0x20FFFFFF.
  for (size_t i = 0; i < count; ++i) alpha->mBits[i] = (alpha->mBits[i] << 24) | color;
  return alpha;
}

void LoadJpeg2000Codec() {
  if (!gJ2KModule) gJ2KModule = J2K::LoadLibrary();
}

void FreeJpeg2000Codec() {
  if (gJ2KModule) J2K::FreeLibrary(gJ2KModule);
  gJ2KModule = nullptr;
  // Makes the next BindJ2K look the functions up again, as the old pointers lead into the unloaded
  // module.
  gJ2K.mBound = false;
}

std::unique_ptr<Image> GetJPEG2000Image(const std::string& path) {
  if (!gJ2KModule) return nullptr;
  PakHandle* file = PakFOpen(path, "rb");
  if (!file) return nullptr;
  // The size from the stream's size marker, before the codec reads on (a
  // JP2 file's header boxes come first, a few hundred bytes). The codec
  // checks the whole stream again.
  std::vector<uint8_t> head(65536);
  head.resize(PakFRead(head.data(), 1, head.size(), file));
  J2K::StreamShape shape;
  // When no size can be read from the head the codec still gets its try, and CreateImage then
  // holds the size to the same limits.
  if (J2K::ReadStreamShape(head.data(), head.size(), shape) && !ImageSizeAllowed(path, shape.mWidth, shape.mHeight)) {
    PakFClose(file);
    return nullptr;
  }
  std::unique_ptr<Image> result;
  if (BindJ2K()) {
    J2K::Callbacks callbacks{J2KSeek, J2KRead, J2KNothing};
    if (J2K::Image* j2k = gJ2K.mOpenCustom(&callbacks, file)) {
      int width = 0, height = 0, components = 0;
      std::unique_ptr<Image> image;
      // Each step runs only if the one before succeeded. The second query overwrites width and
      // height, and the buffer is made from those later values. CreateImage comes before the byte
      // count is computed, which keeps it within an int: at most 2097152 pixels, or 8388608 bytes.
      if (gJ2K.mGetInfo(j2k, &width, &height, &components) == 0 &&
          gJ2K.mGetResolutionDimensions(j2k, 0, &width, &height) == 0 &&
          (image = CreateImage(width, height)) &&
          gJ2K.mDecode(j2k, reinterpret_cast<uint8_t*>(image->mBits), width * height * 4, "bpp=4,rl=0",
                       width * 4) == 0) {
        // JPEG-2000 images are opaque.
        for (size_t i = 0, n = size_t(width) * height; i < n; ++i) image->mBits[i] |= 0xFF000000;
        // Reached only after a full decode; on a failure the partly written image is freed and the
        // result stays null.
        result = std::move(image);
      }
      // Closed whether or not the decode worked, and before the file that the codec reads through.
      gJ2K.mClose(j2k);
    }
  }
  PakFClose(file);
  return result;
}

}  // namespace Plix::ImageLib
