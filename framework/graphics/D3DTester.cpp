/*
 * Decides whether Direct3D drawing can be used by rendering small scenes with known results and
 * measuring the pixels that come back. TestD3D drives the run: PrepareTest opens the registry key,
 * identifies the adapter, consults the stored result and builds the device, then RunTests draws,
 * and the outcome is stored before Cleanup releases the interfaces. DirectX calls checked by
 * CheckDXError raise TestException, which PrepareTest and RenderTestScene turn into
 * mFailureReason. The scenes share one render surface and mCaptureImage, so a capture has to be
 * judged before the next scene is drawn.
 */
#include "framework/graphics/D3DTester.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTestProbes.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/TextureData.h"
#include "framework/platform/Files.h"
#include "framework/util/Debug.h"
#include "framework/util/Utilities.h"

namespace Plix {

namespace {

// Whether the device offered A8R8G8B8 textures in the last test: the test
// textures use it, or A4R4G4B4 without it.
bool gTestTexturesA8R8G8B8 = true;

constexpr int32_t kTextureSize = 64;
// The render surface has to cover the 10 x 10 block JudgeBlock reads and the 62 x 62 pixels
// TestClipProblem reads.
constexpr int32_t kRenderSize = 100;
// A squared distance: 768 is 3 * 16 * 16, so a pixel still passes with its three channels off by
// 16 each, or with a single channel off by 27 (729).
constexpr int32_t kTolerance = 768;

// Sums the squared differences of blue, green and red. The alpha byte is left out, so expected
// colours such as 0x7F007F can be written without one.
int32_t ColorDistance(uint32_t a, uint32_t b) {
  int32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t d = int32_t((a >> shift) & 255) - int32_t((b >> shift) & 255);
    sum += d * d;
  }
  return sum;
}

// The year the file was last written, or 0 when it cannot be read.
int32_t FileYear(const std::string& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(Fs::NativePath(path), error);
  if (error) return 0;
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  const std::tm* utc = std::gmtime(&t);
  return utc ? utc->tm_year + 1900 : 0;
}

// Type and length are checked as well, so a value stored under the same name in another form
// counts as absent. The output may have been overwritten even when the answer is false.
bool QueryDword(HKEY key, const char* name, DWORD& value) {
  DWORD type = 0, length = sizeof value;
  return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &length) == ERROR_SUCCESS &&
         type == REG_DWORD && length == sizeof value;
}

bool QueryString(HKEY key, const char* name, std::string& value) {
  char buffer[4096];
  DWORD type = 0, length = sizeof buffer;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length) != ERROR_SUCCESS)
    return false;
  // A registry string need not end in a zero byte, so the scan is bounded by the length returned.
  // A value longer than the buffer has already failed the query above.
  value.assign(buffer, strnlen(buffer, length));
  return true;
}

void SetDword(HKEY key, const char* name, DWORD value) {
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void SetString(HKEY key, const char* name, const std::string& value) {
  // The length includes the terminating zero, as REG_SZ data requires; an empty string is stored
  // as one byte and so still exists when it is read back.
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
}

}  // namespace

// ------------------------------------------------------------ D3DTestImage

void D3DTestImage::Create(int32_t width, int32_t height) {
  // The old picture goes first, so a width or height below 1 leaves an empty image with null bits
  // instead of the previous one.
  FreeImage();
  if (width < 1 || height < 1) return;
  // The trailing parentheses zero the pixels: a new image is transparent black.
  mBits.reset(new uint32_t[static_cast<size_t>(width) * height]());
  mWidth = width;
  mHeight = height;
}

void D3DTestImage::FreeImage() {
  mBits.reset();
  mWidth = mHeight = 0;
}

// --------------------------------------------------------------- D3DTester

D3DTester::D3DTester(DisplayHost* app) : mApp(app) {}

D3DTester::~D3DTester() { Cleanup(); }

// Belongs before TestD3D. Both limits are stored with the result and compared by ReadFromRegistry,
// so changing either one makes the next run test again.
void D3DTester::SetVidMemoryConstraints(int32_t minimumMB, int32_t recommendedMB) {
  mMinVidMemory = minimumMB;
  mRecVidMemory = recommendedMB;
}

std::string D3DTester::RegistryKeyName() const {
  return "SOFTWARE\\" + mApp->GetDisplaySettings().registryKeyPath + "\\Test3D";
}

void D3DTester::TestD3D(HWND window, IDirectDraw7* directDraw) {
  if (!mApp->GetDisplaySettings().demoPlaying) {
    // The key and every result are one write of the settings file.
    RegistryBatch batch(GetRegistryStore());
    // PrepareTest sets this once it has looked for a stored result without finding a usable one.
    // If it returns false and the flag is still false, the run ended at the stored result or
    // before it.
    mWriteRegistry = false;
    if (PrepareTest(window, directDraw)) {
      RunTests();
    } else if (mUseRegistry && !mWriteRegistry) {
      // A cached result, or a test that stopped before reading the cache.
      DWORD type = 0, length = 0;
      // Without a buffer the query just tells whether the value exists. The result counts as fresh
      // when there is no key or no stored FailureReason.
      mResultFresh = !mRegistryKey ||
                     RegQueryValueExA(mRegistryKey, "FailureReason", nullptr, &type, nullptr, &length) != ERROR_SUCCESS;
      mWriteRegistry = true;
    }
    if (mWriteRegistry) WriteToRegistry();
    batch.End();
    Cleanup();
  }
  // These calls run whether or not a test took place: with a demo playing the test is skipped, yet
  // the three results still pass through here.
  mApp->SyncStringWithDemo(mFailureReason);
  mApp->SyncStringWithDemo(mWarning);
  mApp->SyncBoolWithDemo(mResultFresh);
}

// Returns true when the device and textures are ready for RunTests. False means either a failure,
// with mFailureReason set, or a stored result that makes the test needless. Interfaces obtained
// before a failure stay in the members until Cleanup.
bool D3DTester::PrepareTest(HWND window, IDirectDraw7* directDraw) {
  try {
    // Lets the method be called again: interfaces and the key of an earlier run are released
    // before their pointers are overwritten.
    Cleanup();
    mDriverYear = 0;
    if (mUseRegistry &&
        RegCreateKeyExA(HKEY_CURRENT_USER, RegistryKeyName().c_str(), 0, "", 0, KEY_ALL_ACCESS, nullptr,
                        &mRegistryKey, nullptr) != ERROR_SUCCESS)
      mRegistryKey = nullptr;

    if (directDraw) {
      mDirectDraw7 = directDraw;
      // Cleanup releases mDirectDraw7 in either case, so a borrowed interface needs a reference of
      // its own; one created below already comes with it.
      mDirectDraw7->AddRef();
    } else {
      DirectDrawCreateExFunc create = GetDirectDrawCreateEx();
      if (!create) return Fail("No DirectDrawCreateEx");
      void* out = nullptr;
      CheckDXError(create(nullptr, &out, IID_IDirectDraw7, nullptr), "DirectDrawCreateEx");
      mDirectDraw7 = static_cast<IDirectDraw7*>(out);
    }

    if (!ProbeD3D8Adapter(mDriverName, mDescription, mDisplayGUID)) {
      DDDEVICEIDENTIFIER2 id;
      CheckDXError(mDirectDraw7->GetDeviceIdentifier(&id, 0), "GetDeviceIdentifier");
      // The GUID has to be in place before ReadFromRegistry, which compares it with the stored one
      // to notice a changed adapter.
      std::memcpy(mDisplayGUID, &id.guidDeviceIdentifier, sizeof mDisplayGUID);
      mDriverName = id.szDriver;
      mDescription = id.szDescription;
    }

    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DWORD total = 0, free = 0;
    const HRESULT memory = mDirectDraw7->GetAvailableVidMem(&caps, &total, &free);
    if (FAILED(memory)) Warn(StrFormat("GetAvailableVidMem failed: %s", GetDirectXErrorString(memory).c_str()));
    DDSURFACEDESC2 mode;
    mode.dwSize = kDDSurfaceDesc2Size;
    mDirectDraw7->GetDisplayMode(&mode);
    // The desktop's own memory is added to the reported total before the shift to whole megabytes.
    // A 1024 x 768 desktop at 32 bits takes 3145728 bytes, so 61 MB reported counts as 64. The
    // 64-bit type keeps the sum from wrapping.
    const uint64_t desktopBytes =
        uint64_t(mode.ddpfPixelFormat.dwRGBBitCount / 8) * mode.dwHeight * mode.dwWidth;
    const int64_t megabytes = int64_t((uint64_t(total) + desktopBytes) >> 20);
    if (megabytes < mMinVidMemory) return Fail("Not enough video memory.");
    if (megabytes < mRecVidMemory) Warn("Low video memory.");

    if (mUseRegistry) {
      // A true answer means there is nothing left to test, which this method reports as false
      // while mWriteRegistry is still unset. From the next line on, failures are stored as well.
      if (ReadFromRegistry()) return false;
      mWriteRegistry = true;
    }
    mFailureReason.clear();
    mWarning.clear();

    // A driver named without a folder lies in the system folder, which has
    // no drivers here: its year stays 0.
    if (mDriverName.find_first_of("/\\") != std::string::npos) mDriverYear = FileYear(mDriverName);
    // Uses mDriverYear, so the year has to be set first. An unknown card gives a warning and the
    // test goes on.
    if (!IsSupportedCard(mDescription)) Warn(StrFormat("Unsupported video card: %s", mDescription.c_str()));

    void* direct3D = nullptr;
    CheckDXError(mDirectDraw7->QueryInterface(IID_IDirect3D7, &direct3D), "QueryInterface IID_IDirect3D7");
    mDirect3D = static_cast<IDirect3D7*>(direct3D);
    // DirectDraw wants a cooperative level before it creates surfaces, so this call stays ahead of
    // the CreateSurface calls below.
    CheckDXError(mDirectDraw7->SetCooperativeLevel(window, DDSCL_NORMAL), "SetCooperativeLevel");

    DDSURFACEDESC2 desc;
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = desc.dwHeight = kRenderSize;
    // The 3DDEVICE capability is what allows CreateDevice to use this offscreen surface as its
    // render target.
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    CheckDXError(mDirectDraw7->CreateSurface(&desc, &mRenderSurface, nullptr), "CreateSurface (Primary)");
    mCaptureImage.Create(kRenderSize, kRenderSize);
    CheckDXError(mDirect3D->CreateDevice(IID_IDirect3DHALDevice, mRenderSurface, &mDevice), "CreateDevice");

    // The callback captures nothing, so that it converts to a plain function pointer; the formats
    // are gathered as bits through the context pointer instead.
    uint32_t formats = 0;
    CheckDXError(mDevice->EnumTextureFormats(
                     [](DDPIXELFORMAT* format, void* context) {
                       *static_cast<uint32_t*>(context) |= uint32_t(D3DInterface::ClassifyPixelFormat(*format));
                       return D3DENUMRET_OK;
                     },
                     &formats),
                 "EnumTextureFormats");
    // CopyImageToTexture reads this flag to choose its texel layout, so it must match the format
    // the textures are created with below.
    gTestTexturesA8R8G8B8 = (formats & PixelFormat_A8R8G8B8) != 0;
    if (!gTestTexturesA8R8G8B8) {
      Warn("A8R8G8B8 texture format not supported.");
      if (!(formats & PixelFormat_A4R4G4B4)) return Fail("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
    }

    desc = DDSURFACEDESC2();
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = desc.dwHeight = kTextureSize;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    desc.ddpfPixelFormat = gTestTexturesA8R8G8B8 ? PixelFormatA8R8G8B8() : PixelFormatA4R4G4B4();
    CheckDXError(mDirectDraw7->CreateSurface(&desc, &mTexture1, nullptr), "CreateSurface (TextureSurface1)");
    CheckDXError(mDirectDraw7->CreateSurface(&desc, &mTexture2, nullptr), "CreateSurface (TextureSurfacd2)");
    return true;
  } catch (const TestException& e) {
    mFailureReason = e.what();
    return false;
  }
}

// Returns true only for an entry that matches the version, both limits and the adapter, and that
// holds no failure. mResultFresh drops to false once the whole entry has been read. A refused
// entry may already have filled mFailureReason and mWarning.
bool D3DTester::ReadFromRegistry() {
  mResultFresh = true;
  if (!mRegistryKey) return false;
  DWORD version = 0, minimum = 0, recommended = 0;
  if (!QueryDword(mRegistryKey, "Version", version) || version != 2) return false;
  if (!QueryDword(mRegistryKey, "MinVidMemory", minimum) || minimum != DWORD(mMinVidMemory)) return false;
  if (!QueryDword(mRegistryKey, "RecVidMemory", recommended) || recommended != DWORD(mRecVidMemory)) return false;
  // One byte more than a GUID: a 17-byte value then arrives with its true length and is turned
  // down by the length check.
  uint8_t guid[17];
  DWORD type = 0, length = sizeof guid;
  if (RegQueryValueExA(mRegistryKey, "DisplayGUID", nullptr, &type, guid, &length) != ERROR_SUCCESS ||
      length != sizeof mDisplayGUID || std::memcmp(guid, mDisplayGUID, sizeof mDisplayGUID) != 0)
    return false;
  if (!QueryString(mRegistryKey, "FailureReason", mFailureReason)) return false;
  if (!QueryString(mRegistryKey, "Warning", mWarning)) return false;
  mResultFresh = false;
  // A stored failure does not count as a usable result, so the adapter is tested again on the next
  // run.
  return mFailureReason.empty();
}

// Writes the same values that ReadFromRegistry checks; a change to one needs the matching change
// in the other. Without a key the result is simply not kept.
void D3DTester::WriteToRegistry() {
  if (!mRegistryKey) return;
  SetDword(mRegistryKey, "Version", 2);
  SetDword(mRegistryKey, "MinVidMemory", DWORD(mMinVidMemory));
  SetDword(mRegistryKey, "RecVidMemory", DWORD(mRecVidMemory));
  RegSetValueExA(mRegistryKey, "DisplayGUID", 0, REG_BINARY, mDisplayGUID, sizeof mDisplayGUID);
  SetString(mRegistryKey, "FailureReason", mFailureReason);
  SetString(mRegistryKey, "Warning", mWarning);
}

bool D3DTester::FileContains(const char* fileName, const std::string& text, bool* opened) {
  FILE* file = Fs::OpenFile(fileName, "r");
  if (opened) *opened = file != nullptr;
  if (!file) return false;
  bool found = false;
  char line[4000];
  // fgets delivers at most 3999 characters, so a longer line is compared in pieces. Blank lines
  // are skipped, because an empty entry names no card.
  while (!found && std::fgets(line, sizeof line, file)) {
    const std::string entry = Trim(line);
    found = !entry.empty() && StrFindNoCase(text.c_str(), entry.c_str()) >= 0;
  }
  std::fclose(file);
  return found;
}

// The list of bad cards is asked first and wins over the good one. If "vhw.dat" opens, it decides
// alone; the driver year and maker names count only without it.
bool D3DTester::IsSupportedCard(const std::string& description) {
  bool opened = false;
  if (FileContains("vhwb.dat", description, &opened)) return false;
  const bool allowed = FileContains("vhw.dat", description, &opened);
  if (opened) return allowed;
  if (mDriverYear >= 2002) return true;
  // The space in "ati " keeps words such as "Corporation" and "compatible" from matching, since
  // both contain "ati" in their middle.
  for (const char* maker : {"nvidia", "radeon", "ati "})
    if (StrFindNoCase(description.c_str(), maker) >= 0) return true;
  return false;
}

bool D3DTester::RunTests() {
  // The first failure ends the run. Warnings come back as true and let the later tests go on.
  return TestAlphaBlend() && TestAdditiveBlend() && TestAlphaAddBlend() && TestAlphaModulate() && TestClipProblem();
}

namespace {
// These texts reach CheckDXError as step names, so the failure reason tells which render state was
// refused.
constexpr const char* kSrcAlpha = "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA";
constexpr const char* kInvSrcAlpha = "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA";
constexpr const char* kSrcOne = "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE";
constexpr const char* kDestOne = "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE";
}  // namespace

bool D3DTester::TestAlphaBlend() {
  // Opaque blue is covered by red with alpha 128: red gives 255 * 128 / 255 = 128 and blue keeps
  // 127, one step away from the expected 0x7F007F.
  return RunBlendTest({D3DBLEND_SRCALPHA, kSrcAlpha, D3DBLEND_INVSRCALPHA, kInvSrcAlpha, 0xFF0000FF, 0xFFFFFFFF, true,
                       0x80FF0000, 0xFFFFFFFF, false, 0x7F007F, "Alpha blend Not Supported",
                       "Alpha blend test not uniform."});
}

bool D3DTester::TestAdditiveBlend() {
  // Grey 0x40 is added to black and then added again: 0x40 + 0x40 = 0x80 in each channel.
  return RunBlendTest({D3DBLEND_ONE, kSrcOne, D3DBLEND_ONE, kDestOne, 0xFF404040, 0xFFFFFFFF, true, 0xFF404040,
                       0xFFFFFFFF, false, 0x808080, "Additive blend not supported.",
                       "Additive blend test not uniform."});
}

bool D3DTester::TestAlphaAddBlend() {
  // The second layer is 0x80 grey weighted by alpha 128, about 0x40, added to the 0x40 already
  // there, which gives 0x80.
  return RunBlendTest({D3DBLEND_SRCALPHA, kSrcAlpha, D3DBLEND_ONE, kDestOne, 0xFF404040, 0xFFFFFFFF, true,
                       0x80808080, 0xFFFFFFFF, false, 0x808080, "AlphaAdd blend not supported.",
                       "AlphaAdd blend test not uniform."});
}

bool D3DTester::TestAlphaModulate() {
  // The same sum as in TestAlphaBlend, but the texture is opaque and the alpha of 128 comes from
  // the vertex colour. It works out only if the device multiplies both alphas.
  return RunBlendTest({D3DBLEND_SRCALPHA, kSrcAlpha, D3DBLEND_INVSRCALPHA, kInvSrcAlpha, 0xFF0000FF, 0xFFFFFFFF, true,
                       0xFFFF0000, 0x80FFFFFF, true, 0x7F007F, "AlphaModulated blend not supported.",
                       "AlphaModulated blend test not uniform."});
}

bool D3DTester::RenderTestScene(DWORD srcBlend, const char* srcStep, DWORD destBlend, const char* destStep,
                                bool modulateAlpha, const std::function<void()>& draw) {
  try {
    CheckDXError(mDevice->BeginScene(), "");
    CheckDXError(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), "Clear");
    CheckDXError(mDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE),
                 "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
    CheckDXError(mDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, srcBlend), srcStep);
    CheckDXError(mDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, destBlend), destStep);
    CheckDXError(mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE),
                 "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
    // The stage state is not reset afterwards. TestClipProblem runs later with opaque texels and
    // an opaque colour, so the multiplied alpha stays 255 there.
    if (modulateAlpha)
      CheckDXError(mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
    draw();
    // The scene has to be closed before the surface is locked for reading.
    mDevice->EndScene();
    CopyPrimaryToTestImage();
    return true;
  } catch (const TestException& e) {
    // An exception may come from any step or from the draw callback; the scene is closed here so
    // that it does not stay open.
    mDevice->EndScene();
    mFailureReason = e.what();
    return false;
  }
}

// Draws one or two full textures at the top-left corner and judges the capture. A wrong colour is
// a failure, while an uneven but close one is just a warning and still returns true.
bool D3DTester::RunBlendTest(const BlendTest& test) {
  const bool drawn = RenderTestScene(test.srcBlend, test.srcStep, test.destBlend, test.destStep, test.modulateAlpha, [&] {
    D3DTestImage image(kTextureSize, kTextureSize);
    std::fill(image.mBits.get(), image.mBits.get() + kTextureSize * kTextureSize, test.firstTexture);
    DrawImage(image, 0, 0, test.firstColor);
    if (test.second) {
      std::fill(image.mBits.get(), image.mBits.get() + kTextureSize * kTextureSize, test.secondTexture);
      DrawImage(image, 0, 0, test.secondColor);
    }
  });
  if (!drawn) return false;
  int32_t wrong = 0;
  bool uniform = true;
  JudgeBlock(mCaptureImage, test.expected, wrong, uniform);
  if (wrong > 0) return Fail(test.failure);
  if (!uniform) return Warn(test.warning);
  return true;
}

void D3DTester::JudgeBlock(const D3DTestImage& capture, uint32_t expected, int32_t& wrongPixels, bool& uniform) {
  wrongPixels = 0;
  uniform = true;
  const uint32_t first = capture.mBits[0];
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      const uint32_t p = capture.mBits[static_cast<size_t>(y) * capture.mWidth + x];
      if (ColorDistance(p, expected) > kTolerance) ++wrongPixels;
      // Compared exactly, alpha included: pixels can all lie within the tolerance and still count
      // as not uniform.
      if (p != first) uniform = false;
    }
  }
}

bool D3DTester::TestClipProblem() {
  const bool drawn = RenderTestScene(D3DBLEND_SRCALPHA, kSrcAlpha, D3DBLEND_INVSRCALPHA, kInvSrcAlpha, false, [&] {
    // Black even columns, white odd ones, drawn two pixels up and left.
    D3DTestImage stripes(kTextureSize, kTextureSize);
    for (int32_t y = 0; y < kTextureSize; ++y)
      for (int32_t x = 0; x < kTextureSize; ++x) stripes.At(x, y) = x % 2 ? 0xFFFFFFFF : 0xFF000000;
    DrawImage(stripes, -2, -2, 0xFFFFFFFF);
  });
  if (!drawn) return false;
  int32_t wrong = 0;
  // Shifted by two, the 64 columns and rows cover screen pixels 0 to 61. Pixel x shows column x +
  // 2, which has the same parity, so even pixels must be black and odd ones white.
  for (int32_t y = 0; y < 62; ++y)
    for (int32_t x = 0; x < 62; ++x)
      if (ColorDistance(mCaptureImage.At(x, y), x % 2 ? 0xFFFFFF : 0x000000) > kTolerance) ++wrong;
  if (wrong > 0) Warn("Clip problem detected.");
  return true;
}

// Splits the picture into blocks of one texture and draws them one after another through
// mTexture1. A 64 x 64 image takes a single quad.
void D3DTester::DrawImage(D3DTestImage& image, int32_t x, int32_t y, uint32_t color) {
  for (int32_t ty = 0; ty < image.mHeight; ty += kTextureSize)
    for (int32_t tx = 0; tx < image.mWidth; tx += kTextureSize) DrawTextureQuad(image, tx, ty, x + tx, y + ty, color);
}

void D3DTester::DrawTextureQuad(D3DTestImage& image, int32_t blockX, int32_t blockY, int32_t x, int32_t y,
                                uint32_t color) {
  CopyImageToTexture(image, blockX, blockY);
  CheckDXError(mDevice->SetTexture(0, mTexture1), "SetTexture theTexture");
  D3DTLVERTEX quad[4];
  for (int i = 0; i < 4; ++i) {
    // The corners come out as top left, bottom left, top right, bottom right, the order a strip of
    // two triangles needs.
    const bool right = i >= 2, bottom = i % 2 == 1;
    // Direct3D 7 puts pixel centres on whole coordinates, so the half-pixel shift lays texels
    // exactly on pixels: at x = 0 the quad runs from -0.5 to 63.5.
    quad[i].sx = float(x) - 0.5f + (right ? kTextureSize : 0);
    quad[i].sy = float(y) - 0.5f + (bottom ? kTextureSize : 0);
    quad[i].color = color;
    quad[i].tu = right ? 1.0f : 0.0f;
    quad[i].tv = bottom ? 1.0f : 0.0f;
  }
  CheckDXError(mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, D3DDP_WAIT), "DrawPrimitive");
  // The device holds a reference to a bound texture; unbinding gives it up before the texture is
  // refilled or released.
  CheckDXError(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
}

void D3DTester::CopyImageToTexture(D3DTestImage& image, int32_t blockX, int32_t blockY) {
  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  CheckDXError(mTexture1->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), "Lock Texture");
  const int32_t w = std::min(kTextureSize, image.mWidth - blockX), h = std::min(kTextureSize, image.mHeight - blockY);
  auto* bits = static_cast<uint8_t*>(desc.lpSurface);
  // A block at the right or bottom edge fills just part of the texture. Clearing it first keeps
  // the previous block's texels from showing in the rest.
  if (w < kTextureSize || h < kTextureSize) std::memset(bits, 0, static_cast<size_t>(desc.lPitch) * kTextureSize);
  for (int32_t row = 0; row < h; ++row) {
    // Rows are placed by the surface's pitch, which may be larger than 64 texels, so the block
    // cannot be copied in one piece.
    uint8_t* out = bits + static_cast<size_t>(row) * desc.lPitch;
    const uint32_t* in = &image.At(blockX, blockY + row);
    if (gTestTexturesA8R8G8B8) {
      std::memcpy(out, in, static_cast<size_t>(w) * 4);
      continue;
    }
    for (int32_t col = 0; col < w; ++col) {
      const uint16_t t = static_cast<uint16_t>(ArgbToTexel(in[col], PixelFormat_A4R4G4B4));
      std::memcpy(out + col * 2, &t, 2);
    }
  }
  CheckDXError(mTexture1->Unlock(nullptr), "Texture Unlock");
}

void D3DTester::CopyPrimaryToTestImage() {
  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  CheckDXError(mRenderSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), "CopyPrimary Lock");
  const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
  const DWORD bits = f.dwRGBBitCount;
  const ReadBackSurface surface{desc.lpSurface, desc.lPitch, f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
  if (bits == 32) ReadBack32(mCaptureImage.mBits.get(), mCaptureImage.mWidth, mCaptureImage.mHeight, surface);
  else if (bits == 16) ReadBack16(mCaptureImage.mBits.get(), mCaptureImage.mWidth, mCaptureImage.mHeight, surface);
  // Unlocking comes before the depth checks throw, so an unsupported depth does not leave the
  // surface locked.
  mRenderSurface->Unlock(nullptr);
  if (bits == 24) throw TestException("Can't test 24-bit mode.");
  if (bits != 16 && bits != 32) throw TestException("Invalid Color Depth");
}

// Call this only beneath PrepareTest or RenderTestScene, whose handlers catch the exception.
void D3DTester::CheckDXError(HRESULT result, const char* step) {
  if (FAILED(result)) throw TestException(std::string("DXError - ") + step + ": " + GetDirectXErrorString(result));
}

// Returns false so that a caller can set the reason and leave in one statement.
bool D3DTester::Fail(const std::string& reason) {
  mFailureReason = reason;
  return false;
}

// Returns true because a warning does not stop the test. Just one warning is kept: a later one
// replaces it.
bool D3DTester::Warn(const std::string& warning) {
  mWarning = warning;
  return true;
}

// Runs before a test, after it and from the destructor. The result strings stay, since callers
// read them after the test, and the key pointer is cleared so that it is not closed twice.
void D3DTester::Cleanup() {
  ReleaseInterface(mDirectDraw7);
  ReleaseInterface(mDirect3D);
  ReleaseInterface(mDevice);
  ReleaseInterface(mRenderSurface);
  ReleaseInterface(mTexture1);
  ReleaseInterface(mTexture2);
  if (mRegistryKey) RegCloseKey(mRegistryKey);
  mRegistryKey = nullptr;
}

}  // namespace Plix
