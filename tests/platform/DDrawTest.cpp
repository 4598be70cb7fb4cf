/*
 * Exercises the emulated DirectDraw through its COM-style interface: surface creation, locking,
 * blits, flip chains, video memory and forced faults. A test first installs a scoped display
 * configuration, then creates DirectDraw objects on it, so that the objects are released before
 * the configuration goes away. Surfaces are raw references that the tests release by hand. The
 * flip tests also install a fake clock, which makes waits for the vertical blank exact and
 * instant.
 */
#include "framework/platform/DDraw.h"

#include "framework/platform/Clock.h"
#include "framework/platform/EmulatedDisplay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Plix::d_draw_test {
namespace {

// A DirectDraw object at the normal cooperative level, released at the end.
struct DD {
  IDirectDraw* dd = nullptr;
  // The null window is accepted because the level is normal; tests needing exclusive mode create
  // their object by hand instead.
  DD() {
    EXPECT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  }
  ~DD() {
    if (dd) dd->Release();
  }
  // Creates a surface that the caller must release. Without a format the description carries no
  // pixel format flag, and the surface gets the display's default. A failed creation is reported
  // by EXPECT, which does not stop the test.
  IDirectDrawSurface* Offscreen(int w, int h, DWORD caps = DDSCAPS_SYSTEMMEMORY, const DDPIXELFORMAT* f = nullptr) {
    DDSURFACEDESC2 desc;
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | caps;
    if (f) {
      desc.dwFlags |= DDSD_PIXELFORMAT;
      desc.ddpfPixelFormat = *f;
    }
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
    return s;
  }
  // Gives no width or height: a primary surface takes both from the current display mode. The
  // caller releases it, and must do so before asking for another.
  IDirectDrawSurface* Primary() {
    DDSURFACEDESC2 desc;
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
    return s;
  }
};

// Reads one pixel of a 32-bit surface; the factor 4 makes it wrong for other depths. Rows are
// found through the pitch, which can be larger than width * 4, and memcpy avoids any alignment
// demand.
uint32_t Get32(IDirectDrawSurface* s, int x, int y) {
  uint32_t v;
  std::memcpy(&v, s->Pixels() + y * s->Pitch() + x * 4, 4);
  return v;
}

void Set32(IDirectDrawSurface* s, int x, int y, uint32_t v) { std::memcpy(s->Pixels() + y * s->Pitch() + x * 4, &v, 4); }

// HRESULT is signed and failures have the top bit set, so the codes are cast to unsigned before
// comparing. DirectDraw's own codes are 0x88760000 plus a number: a lost surface is 450, or 0x1C2.
// Unsupported and invalid parameters use the general COM values instead.
TEST(DDraw, ResultCodesHaveTheSdkValues) {
  EXPECT_EQ(static_cast<uint32_t>(DDERR_SURFACELOST), 0x887601C2u);
  EXPECT_EQ(static_cast<uint32_t>(DDERR_INVALIDPIXELFORMAT), 0x88760091u);
  EXPECT_EQ(static_cast<uint32_t>(DDERR_VERTICALBLANKINPROGRESS), 0x88760219u);
  EXPECT_EQ(static_cast<uint32_t>(DDERR_INVALIDRECT), 0x88760096u);
  EXPECT_EQ(static_cast<uint32_t>(DDERR_OUTOFVIDEOMEMORY), 0x8876017Cu);
  EXPECT_EQ(static_cast<uint32_t>(DDERR_UNSUPPORTED), 0x80004001u);
  EXPECT_EQ(static_cast<uint32_t>(DDERR_INVALIDPARAMS), 0x80070057u);
  EXPECT_EQ(static_cast<uint32_t>(DDERR_NOEXCLUSIVEMODE), 0x887600E1u);
}

TEST(DDraw, PrimaryTakesTheDesktopFormat) {
  struct Case {
    int bits;
    // The 15-bit desktop reports a bit count of 16; just the masks tell 5-5-5 from 5-6-5.
    DWORD bitCount, r, g, b;
  } cases[] = {{32, 32, 0xFF0000, 0xFF00, 0xFF}, {16, 16, 0xF800, 0x07E0, 0x1F}, {15, 16, 0x7C00, 0x03E0, 0x1F},
               {24, 24, 0xFF0000, 0xFF00, 0xFF}};
  for (const Case& c : cases) {
    EmulatedDisplayConfig config;
    config.desktopWidth = 320;
    config.desktopHeight = 200;
    config.desktopBits = c.bits;
    // Declared inside the loop and ahead of the DirectDraw object, so every case gets its own
    // desktop and the object is gone before the desktop is replaced.
    ScopedEmulatedDisplay scope(config);
    DD d;
    IDirectDrawSurface* p = d.Primary();
    DDSURFACEDESC desc;
    desc.dwSize = kDDSurfaceDescSize;
    ASSERT_EQ(p->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 320u);
    EXPECT_EQ(desc.dwHeight, 200u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, c.bitCount) << c.bits;
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, c.r);
    EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, c.g);
    EXPECT_EQ(desc.ddpfPixelFormat.dwBBitMask, c.b);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
    // The first primary is still held here, so a second one is refused.
    IDirectDrawSurface* second = nullptr;
    DDSURFACEDESC2 again;
    again.dwSize = kDDSurfaceDesc2Size;
    again.dwFlags = DDSD_CAPS;
    again.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    EXPECT_EQ(d.dd->CreateSurface(&again, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    // Released by hand while the DirectDraw object still exists; its destructor releases just the
    // object itself.
    p->Release();
  }
}

TEST(DDraw, LockGivesPointerPitchAndFormat) {
  EmulatedDisplayConfig config;
  // Extra bytes at the end of each row catch code that takes the pitch to be the width in bytes.
  config.pitchPadding = 12;
  ScopedEmulatedDisplay scope(config);
  DD d;
  DDPIXELFORMAT f = PixelFormatR5G6B5();
  IDirectDrawSurface* s = d.Offscreen(5, 3, DDSCAPS_SYSTEMMEMORY, &f);
  DDSURFACEDESC desc;
  // The caller states the structure size before the call; the end of this test shows that a wrong
  // size is refused.
  desc.dwSize = kDDSurfaceDescSize;
  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(desc.lpSurface, s->Pixels());
  EXPECT_EQ(desc.lPitch, 16 + 12);  // 10 bytes rounded to 8, plus the padding
  EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, 0x07E0u);
  EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  DDSURFACEDESC again;
  again.dwSize = kDDSurfaceDescSize;
  // A second lock is refused even with DDLOCK_WAIT, since the holder is the caller itself and
  // waiting could not end.
  EXPECT_EQ(s->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->Unlock(nullptr), DD_OK);
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  // A part of the surface, and a description of the wrong size.
  RECT part{2, 1, 4, 3};
  ASSERT_EQ(s->Lock(&part, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(static_cast<uint8_t*>(desc.lpSurface), s->Pixels() + desc.lPitch + 4);
  s->Unlock(nullptr);
  DDSURFACEDESC bad;
  bad.dwSize = kDDSurfaceDesc2Size;
  EXPECT_EQ(s->Lock(nullptr, &bad, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
  s->Release();
}

TEST(DDraw, BltCopiesWithSourceKeyAndStretches) {
  ScopedEmulatedDisplay scope;
  DD d;
  IDirectDrawSurface* src = d.Offscreen(2, 2);
  IDirectDrawSurface* dst = d.Offscreen(4, 4);
  Set32(src, 0, 0, 0x112233);
  Set32(src, 1, 0, 0x00FF00FF);  // the key
  Set32(src, 0, 1, 0x445566);
  Set32(src, 1, 1, 0x778899);
  // A known colour under the keyed pixel, so that a skipped write can be told from a written one.
  Set32(dst, 1, 0, 0xABCDEF);
  // The two fields are the low and high ends of the key range; equal values key a single colour.
  DDCOLORKEY key{0x00FF00FF, 0x00FF00FF};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  DDBLTFX fx;
  fx.dwSize = kDDBltFxSize;
  // Right and bottom are exclusive, so this is 2x2 pixels, the size of the source, and nothing is
  // stretched.
  RECT at{0, 0, 2, 2};
  ASSERT_EQ(dst->Blt(&at, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, &fx), DD_OK);
  EXPECT_EQ(Get32(dst, 0, 0), 0x112233u);
  EXPECT_EQ(Get32(dst, 1, 0), 0xABCDEFu);  // keyed: left alone
  EXPECT_EQ(Get32(dst, 1, 1), 0x778899u);
  // Without the flag the key is copied like any colour.
  ASSERT_EQ(dst->Blt(&at, src, nullptr, DDBLT_WAIT, &fx), DD_OK);
  EXPECT_EQ(Get32(dst, 1, 0), 0x00FF00FFu);
  // Stretch 2x2 onto 4x4: nearest neighbour.
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, &fx), DD_OK);
  EXPECT_EQ(Get32(dst, 1, 1), 0x112233u);
  EXPECT_EQ(Get32(dst, 3, 3), 0x778899u);
  EXPECT_EQ(Get32(dst, 0, 2), 0x445566u);
  src->Release();
  dst->Release();
}

TEST(DDraw, BltRefusesBadRectanglesLockedSurfacesAndBadSizes) {
  ScopedEmulatedDisplay scope;
  DD d;
  IDirectDrawSurface* src = d.Offscreen(8, 8);
  IDirectDrawSurface* dst = d.Offscreen(8, 8);
  DDBLTFX fx;
  fx.dwSize = kDDBltFxSize;
  // Two columns lie left of the surface. The blit is refused outright, not clipped, whether the
  // rectangle is the destination or the source.
  RECT outside{-2, 0, 6, 8};
  EXPECT_EQ(dst->Blt(&outside, src, nullptr, DDBLT_WAIT, &fx), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->Blt(nullptr, src, &outside, DDBLT_WAIT, &fx), DDERR_INVALIDRECT);
  // Left equals right, so the width is 0; that is an error here, not a blit that does nothing.
  RECT empty{3, 3, 3, 5};
  EXPECT_EQ(dst->Blt(&empty, src, nullptr, DDBLT_WAIT, &fx), DDERR_INVALIDRECT);
  DDSURFACEDESC desc;
  desc.dwSize = kDDSurfaceDescSize;
  // Lock the destination: a blit onto it must fail until it is unlocked.
  ASSERT_EQ(dst->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, &fx), DDERR_SURFACEBUSY);
  dst->Unlock(nullptr);
  DDBLTFX small;
  small.dwSize = 64;
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, &small), DDERR_INVALIDPARAMS);
  // Blits do not convert between pixel formats, so a 16-bit source cannot go onto the 32-bit
  // destination.
  DDPIXELFORMAT f16 = PixelFormatR5G6B5();
  IDirectDrawSurface* other = d.Offscreen(8, 8, DDSCAPS_SYSTEMMEMORY, &f16);
  EXPECT_EQ(dst->Blt(nullptr, other, nullptr, DDBLT_WAIT, &fx), DDERR_INVALIDPIXELFORMAT);
  other->Release();
  src->Release();
  dst->Release();
}

TEST(DDraw, ColourFillWritesTheValue) {
  ScopedEmulatedDisplay scope;
  DD d;
  DDPIXELFORMAT f16 = PixelFormatR5G6B5();
  IDirectDrawSurface* s = d.Offscreen(3, 2, DDSCAPS_SYSTEMMEMORY, &f16);
  DDBLTFX fx;
  fx.dwSize = kDDBltFxSize;
  // The fill value is a raw pixel in the surface's own format, here full red and blue in 5-6-5,
  // and is stored unconverted.
  fx.dwFillColor = 0xF81F;
  RECT r{1, 0, 3, 2};
  ASSERT_EQ(s->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  uint16_t v0, v1;
  // Pixel (0,0) lies left of the rectangle and keeps the zero of a new surface. The second read is
  // row 1, byte 4, which is pixel (2,1), inside it.
  std::memcpy(&v0, s->Pixels(), 2);
  std::memcpy(&v1, s->Pixels() + s->Pitch() + 4, 2);
  EXPECT_EQ(v0, 0);
  EXPECT_EQ(v1, 0xF81F);
  s->Release();
}

// A primary surface with one back buffer (exclusive mode only).
IDirectDrawSurface* FlipChain(IDirectDraw* dd) {
  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  // The back buffer count is read because its flag is set; the size is left out and comes from the
  // display mode.
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 1;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  IDirectDrawSurface* primary = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  // Null if the creation failed, because EXPECT carries on; callers therefore assert on the result
  // before using it.
  return primary;
}

TEST(DDraw, FullScreenModeFlipChainAndModeRestore) {
  EmulatedDisplayConfig config;
  config.desktopWidth = 1280;
  config.desktopHeight = 1024;
  ScopedEmulatedDisplay scope(config);
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  // Without exclusive mode neither a mode change nor a flip chain.
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 16), DDERR_NOEXCLUSIVEMODE);
  // Only the address matters: it stands in for a window handle that is not null.
  int fakeWindow = 0;
  ASSERT_EQ(dd->SetCooperativeLevel(&fakeWindow, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  // Neither a width of 801 nor a depth of 24 bits is among the modes offered at this size, and
  // each refusal leaves exclusive mode usable for the valid request that follows.
  EXPECT_EQ(dd->SetDisplayMode(801, 600, 16), DDERR_INVALIDMODE);
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 24), DDERR_INVALIDMODE);
  ASSERT_EQ(dd->SetDisplayMode(800, 600, 16), DD_OK);
  IDirectDrawSurface* primary = FlipChain(dd);
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->Width(), 800);
  EXPECT_EQ(primary->Format().dwRGBBitCount, 16u);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  // Mark the back buffer's first byte. After the flip the mark is read through the primary and the
  // primary's old zero through the back buffer: the pointers keep their roles while the contents
  // change places.
  back->Pixels()[0] = 0x5A;
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(primary->Pixels()[0], 0x5A);
  EXPECT_EQ(back->Pixels()[0], 0);
  // GetAttachedSurface handed out a reference of its own; without this release the live surface
  // count at the end would not reach 0.
  back->Release();
  primary->Release();
  // Leaving exclusive mode brings back the 1280-wide desktop, before the object itself is
  // released.
  ASSERT_EQ(dd->SetCooperativeLevel(&fakeWindow, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(EmulatedDisplay::Get().ModeWidth(), 1280);
  dd->Release();
  EXPECT_EQ(EmulatedDisplay::Get().LiveSurfaces(), 0);
  EXPECT_EQ(EmulatedDisplay::Get().LiveObjects(), 0);
}

// A flip waits for the next vertical blank: flipping in a loop runs at the
// monitor's refresh rate, whatever the renderer does.
TEST(DDraw, FlipsArePacedByTheMonitorRefresh) {
  // Expected time is flips * 1000 / hz: 150 flips at 75 Hz take 2000 ms. At 60 Hz a period is
  // 16.67 ms, so rounding every wait up to 17 would give 1020 ms for 60 flips instead of 1000; the
  // fraction has to be carried along.
  struct Case {
    DWORD hz;
    int flips;
    uint32_t ms;
  };
  for (const Case& c : {Case{60, 60, 1000}, Case{75, 150, 2000}, Case{100, 10, 100}}) {
    SCOPED_TRACE(c.hz);
    // The fake clock is installed before the display and outlives it, so the flips wait on fake
    // time.
    FakeClock clock(5000);
    ScopedClock useClock(clock);
    EmulatedDisplayConfig config;
    config.monitorFrequency = c.hz;
    ScopedEmulatedDisplay scope(config);
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    int window = 0;
    ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    IDirectDrawSurface* primary = FlipChain(dd);
    ASSERT_NE(primary, nullptr);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);  // the first sets the phase
    const uint32_t start = clock.Milliseconds();
    for (int i = 0; i < c.flips; ++i) {
      // These 3 ms are shorter than the shortest period tested, 10 ms, so they come out of the
      // wait and do not add to the total.
      clock.Advance(3);  // drawing the frame
      ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    }
    EXPECT_EQ(clock.Milliseconds() - start, c.ms);
    primary->Release();
    ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    dd->Release();
  }
}

// One flip per blank, as a flip chain has it: a program that waits for the
// blank itself (the main loop) finds the flip's wait over, so that it sleeps
// once per frame at the same rate.
TEST(DDraw, AFlipTakesTheBlankTheProgramWaitedFor) {
  FakeClock clock(5000);
  ScopedClock useClock(clock);
  EmulatedDisplayConfig config;
  config.monitorFrequency = 60;
  ScopedEmulatedDisplay scope(config);
  EmulatedDisplay& display = EmulatedDisplay::Get();
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  int window = 0;
  ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  IDirectDrawSurface* primary = FlipChain(dd);
  ASSERT_NE(primary, nullptr);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);  // the first sets the phase
  const uint32_t start = clock.Milliseconds();
  // Taken after the first flip, so that a sleep made while setting the phase is not counted.
  const uint64_t sleeps = clock.SleepCount();
  for (int i = 0; i < 60; ++i) {
    clock.Advance(3);  // drawing the frame
    const uint32_t left = display.MillisecondsToVerticalBlank();
    ASSERT_GT(left, 0u);
    // This sleep ends on the blank, and the flip must then return without sleeping. If it waited
    // for a blank of its own, there would be up to 120 sleeps and the 60 frames would take about
    // twice as long.
    Sleep(left);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  }
  EXPECT_EQ(clock.Milliseconds() - start, 1000u);
  EXPECT_EQ(clock.SleepCount() - sleeps, 60u);
  primary->Release();
  ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
  dd->Release();
}

// Two flips never share a blank, wherever in a millisecond it falls: a
// flip made in the millisecond the last one woke in waits for the next.
TEST(DDraw, TwoFlipsNeverShareABlank) {
  FakeClock clock(5000);
  ScopedClock useClock(clock);
  EmulatedDisplayConfig config;
  config.monitorFrequency = 60;
  ScopedEmulatedDisplay scope(config);
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  int window = 0;
  ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  IDirectDrawSurface* primary = FlipChain(dd);
  ASSERT_NE(primary, nullptr);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);  // the first sets the phase
  // Offsets 0 to 16 ms step through a whole 16.67 ms period, so the first flip is requested at
  // varying distances from the blank.
  for (int offset = 0; offset < 17; ++offset) {
    SCOPED_TRACE(offset);
    clock.Advance(offset);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    const uint32_t shown = clock.Milliseconds();
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // Blanks 16.67 ms apart are 16 or 17 ms apart on a whole-millisecond clock, so 16 is the least
    // allowed.
    EXPECT_GE(clock.Milliseconds() - shown, 16u);
  }
  primary->Release();
  ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
  dd->Release();
}

TEST(DDraw, VideoMemoryIsCountedAndRunsOut) {
  EmulatedDisplayConfig config;
  config.videoMemory = 4000;
  ScopedEmulatedDisplay scope(config);
  DD d;
  DWORD total = 0, free = 0;
  DDSCAPS2 caps{DDSCAPS_VIDEOMEMORY};
  d.dd->GetAvailableVidMem(&caps, &total, &free);
  EXPECT_EQ(total, 4000u);
  EXPECT_EQ(free, 4000u);
  // 10 * 10 pixels of 4 bytes take 400 of the 4000 bytes, leaving 3600.
  IDirectDrawSurface* s = d.Offscreen(10, 10, DDSCAPS_VIDEOMEMORY);
  d.dd->GetAvailableVidMem(&caps, &total, &free);
  EXPECT_EQ(free, 3600u);
  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  // 40 * 40 * 4 is 6400 bytes, more than the 3600 left. The failed creation must leave the output
  // pointer null.
  desc.dwWidth = 40;
  desc.dwHeight = 40;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  IDirectDrawSurface* big = nullptr;
  EXPECT_EQ(d.dd->CreateSurface(&desc, &big, nullptr), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(big, nullptr);
  s->Release();
  d.dd->GetAvailableVidMem(&caps, &total, &free);
  EXPECT_EQ(free, 4000u);
}

TEST(DDraw, ForcedFailuresLostSurfacesAndOldSystems) {
  ScopedEmulatedDisplay scope;
  EmulatedDisplay& e = EmulatedDisplay::Get();
  IDirectDraw* dd = nullptr;
  // With no count given, the failure applies once: the creations after it succeed.
  e.FailNext(DDOp::Create, DDERR_NODIRECTDRAWHW);
  EXPECT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DDERR_NODIRECTDRAWHW);
  EXPECT_EQ(dd, nullptr);
  {
    // This block releases its DirectDraw object before the display is configured anew below.
    DD d;
    // Only creations with the given caps fail, and only as often as asked.
    e.FailCreateSurface(DDSCAPS_VIDEOMEMORY, DDERR_OUTOFVIDEOMEMORY, 1);
    // A system memory surface does not match the caps, so it succeeds and leaves the one failure
    // for the video memory surface.
    IDirectDrawSurface* sys = d.Offscreen(4, 4);
    ASSERT_NE(sys, nullptr);
    DDSURFACEDESC2 desc;
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 4;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    IDirectDrawSurface* vid = nullptr;
    EXPECT_EQ(d.dd->CreateSurface(&desc, &vid, nullptr), DDERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(d.dd->CreateSurface(&desc, &vid, nullptr), DD_OK);
    // Loss reaches system memory surfaces too. Until Restore is called, locks and blits report it.
    e.LoseAllSurfaces();
    DDSURFACEDESC lock;
    lock.dwSize = kDDSurfaceDescSize;
    EXPECT_EQ(sys->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(vid->Blt(nullptr, sys, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(sys->IsLost(), DDERR_SURFACELOST);
    sys->Restore();
    EXPECT_EQ(sys->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
    sys->Unlock(nullptr);
    // A count of -1 repeats the failure until ClearFaults. The lock returns the code at once, even
    // though DDLOCK_WAIT is set.
    e.FailNext(DDOp::Lock, DDERR_WASSTILLDRAWING, -1);
    EXPECT_EQ(sys->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(sys->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DDERR_WASSTILLDRAWING);
    e.ClearFaults();
    vid->Release();
    sys->Release();
    DWORD hz = 0;
    EXPECT_EQ(d.dd->GetMonitorFrequency(&hz), DD_OK);
    EXPECT_EQ(hz, 60u);
    DWORD line = 0;
    EXPECT_EQ(d.dd->GetScanLine(&line), DDERR_UNSUPPORTED);
  }
  // An older system: the extended creation function is not found while the plain one still is, and
  // with a frequency of 0 the monitor query fails.
  EmulatedDisplayConfig old;
  old.hasDirectDrawCreateEx = false;
  old.monitorFrequency = 0;
  e.Configure(old);
  EXPECT_EQ(GetDirectDrawCreateEx(), nullptr);
  EXPECT_NE(GetDirectDrawCreate(), nullptr);
  DD d;
  DWORD hz = 0;
  EXPECT_NE(d.dd->GetMonitorFrequency(&hz), DD_OK);
}

TEST(DDraw, QueryInterfaceSharesTheObject) {
  ScopedEmulatedDisplay scope;
  void* out = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr), DD_OK);
  auto* dd7 = static_cast<IDirectDraw7*>(out);
  void* v1 = nullptr;
  // The older interface is the same object with one more reference: the count goes from 1 to 2,
  // then the two releases return 1 and 0.
  ASSERT_EQ(dd7->QueryInterface(IID_IDirectDraw, &v1), DD_OK);
  EXPECT_EQ(v1, out);
  EXPECT_EQ(static_cast<IDirectDraw*>(v1)->Release(), 1u);
  EXPECT_EQ(dd7->Release(), 0u);
  EXPECT_EQ(EmulatedDisplay::Get().LiveObjects(), 0);
}

}  // namespace
}  // namespace Plix::d_draw_test
