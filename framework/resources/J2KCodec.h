#pragma once
// The JPEG-2000 codec library, as the image reader binds it: a module that
// is loaded, whose functions are looked up by their export names, and that
// is freed again. The codec behind it is OpenJPEG.
#include <cstddef>
#include <cstdint>

namespace Plix::J2K {

// What a codec image reads its stream through.
struct Callbacks {
  int (*seek)(void* userData, int offset);  // absolute; 0 on success
  int (*read)(void* buffer, int size, void* userData);  // bytes read
  void (*unused)(void* userData);
};

struct Image;

// The export table, in the order and under the names the reader looks up.
using GetVersionFn = int (*)();
using OpenCustomFn = Image* (*)(const Callbacks* callbacks, void* userData);
using OpenFileFn = Image* (*)(const char* path);
using CloseFn = int (*)(Image* image);
using GetInfoFn = int (*)(Image* image, int* width, int* height, int* components);
using GetResolutionDimensionsFn = int (*)(Image* image, int level, int* width, int* height);
// Options "bpp=4,rl=0": 32-bit BGRA output at full resolution (the only
// level this codec decodes).
using DecodeFn = int (*)(Image* image, uint8_t* buffer, int size, const char* options, int pitch);
using GetLastErrorFn = int (*)();
using GetErrorStrFn = const char* (*)(int code);

constexpr int kVersion = 0x250000;

struct Module;

// What a stream's size marker (SIZ) says, read from the bytes alone: of a
// raw codestream, or of the one a JP2 file's "jp2c" box holds. The size is
// checked from it before OpenJPEG reads the header, which sets up every
// tile and component the marker asks for.
struct StreamShape {
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  uint64_t mTiles = 0;
  uint32_t mComponents = 0;
};
// False when the bytes hold no size marker where one must be.
bool ReadStreamShape(const uint8_t* data, size_t size, StreamShape& shape);

// The "j2k-codec" library; null when it cannot be had.
Module* LoadLibrary();
void FreeLibrary(Module* module);
// The function exported under that name, or null.
void* GetProcAddress(Module* module, const char* exportName);

}  // namespace Plix::J2K
