#include "framework/platform/FrameScaler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "framework/platform/SdlWindow.h"
#include "tests/platform/SdlBlitPixels.h"

namespace Plix::frame_scaler_test {
namespace {

std::vector<uint32_t> Noise(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(static_cast<size_t>(w) * h);
  for (auto& p : v) p = rng() & 0xFFFFFF;
  return v;
}

// SDL's own stretch of the whole frame: the picture players saw before.
std::vector<uint32_t> SdlScale(const std::vector<uint32_t>& frame, int fw, int fh, int ow, int oh) {
  return Testing::SdlBlitPixels(frame.data(), fw, fh, fw * 4, SDL_PIXELFORMAT_RGB888, ow, oh, SDL_Rect{0, 0, ow, oh});
}

// Scaled whole, the picture is SDL's; scaled again in parts after the frame
// changed in those parts only (each part the reach of a changed frame
// rectangle), it is the whole scale of the new frame: no seams, nothing
// missed at a part's edge.
TEST(FrameScaler, PartsScaledAloneMatchTheWholeAndTheWholeMatchesSdl) {
  const struct {
    int fw, fh, ow, oh;
  } sizes[] = {{800, 600, 1024, 768}, {800, 600, 1440, 1080}, {801, 599, 1333, 1000},
               {200, 150, 150, 100},  {64, 48, 64, 48},        {640, 480, 1920, 1080}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " -> " << c.ow << "x" << c.oh);
    std::vector<uint32_t> frame = Noise(c.fw, c.fh, 1);
    FrameScaler scaler;
    scaler.SetSizes(c.fw, c.fh, c.ow, c.oh);
    std::vector<uint32_t> out(static_cast<size_t>(c.ow) * c.oh, 0xABCDEF);
    scaler.Scale(frame.data(), c.fw * 4, out.data(), c.ow * 4);
    ASSERT_EQ(out, SdlScale(frame, c.fw, c.fh, c.ow, c.oh));

    std::mt19937 rng(7);
    for (int step = 0; step < 8; ++step) {
      for (int n = 0; n < 3; ++n) {
        const int x0 = static_cast<int>(rng() % c.fw), y0 = static_cast<int>(rng() % c.fh);
        const RECT changed{x0, y0, x0 + 1 + static_cast<int>(rng() % std::min(c.fw - x0, 60)),
                           y0 + 1 + static_cast<int>(rng() % std::min(c.fh - y0, 60))};
        const uint32_t colour = rng() & 0xFFFFFF;
        for (int y = changed.top; y < changed.bottom; ++y)
          for (int x = changed.left; x < changed.right; ++x) frame[static_cast<size_t>(y) * c.fw + x] = colour;
        scaler.ScalePart(frame.data(), c.fw * 4, out.data(), c.ow * 4, scaler.Reach(changed));
      }
      ASSERT_EQ(out, SdlScale(frame, c.fw, c.fh, c.ow, c.oh)) << "step " << step;
    }
  }
}

// After a whole scale, parts of any shape (not only a changed rectangle's
// reach, and cutting through frame pixels' output pixels) scaled as the
// frame changes, from 32 and 16 bits, into the same output: inside each
// part the output is the whole scale of the frame as it is then, outside
// it is left as it was. A part into another output writes all of itself.
TEST(FrameScaler, PartsWriteWhatTheWholeWouldWhateverChangedBefore) {
  const struct {
    int fw, fh, ow, oh;
    bool narrow;
  } cases[] = {{80, 60, 144, 108, false}, {80, 60, 144, 108, true}, {81, 59, 133, 100, true},
               {60, 40, 45, 30, false},   {50, 40, 50, 40, true},   {50, 40, 50, 40, false},
               {40, 30, 160, 120, false}};
  std::vector<uint32_t> all(65536);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  const FrameColours colours = FrameColours::Of(all);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " -> " << c.ow << "x" << c.oh << (c.narrow ? " 16" : " 32"));
    std::mt19937 rng(11);
    const size_t bytes = c.narrow ? 2 : 4, pitch = c.fw * bytes + 8;
    std::vector<uint8_t> frame(pitch * c.fh);
    // Few colours, so that a change often puts back what was there.
    auto paint = [&](int x, int y, uint32_t v) {
      if (c.narrow)
        reinterpret_cast<uint16_t*>(frame.data() + y * pitch)[x] = static_cast<uint16_t>(v);
      else
        reinterpret_cast<uint32_t*>(frame.data() + y * pitch)[x] = v;
    };
    for (int y = 0; y < c.fh; ++y)
      for (int x = 0; x < c.fw; ++x) paint(x, y, rng() % 4);
    const FrameColours* table = c.narrow ? &colours : nullptr;
    FrameScaler scaler;
    scaler.SetSizes(c.fw, c.fh, c.ow, c.oh);
    std::vector<uint32_t> out(static_cast<size_t>(c.ow) * c.oh, 0xABCDEF), other = out;
    scaler.Scale(frame.data(), pitch, out.data(), c.ow * 4, table);
    RECT changed{0, 0, 1, 1};
    for (int step = 0; step < 300; ++step) {
      if (rng() % 2) {
        const int x0 = static_cast<int>(rng() % c.fw), y0 = static_cast<int>(rng() % c.fh);
        changed = RECT{x0, y0, std::min(c.fw, x0 + 1 + static_cast<int>(rng() % 12)),
                       std::min(c.fh, y0 + 1 + static_cast<int>(rng() % 12))};
        for (int y = changed.top; y < changed.bottom; ++y)
          for (int x = changed.left; x < changed.right; ++x) paint(x, y, rng() % 4);
      }
      FrameScaler fresh;
      fresh.SetSizes(c.fw, c.fh, c.ow, c.oh);
      std::vector<uint32_t> want(out.size());
      fresh.Scale(frame.data(), pitch, want.data(), c.ow * 4, table);
      // Anywhere, small or up to the whole width (where sixteen frame
      // pixels at a time are passed over), or about the last change with
      // edges moved a little.
      const int px = static_cast<int>(rng() % c.ow), py = static_cast<int>(rng() % c.oh);
      const bool wide = rng() % 2 == 0;
      // A wide one starts in the left quarter, so that it spans much.
      const int left = wide ? px / 4 : px;
      RECT part{left, py, px + 1 + static_cast<int>(rng() % (wide ? c.ow : 40)), py + 1 + static_cast<int>(rng() % 40)};
      if (rng() % 3) {
        const RECT reach = scaler.Reach(changed);
        auto nudge = [&](LONG v) { return v + static_cast<LONG>(rng() % 7) - 3; };
        part = RECT{nudge(reach.left), nudge(reach.top), nudge(reach.right), nudge(reach.bottom)};
      }
      const bool elsewhere = step % 25 == 24;
      std::vector<uint32_t>& target = elsewhere ? other : out;
      std::vector<uint32_t> expect = target;
      for (int y = std::max<int>(part.top, 0); y < std::min<int>(part.bottom, c.oh); ++y)
        for (int x = std::max<int>(part.left, 0); x < std::min<int>(part.right, c.ow); ++x)
          expect[static_cast<size_t>(y) * c.ow + x] = want[static_cast<size_t>(y) * c.ow + x];
      const std::vector<uint32_t> was = target;
      const RECT written = scaler.ScalePart(frame.data(), pitch, target.data(), c.ow * 4, part, table);
      ASSERT_EQ(target, expect) << "step " << step << (elsewhere ? ", into another output" : "");
      // What it says it wrote holds every pixel it changed, inside the part.
      const bool none = written.left >= written.right || written.top >= written.bottom;
      if (!none) {
        EXPECT_GE(written.left, std::max<LONG>(part.left, 0)) << "step " << step;
        EXPECT_GE(written.top, std::max<LONG>(part.top, 0)) << "step " << step;
        EXPECT_LE(written.right, std::min<LONG>(part.right, c.ow)) << "step " << step;
        EXPECT_LE(written.bottom, std::min<LONG>(part.bottom, c.oh)) << "step " << step;
      }
      for (int y = 0; y < c.oh; ++y)
        for (int x = 0; x < c.ow; ++x) {
          if (target[static_cast<size_t>(y) * c.ow + x] == was[static_cast<size_t>(y) * c.ow + x]) continue;
          ASSERT_TRUE(!none && x >= written.left && x < written.right && y >= written.top && y < written.bottom)
              << "step " << step << ": (" << x << ", " << y << ") changed outside what was said written";
        }
    }
  }
}

// A part scaled over a frame that changed in a few pixels says it wrote
// exactly their output pixels' bounds, and nothing where nothing changed:
// only that is shown anew.
TEST(FrameScaler, APartSaysItWroteOnlyWhereTheFrameChanged) {
  const struct {
    int fw, fh, ow, oh;
    RECT changed;  // frame pixels given new colours; empty: none
  } cases[] = {{80, 60, 288, 216, {30, 20, 33, 22}}, {80, 60, 288, 216, {0, 0, 0, 0}},
               {80, 60, 144, 108, {10, 40, 11, 41}}, {80, 60, 80, 60, {5, 5, 9, 6}},
               {81, 59, 133, 100, {40, 30, 45, 31}}, {80, 60, 60, 45, {20, 20, 24, 23}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " -> " << c.ow << "x" << c.oh);
    std::vector<uint32_t> frame = Noise(c.fw, c.fh, 5);
    FrameScaler scaler;
    scaler.SetSizes(c.fw, c.fh, c.ow, c.oh);
    std::vector<uint32_t> out(static_cast<size_t>(c.ow) * c.oh);
    scaler.Scale(frame.data(), c.fw * 4, out.data(), c.ow * 4);
    const std::vector<uint32_t> was = out;
    for (int y = c.changed.top; y < c.changed.bottom; ++y)
      for (int x = c.changed.left; x < c.changed.right; ++x)
        frame[static_cast<size_t>(y) * c.fw + x] ^= 0x808080;
    // A part well around the change, as a repainted rectangle is.
    const RECT part = scaler.Reach(RECT{std::max<LONG>(c.changed.left - 8, 0), std::max<LONG>(c.changed.top - 8, 0),
                                        std::min<LONG>(c.changed.right + 8, c.fw),
                                        std::min<LONG>(c.changed.bottom + 8, c.fh)});
    const RECT written = scaler.ScalePart(frame.data(), c.fw * 4, out.data(), c.ow * 4, part);
    RECT differ{c.ow, c.oh, 0, 0};
    for (int y = 0; y < c.oh; ++y)
      for (int x = 0; x < c.ow; ++x)
        if (out[static_cast<size_t>(y) * c.ow + x] != was[static_cast<size_t>(y) * c.ow + x])
          differ = RECT{std::min<LONG>(differ.left, x), std::min<LONG>(differ.top, y),
                        std::max<LONG>(differ.right, x + 1), std::max<LONG>(differ.bottom, y + 1)};
    if (differ.left >= differ.right) differ = RECT{0, 0, 0, 0};
    EXPECT_EQ(written.left, differ.left);
    EXPECT_EQ(written.top, differ.top);
    EXPECT_EQ(written.right, differ.right);
    EXPECT_EQ(written.bottom, differ.bottom);
  }
}

// A 16-bit frame shows each value as SDL's table says (5-6-5 as its
// scaled and unscaled blits convert it, and 5-5-5): scaled whole and in
// parts, one to one and scaled, with every value in the frame.
TEST(FrameScaler, SixteenBitValuesShowTheTablesColours) {
  struct Table {
    const char* name;
    std::vector<uint32_t> all;
  };
  const std::vector<Table> tables = {
      {"SDL 5-6-5 scaled", SdlColours16(SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB888, true)},
      {"SDL 5-6-5", SdlColours16(SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB888, false)},
      {"SDL 5-5-5", SdlColours16(SDL_PIXELFORMAT_RGB555, SDL_PIXELFORMAT_RGB888, false)}};
  const struct {
    int ow, oh;
  } sizes[] = {{256, 256}, {300, 280}};
  for (const Table& t : tables) {
    ASSERT_EQ(t.all.size(), 65536u) << t.name;
    const FrameColours colours = FrameColours::Of(t.all);
    for (const auto& size : sizes) {
      SCOPED_TRACE(testing::Message() << t.name << ", 256x256 -> " << size.ow << "x" << size.oh);
      // Every value once, then a block of others.
      std::vector<uint16_t> frame(65536);
      for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 40503u);
      FrameScaler scaler;
      scaler.SetSizes(256, 256, size.ow, size.oh);
      std::vector<uint32_t> out(static_cast<size_t>(size.ow) * size.oh);
      // What the scaler must show: the frame converted by the table, scaled
      // from 32 bits.
      auto expected = [&] {
        std::vector<uint32_t> wide(frame.size());
        for (size_t i = 0; i < frame.size(); ++i) wide[i] = t.all[frame[i]];
        FrameScaler plain;
        plain.SetSizes(256, 256, size.ow, size.oh);
        std::vector<uint32_t> want(out.size());
        plain.Scale(wide.data(), 256 * 4, want.data(), static_cast<size_t>(size.ow) * 4);
        return want;
      };
      scaler.Scale(frame.data(), 256 * 2, out.data(), static_cast<size_t>(size.ow) * 4, &colours);
      ASSERT_EQ(out, expected());
      for (int y = 100; y < 140; ++y)
        for (int x = 30; x < 90; ++x) frame[static_cast<size_t>(y) * 256 + x] = static_cast<uint16_t>(0x1234 + x - 60);
      scaler.ScalePart(frame.data(), 256 * 2, out.data(), static_cast<size_t>(size.ow) * 4,
                       scaler.Reach(RECT{30, 100, 90, 140}), &colours);
      ASSERT_EQ(out, expected());
    }
  }
}

}  // namespace
}  // namespace Plix::frame_scaler_test
