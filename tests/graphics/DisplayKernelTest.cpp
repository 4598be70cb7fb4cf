// The display's vectorised row kernels and its integer line walk against
// plain per-pixel statements of the same rules, over seeded random inputs:
// every pixel must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelOps.h"
#include "framework/graphics/SWKernels.h"
#include "framework/vector/VectorKernels.h"
#include "tests/graphics/DisplayTestSupport.h"

namespace Plix::display_kernel_test {
namespace {

using Testing::FillSurface;
using Testing::SurfacePixel;
using Testing::TestDisplay;

// The kernels below are compared with the rules in the form this process
// runs them in: AVX2 where the processor has it, unless PLIX_PLAIN_KERNELS
// asks for the plain one. The test runs go both ways; this says which form
// it was, and fails where a kernel's body ran in another form than the
// switch and the processor ask for.
TEST(DisplayKernels, RunInTheFormTheSwitchAsksFor) {
  const char* plain = std::getenv("PLIX_PLAIN_KERNELS");
  // Unset, empty and "0" all leave the switch off; any other text, such as "1", asks for the plain
  // form.
  const bool asked = plain != nullptr && std::string(plain) != "" && std::string(plain) != "0";
#if defined(__x86_64__)
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") != 0;
#else
  const bool avx2 = false;
#endif
  const std::string expected = avx2 && !asked ? "avx2" : "plain";
  std::vector<std::string> ran;
  // Two passes, so that both the first choice of form and a later one are seen. The body records
  // its own form, and a body that never ran leaves ran too short and fails the comparison.
  for (int i = 0; i < 2; ++i)
    KernelForms{}->*[&](KernelForm form) { ran.push_back(form == KernelForm::Avx2 ? "avx2" : "plain"); };
  std::printf("[ kernels  ] %s\n", KernelFormName());
  // Puts the form into the test report as well, so that a failure there can be matched to the
  // kernels that ran.
  RecordProperty("kernel_form", KernelFormName());
  EXPECT_EQ(ran, std::vector<std::string>(2, expected));
  EXPECT_EQ(KernelFormName(), expected);
}

// Premultiplied native words in runs of clear, opaque and translucent
// pixels, with the run lengths the images keep (capped at 255).
struct NativeRow {
  std::vector<uint32_t> words;
  // runs[x] is the number of pixels from x rightwards, x included, that share its class. Alphas 0,
  // 0, 255, 128 give 2, 1, 1, 1.
  std::vector<uint8_t> runs;
};

// Builds the words run by run, then derives the run lengths from the finished words. Neighbouring
// runs may be of the same kind and merge, so the drawn lengths can't be used as they are.
NativeRow RandomNativeRow(std::mt19937& gen, int n) {
  NativeRow row;
  while (static_cast<int>(row.words.size()) < n) {
    const int kind = static_cast<int>(gen() % 3);
    // One draw in four allows up to 300 pixels, which takes runs past the cap of 255; the others
    // are 1 to 12 long, for many changes of class.
    const int length = static_cast<int>(gen() % (gen() % 4 == 0 ? 300 : 12)) + 1;
    for (int i = 0; i < length; ++i) {
      const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : 1 + gen() % 254;
      uint32_t word = a << 24;
      // Scaling by a + 1 keeps a colour unchanged at alpha 255, makes it 0 at alpha 0 and never
      // lets it exceed the alpha. For example 200 at alpha 127 gives 200 * 128 >> 8 = 100.
      for (int shift : {16, 8, 0}) word |= ((((gen() & 255) * (a + 1)) >> 8) & 255) << shift;
      row.words.push_back(word);
    }
  }
  // The last run may have gone past n. It has to be cut before the counting below, or a run length
  // would reach beyond the row.
  row.words.resize(static_cast<size_t>(n));
  row.runs.resize(static_cast<size_t>(n));
  int remaining = 0, previous = -1;
  // Walked from the right, so that each count follows from its right-hand neighbour's.
  for (int x = n - 1; x >= 0; --x) {
    const uint32_t a = row.words[static_cast<size_t>(x)] >> 24;
    const int kind = a == 0 ? 0 : a == 255 ? 1 : 2;
    remaining = kind == previous ? remaining + 1 : 1;
    previous = kind;
    // Only the stored value is capped; remaining keeps counting. A run of 300 therefore stores 255
    // for its first 46 pixels, then 254 down to 1.
    row.runs[static_cast<size_t>(x)] = static_cast<uint8_t>(std::min(remaining, 255));
  }
  return row;
}

// The display blit's per-pixel statement for an X8R8G8B8 surface.
uint32_t OverNativeReference(uint32_t d, uint32_t n) {
  const uint32_t alpha = n >> 24;
  // This return keeps all of d, its top byte included. The sum below would drop that byte, since
  // it takes only the low 24 bits of d.
  if (alpha == 0) return d;
  if (alpha == 255) return n;
  // The source is premultiplied, so it is added whole. At alpha 128 a full destination channel
  // leaves 255 * 128 >> 8 = 127, and with a source channel of at most 128 the sum stops at 255, so
  // nothing carries into the next channel.
  const uint32_t v = 256 - alpha;
  return (((d & 0xFF0000) * v >> 8) & 0xFF0000) + (((d & 0xFF00) * v >> 8) & 0xFF00) + (((d & 0xFF) * v >> 8) & 0xFF) +
         n;
}

TEST(DisplayKernels, OverNativeRowMatchesThePixelRule) {
  std::mt19937 gen(3401);
  for (int round = 0; round < 400; ++round) {
    // Every tenth round may be up to 700 pixels long, so that capped runs turn up; the rest are
    // short, to cover small counts and remainders.
    const int n = 1 + static_cast<int>(gen() % (round % 10 == 0 ? 700 : 40));
    const NativeRow source = RandomNativeRow(gen, n);
    std::vector<uint32_t> dest(static_cast<size_t>(n));
    for (uint32_t& p : dest) p = gen();
    // The kernel works in place, so the expected row is taken from the destination before it runs.
    std::vector<uint32_t> expect = dest;
    for (int i = 0; i < n; ++i) expect[size_t(i)] = OverNativeReference(dest[size_t(i)], source.words[size_t(i)]);
    Px::OverNativeRow(dest.data(), source.words.data(), source.runs.data(), n);
    ASSERT_EQ(dest, expect) << "round " << round << ", " << n << " pixels";
  }
}

// The memory image's blit onto an opaque destination: opaque pixels copied,
// clear ones kept, others OverOpaque. Rows long enough for every run length.
TEST(DisplayKernels, BlitOpaqueRowMatchesThePixelRule) {
  std::mt19937 gen(3404);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(gen() % (round % 5 == 0 ? 700 : 90));
    const NativeRow source = RandomNativeRow(gen, n);
    std::vector<uint32_t> dest(static_cast<size_t>(n));
    // The top byte must be 255 here, as this kernel is for opaque destinations.
    for (uint32_t& p : dest) p = 0xFF000000u | (gen() & 0xFFFFFF);
    std::vector<uint32_t> expect = dest;
    for (int i = 0; i < n; ++i) {
      const uint32_t s = source.words[size_t(i)], sa = s >> 24;
      if (sa == 255) expect[size_t(i)] = s;
      else if (sa != 0) expect[size_t(i)] = Px::OverOpaque(dest[size_t(i)], s, sa);
    }
    Px::BlitOpaqueRow(dest.data(), source.words.data(), source.runs.data(), n);
    ASSERT_EQ(dest, expect) << "round " << round << ", " << n << " pixels";
  }
}

// The memory image's kernels over blocks of rows (strides wider than the
// rows, as a blit from a larger image onto a larger one), against their
// per-pixel rules; rows of every length class (short ones go through one
// span, long ones by their runs; groups of eight and a remainder).
TEST(DisplayKernels, MemoryImageKernelsMatchThePixelRules) {
  const Color tint(200, 160, 100, 255), faint(90, 200, 30, 140);
  // Pairs a kernel with its rule: run works on a whole block in place, and pixel gives the
  // expected result for one destination and one source word.
  struct Case {
    const char* name;
    bool opaqueDest;
    std::function<void(uint32_t*, const uint32_t*, const uint8_t*, int, int, ptrdiff_t, ptrdiff_t, MemoryImage&)> run;
    std::function<uint32_t(uint32_t, uint32_t)> pixel;
  };
  auto tinted = [](const Color& c) {
    return [c](uint32_t d, uint32_t s) {
      // The two alphas are multiplied with the remainder dropped: 100 with a tint of 140 gives
      // 14000 / 255 = 54. Source alpha 1 with that tint gives 0, and the destination stays as it
      // was even though the source is not clear.
      const uint32_t a = ((s >> 24) * uint32_t(c.mAlpha)) / 255;
      return a ? Px::OverTinted(d, s, a, uint32_t(c.mRed), uint32_t(c.mGreen), uint32_t(c.mBlue)) : d;
    };
  };
  auto terms = [](const Color& c, bool opaque) {
    return [c, opaque](uint32_t* d, const uint32_t* s, const uint8_t* runs, int n, int rows, ptrdiff_t ds, ptrdiff_t ss,
                       MemoryImage& image) {
      // The assertions return from this lambda alone; the caller then still compares the rows.
      // Getting null first depends on an image that has not been asked for this colour, which is
      // why each round makes a new one.
      ASSERT_EQ(image.GetTintTerms(c), nullptr);  // not on the first ask
      const uint32_t* t = image.GetTintTerms(c);
      ASSERT_NE(t, nullptr);
      Px::OverTintTermsRow(d, s, t, runs, n, uint32_t(c.mRed), uint32_t(c.mGreen), uint32_t(c.mBlue),
                           uint32_t(c.mAlpha), opaque, rows, ds, ss);
    };
  };
  const Case cases[] = {
      {"blit onto opaque", true,
       [](uint32_t* d, const uint32_t* s, const uint8_t* r, int n, int rows, ptrdiff_t ds, ptrdiff_t ss, MemoryImage&) {
         Px::BlitOpaqueRow(d, s, r, n, rows, ds, ss);
       },
       [](uint32_t d, uint32_t s) { return s >> 24 == 255 ? s : s >> 24 ? Px::OverOpaque(d, s, s >> 24) : d; }},
      {"over", false,
       [](uint32_t* d, const uint32_t* s, const uint8_t* r, int n, int rows, ptrdiff_t ds, ptrdiff_t ss, MemoryImage&) {
         Px::OverRow(d, s, r, n, rows, ds, ss);
       },
       [](uint32_t d, uint32_t s) { return s >> 24 ? Px::Over(d, s, s >> 24) : d; }},
      {"over by terms", false,
       [](uint32_t* d, const uint32_t* s, const uint8_t*, int n, int rows, ptrdiff_t ds, ptrdiff_t ss, MemoryImage&) {
         // Neither call takes a row count, so the block is walked here, with the terms made afresh
         // for each source row.
         for (int r = 0; r < rows; ++r) {
           std::vector<uint32_t> t(static_cast<size_t>(n));
           Px::OverTerms(t.data(), s + r * ss, n);
           Px::OverTermsRow(d + r * ds, s + r * ss, t.data(), n);
         }
       },
       [](uint32_t d, uint32_t s) { return s >> 24 ? Px::Over(d, s, s >> 24) : d; }},
      {"tinted", false,
       [&](uint32_t* d, const uint32_t* s, const uint8_t* r, int n, int rows, ptrdiff_t ds, ptrdiff_t ss,
           MemoryImage&) {
         Px::OverTintedRow(d, s, r, n, uint32_t(faint.mRed), uint32_t(faint.mGreen), uint32_t(faint.mBlue),
                           uint32_t(faint.mAlpha), rows, ds, ss);
       },
       tinted(faint)},
      {"tint terms onto opaque", true, terms(tint, true), tinted(tint)},
      {"faint tint terms onto opaque", true, terms(faint, true), tinted(faint)},
      {"tint terms onto any", false, terms(tint, false), tinted(tint)},
      {"additive with alpha", false,
       [](uint32_t* d, const uint32_t* s, const uint8_t* r, int n, int rows, ptrdiff_t ds, ptrdiff_t ss, MemoryImage&) {
         Px::AddAlphaRow(d, s, r, n, rows, ds, ss);
       },
       [](uint32_t d, uint32_t s) { return Px::AddSaturate(d, Px::ScaleRGB(s, s >> 24)); }},
      {"additive", false,
       [](uint32_t* d, const uint32_t* s, const uint8_t*, int n, int rows, ptrdiff_t ds, ptrdiff_t ss, MemoryImage&) {
         Px::AddRow(d, s, n, rows, ds, ss);
       },
       [](uint32_t d, uint32_t s) { return Px::AddSaturate(d, s); }},
  };
  std::mt19937 gen(3405);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 60; ++round) {
      const int n = 1 + static_cast<int>(gen() % (round % 4 == 0 ? 400 : 70));
      const int rows = 1 + static_cast<int>(gen() % 4);
      // Strides are counted in pixels and may equal n, so blocks with and without a gap between
      // rows both occur.
      const ptrdiff_t ss = n + static_cast<int>(gen() % 5), ds = n + static_cast<int>(gen() % 7);
      // The source block: rows of alpha runs with any colours, and the run
      // lengths of each row.
      std::vector<uint32_t> source(static_cast<size_t>(ss * rows));
      std::vector<uint8_t> runs(source.size());
      for (int r = 0; r < rows; ++r) {
        // Generated over the whole stride, so a run may go on past n. A kernel has to stop it at n
        // by itself.
        NativeRow row = RandomNativeRow(gen, static_cast<int>(ss));
        for (ptrdiff_t x = 0; x < ss; ++x) {
          // Only the alpha is kept, so the run lengths still hold. The colours are any bits and
          // may exceed the alpha, unlike in the premultiplied rows above.
          source[size_t(r * ss + x)] = (row.words[size_t(x)] & 0xFF000000u) | (gen() & 0xFFFFFF);
          runs[size_t(r * ss + x)] = row.runs[size_t(x)];
        }
      }
      auto image = std::make_unique<MemoryImage>();
      // The width given is the stride, so that the image's rows line up with source and runs.
      image->SetBits(source.data(), static_cast<int32_t>(ss), rows);
      std::vector<uint32_t> dest(static_cast<size_t>(ds * rows));
      for (uint32_t& p : dest) p = c.opaqueDest ? 0xFF000000u | (gen() & 0xFFFFFF) : gen();
      // The gap after each destination row is copied too and not touched by the rule, so a kernel
      // that writes past n fails the comparison.
      std::vector<uint32_t> expect = dest;
      for (int r = 0; r < rows; ++r)
        for (int x = 0; x < n; ++x)
          expect[size_t(r * ds + x)] = c.pixel(dest[size_t(r * ds + x)], source[size_t(r * ss + x)]);
      c.run(dest.data(), image->GetBits(), runs.data(), n, rows, ds, ss, *image);
      ASSERT_EQ(dest, expect) << "round " << round << ", " << rows << " rows of " << n;
    }
  }
}

// The display's kernels for 16-bit surfaces (R5G6B5 and X1R5G5B5) and its
// additive one for 32 bits, over blocks of rows, against per-pixel
// statements of their rules. Additive sources have runs of pixels black in
// their low 24 bits between lit ones, as the images keep them.
struct SurfaceLayout {
  const char* name;
  int bits;  // 16 or 32
  // Shifts first, then widths, both in the order red, green, blue.
  Px::Fields16 fields;
};

const SurfaceLayout kSurfaceLayouts[] = {
    {"R5G6B5", 16, {{11, 5, 0}, {5, 6, 5}}},
    {"X1R5G5B5", 16, {{10, 5, 0}, {5, 5, 5}}},
    {"X8R8G8B8", 32, {{16, 8, 0}, {8, 8, 8}}},
};

// For green in R5G6B5 the shift is 5 and the mask 63, so 0x07E0 gives 63.
uint32_t Field(uint32_t p, const Px::Fields16& f, int c) { return (p >> f.shift[c]) & ((1u << f.bits[c]) - 1); }

// The low 16 bits of the source are added as they are, already in the surface's layout. Opaque
// pixels need no case of their own: with a factor of 1 the shift moves every destination field
// below its mask, leaving just the source.
uint32_t OverNative16Reference(uint32_t d, uint32_t s, const Px::Fields16& f) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  uint32_t out = s & 0xFFFF;
  for (int c = 0; c < 3; ++c) {
    const uint32_t m = ((1u << f.bits[c]) - 1) << f.shift[c];
    out += (((d & m) * (256 - a)) >> 8) & m;
  }
  // The test's source colours are any 16 bits, not limited by their alpha, so a sum may carry out
  // of the word. The mask keeps what a 16-bit pixel can hold.
  return out & 0xFFFF;
}

uint32_t OverTintedReference(uint32_t d, uint32_t s, const uint32_t k[3], uint32_t ta, const Px::Fields16& f) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  // Full alpha on both sides needs the 0. With a factor of 1 the destination's low bits could
  // still tip the sum: blue 255 under source 1 with k 1 would give (255 + 1) >> 8 = 1 where 0 is
  // expected. Otherwise alphas of 128 and 128 give 256 - 64 = 192.
  const uint64_t v = a == 255 && ta == 255 ? 0 : 256 - (a * ta) / 255;
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const uint64_t m = ((1u << f.bits[c]) - 1) << f.shift[c];
    // Both products are added before the shift, so their fractions count together; red in the
    // 32-bit layout needs more than 32 bits for that. The mask then drops a carry instead of
    // limiting the field.
    out += static_cast<uint32_t>((((d & m) * v + (s & m) * k[c]) >> 8) & m);
  }
  return out;
}

uint32_t AddNativeReference(uint32_t d, uint32_t s, const uint32_t k[3], const Px::Fields16& f) {
  // A black source leaves the whole word alone. Any other source rebuilds it from the three
  // fields, which clears the bits outside them, such as the top bit of X1R5G5B5.
  if ((s & 0xFFFFFF) == 0) return d;
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t top = (1u << f.bits[c]) - 1;
    // Each field stops at its own maximum: in five bits 20 + 24 is 44 and becomes 31.
    out |= std::min(Field(d, f, c) + ((Field(s, f, c) * k[c]) >> 8), top) << f.shift[c];
  }
  return out;
}

// Rows of a native block with their run lengths (capped at 255), each
// pixel's class given by classOf.
template <typename ClassOf>
std::vector<uint8_t> RunsOf(const std::vector<uint32_t>& words, ptrdiff_t stride, int rows, ClassOf classOf) {
  std::vector<uint8_t> runs(words.size());
  for (int r = 0; r < rows; ++r) {
    // Starts again for each row, so a run never goes on into the next one. The whole stride is
    // counted, not just the pixels that are drawn.
    int remaining = 0, previous = -1;
    for (ptrdiff_t x = stride - 1; x >= 0; --x) {
      const int kind = classOf(words[size_t(r * stride + x)]);
      remaining = kind == previous ? remaining + 1 : 1;
      previous = kind;
      runs[size_t(r * stride + x)] = static_cast<uint8_t>(std::min(remaining, 255));
    }
  }
  return runs;
}

TEST(DisplayKernels, SurfaceBlitKernelsMatchThePixelRules) {
  enum Kind { kOver, kOverTinted, kAdd, kAddTinted };
  std::mt19937 gen(3407);
  for (const SurfaceLayout& layout : kSurfaceLayouts)
    for (Kind kind : {kOver, kOverTinted, kAdd, kAddTinted}) {
      if (kind == kOver && layout.bits == 32) continue;  // OverNativeRow's own test
      const bool over = kind == kOver || kind == kOverTinted;
      SCOPED_TRACE(std::string(layout.name) + (kind == kOver         ? " over"
                                               : kind == kOverTinted ? " over tinted"
                                               : kind == kAdd        ? " add"
                                                                     : " add tinted"));
      for (int round = 0; round < 80; ++round) {
        const int n = 1 + static_cast<int>(gen() % (round % 4 == 0 ? 400 : 70));
        const int rows = 1 + static_cast<int>(gen() % 4);
        const ptrdiff_t ss = n + static_cast<int>(gen() % 5), ds = n + static_cast<int>(gen() % 7);
        // Alpha runs as the images have them; the colour any word of the
        // surface's size, black in runs of its own for the additive blits.
        std::vector<uint32_t> source;
        for (int r = 0; r < rows; ++r) {
          const NativeRow row = RandomNativeRow(gen, static_cast<int>(ss));
          bool black = false;
          for (ptrdiff_t x = 0; x < ss; ++x) {
            // Switches with a chance of one in ten, independently of the alpha, so black and lit
            // runs cross the alpha runs at any point.
            if (gen() % 10 == 0) black = !black;
            const uint32_t colour = layout.bits == 16 ? gen() & 0xFFFF : gen() & 0xFFFFFF;
            // Now and then a 16-bit word black with bits above it set:
            // lit for the additive blits, which look at all 24.
            const uint32_t above = layout.bits == 16 && gen() % 4 == 0 ? (gen() % 255 + 1) << 16 : 0;
            source.push_back((row.words[size_t(x)] & 0xFF000000u) | (!over && black ? above : colour));
          }
        }
        // The classes must be those the kernels skip or copy by: clear, opaque or translucent
        // alpha for the blends, and all 24 low bits zero or not for the additive ones, matching
        // the first test in AddNativeReference.
        const std::vector<uint8_t> runs =
            over ? RunsOf(source, ss, rows, [](uint32_t w) { return w >> 24 == 0 ? 0 : w >> 24 == 255 ? 1 : 2; })
                          : RunsOf(source, ss, rows, [](uint32_t w) { return (w & 0xFFFFFF) != 0 ? 1 : 0; });
        // 256 leaves a field unchanged, since the product is shifted down by 8. The tinted kinds
        // draw 0 to 255 instead, so 256 stays the mark of an untinted blit.
        uint32_t k[3] = {256, 256, 256};
        if (kind == kAddTinted || kind == kOverTinted)
          for (uint32_t& f : k) f = gen() % 256;
        // The tint's alpha: full now and then, where opaque pixels take only
        // the source's part.
        const uint32_t ta = gen() % 3 == 0 ? 255 : gen() % 256;
        std::vector<uint32_t> dest(static_cast<size_t>(ds * rows));
        for (uint32_t& p : dest) p = layout.bits == 16 ? gen() & 0xFFFF : gen();
        std::vector<uint32_t> expect = dest;
        for (int r = 0; r < rows; ++r)
          for (int x = 0; x < n; ++x) {
            uint32_t& e = expect[size_t(r * ds + x)];
            const uint32_t w = source[size_t(r * ss + x)];
            e = kind == kOver         ? OverNative16Reference(e, w, layout.fields)
                : kind == kOverTinted ? OverTintedReference(e, w, k, ta, layout.fields)
                                      : AddNativeReference(e, w, k, layout.fields);
          }
        // The additive kernels also accept null for the runs, which about a quarter of their
        // rounds use. The blends are given their runs every time.
        const bool withRuns = over || gen() % 4 != 0;
        if (layout.bits == 32) {
          if (kind == kOverTinted)
            Px::OverNativeTintedRow(dest.data(), source.data(), runs.data(), n, k, ta, rows, ds, ss);
          else
            Px::AddNativeRow(dest.data(), source.data(), withRuns ? runs.data() : nullptr, n, k, rows, ds, ss);
        } else {
          // The 16-bit kernels need real 16-bit pixels. The values were drawn below 65536, so
          // nothing is lost here, and the result is widened again for the common comparison.
          std::vector<uint16_t> narrow(dest.begin(), dest.end());
          if (kind == kOver)
            Px::OverNative16Row(narrow.data(), source.data(), runs.data(), n, layout.fields, rows, ds, ss);
          else if (kind == kOverTinted)
            Px::OverNativeTinted16Row(narrow.data(), source.data(), runs.data(), n, k, ta, layout.fields, rows, ds,
                                      ss);
          else
            Px::AddNative16Row(narrow.data(), source.data(), withRuns ? runs.data() : nullptr, n, k, layout.fields,
                               rows, ds, ss);
          dest.assign(narrow.begin(), narrow.end());
        }
        ASSERT_EQ(dest, expect) << "round " << round << ", " << rows << " rows of " << n;
      }
    }
}

// The moved picture onto 16 bits against its rule, from random pictures
// and corner weights.
TEST(DisplayKernels, Moved16RowMatchesThePixelRule) {
  std::mt19937 gen(3408);
  for (const SurfaceLayout& layout : kSurfaceLayouts) {
    if (layout.bits != 16) continue;
    SCOPED_TRACE(layout.name);
    for (int round = 0; round < 200; ++round) {
      const int n = 1 + static_cast<int>(gen() % (round % 4 == 0 ? 300 : 40));
      // One pixel more than the destination, because every result also reads the right-hand
      // neighbour in both rows.
      std::vector<uint32_t> top(size_t(n) + 1), below(size_t(n) + 1);
      for (auto* row : {&top, &below})
        for (uint32_t& p : *row) {
          const uint32_t a = gen() % 3 == 0 ? 0 : gen() % 2 ? 255 : gen() & 255;
          p = a << 24 | (gen() & 0xFFFFFF);
        }
      // Odd numbers from 1 to 65535, so the picture is truly moved both ways: a fraction is never
      // 0 or a whole pixel.
      const uint64_t fu = (gen() & 0xFFFE) + 1, fv = (gen() & 0xFFFE) + 1;
      // Weights of upper left, upper right, lower left and lower right, in 65536ths and rounded
      // down. With both fractions at 32769 they are 16383, 16383, 16383 and 16385, which sum to
      // 65534, so the total can fall a little short of 65536.
      const uint32_t corner[4] = {uint32_t(((65536 - fu) * (65536 - fv)) >> 16), uint32_t((fu * (65536 - fv)) >> 16),
                                  uint32_t(((65536 - fu) * fv) >> 16), uint32_t((fu * fv) >> 16)};
      std::vector<uint16_t> dest(static_cast<size_t>(n));
      for (uint16_t& p : dest) p = static_cast<uint16_t>(gen());
      std::vector<uint16_t> expect = dest;
      for (int i = 0; i < n; ++i) {
        const uint32_t p[4] = {top[size_t(i)], top[size_t(i) + 1], below[size_t(i)], below[size_t(i) + 1]};
        uint32_t weight[4], all = 0;
        // Every corner counts by its position and its alpha together, and all becomes the alpha of
        // the mixed pixel. Four opaque corners with the weights above give 63 each, so all is 252
        // and the destination still counts with 4 of 256.
        for (int q = 0; q < 4; ++q) all += weight[q] = (corner[q] * (p[q] >> 24)) >> 16;
        uint32_t value = 0;
        for (int c = 0; c < 3; ++c) {
          uint32_t sum = 0;
          for (int q = 0; q < 4; ++q) sum += ((p[q] >> (16 - 8 * c)) & 255) * weight[q];
          const uint32_t most = (1u << layout.fields.bits[c]) - 1;
          const uint32_t kept = (Field(expect[size_t(i)], layout.fields, c) * (256 - all)) >> 8;
          // sum has 16 bits, and the field takes its top ones. Colour 255 at a total weight of 252
          // gives 64260 >> 11 = 31 in five bits, while a full destination field adds 31 * 4 >> 8 =
          // 0.
          value |= (((sum >> (16 - layout.fields.bits[c])) + kept) & most) << layout.fields.shift[c];
        }
        expect[size_t(i)] = static_cast<uint16_t>(value);
      }
      Px::Moved16Row(dest.data(), top.data(), below.data(), n, corner, layout.fields);
      ASSERT_EQ(dest, expect) << "round " << round << ", " << n << " pixels";
    }
  }
}

// The nearest stretch's gather: any columns that never decrease.
TEST(DisplayKernels, GatherRowTakesTheColumnsAsked) {
  std::mt19937 gen(3406);
  for (int round = 0; round < 200; ++round) {
    const int length = 1 + static_cast<int>(gen() % 300), n = 1 + static_cast<int>(gen() % 200);
    std::vector<uint32_t> row(static_cast<size_t>(length));
    for (uint32_t& p : row) p = gen();
    std::vector<int32_t> columns(static_cast<size_t>(n));
    int32_t at = static_cast<int32_t>(gen() % static_cast<uint32_t>(length));
    for (int32_t& c : columns) {
      c = at;
      // Odd rounds move by 0 or 1, repeating columns as an enlargement does; even rounds move by
      // up to 11 and skip some. The limit keeps every column inside the row.
      at = std::min(length - 1, at + static_cast<int32_t>(gen() % (round % 2 ? 2 : 12)));
    }
    std::vector<uint32_t> out(static_cast<size_t>(n)), expect(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) expect[size_t(i)] = row[size_t(columns[size_t(i)])];
    Px::GatherRow(out.data(), row.data(), length, columns.data(), n);
    ASSERT_EQ(out, expect) << "round " << round;
  }
}

TEST(DisplayKernels, FadeAddRowMatchesThePixelRule) {
  std::mt19937 gen(3402);
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + static_cast<int>(gen() % 70);
    const uint32_t k = 1 + gen() % 256;
    uint32_t add = 0;
    // The bound lets a sum just pass 255: with k 256 a full channel stays 255, and an add of 1
    // makes it 256. That carries into the next channel through the plain 32-bit addition below,
    // and the kernel has to do the same.
    for (int shift : {16, 8, 0}) add |= (gen() % (258 - k)) << shift;
    std::vector<uint32_t> dest(static_cast<size_t>(n));
    for (uint32_t& p : dest) p = gen();
    std::vector<uint32_t> expect = dest;
    for (uint32_t& p : expect) {
      // Starts from 0, so the top byte of the old pixel is dropped.
      uint32_t out = 0;
      for (uint32_t m : {0xFF0000u, 0xFF00u, 0xFFu}) out += ((static_cast<uint64_t>(p & m) * k) >> 8) & m;
      p = out + add;
    }
    Px::FadeAddRow(dest.data(), n, k, add);
    ASSERT_EQ(dest, expect) << "round " << round << ", k " << k;
  }
}

// The line walk as first written, in doubles: the pixels it visits.
std::set<std::pair<int, int>> ReferenceWalk(double x1, double y1, double x2, double y2) {
  auto trunc = [](double v) { return static_cast<int32_t>(v); };
  std::set<std::pair<int, int>> out;
  // Taken from the line's own end points and used below to end a walk that steps outside their
  // box.
  const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
  double dx = x2 - x1, dy = y2 - y1;
  // An exact diagonal is not x-major, so it is walked along y.
  const bool xMajor = std::fabs(dx) > std::fabs(dy);
  // The ends are swapped so that the major coordinate grows, which lets the loop below count
  // upwards only.
  if (xMajor ? dx < 0 : dy < 0) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    dx = -dx;
    dy = -dy;
  }
  const double ma1 = xMajor ? x1 : y1, mi1 = xMajor ? y1 : x1, ma2 = xMajor ? x2 : y2;
  const double majorExtent = xMajor ? dx : dy, minorDelta = xMajor ? dy : dx;
  const int32_t step = minorDelta >= 0 ? 1 : -1;
  const double minorExtent = std::fabs(minorDelta);
  int32_t major = trunc(ma1), minor = trunc(mi1);
  // The starting pixel is visited whatever the length, so a line of no length still paints one.
  out.insert(xMajor ? std::pair(major, minor) : std::pair(minor, major));
  // d decides between going straight on and also stepping sideways. From (0,0) to (8,3) the
  // increments are 6 and -10 and d starts at -2, so the sideways steps fall on x 2, 5 and 7.
  const int32_t incE = trunc(2 * minorExtent), incNE = trunc(2 * (minorExtent - majorExtent));
  // A start between two pixels moves d in proportion: beginning half a pixel along the minor axis
  // adds half of incE, which brings the first sideways step nearer.
  int32_t d = trunc((mi1 - trunc(mi1)) * incE + trunc(2 * minorExtent - majorExtent));
  // The end is compared untruncated, so a line ending at 7.5 has 7 as its last column or row.
  for (int32_t counter = xMajor ? major + 1 : trunc(y1 + 1.0); static_cast<double>(counter) <= ma2; ++counter) {
    if (d > 0) {
      minor += step;
      d += incNE;
      const double px = xMajor ? counter : minor, py = xMajor ? minor : counter;
      // Rounding can carry a sideways step beyond the end points. The walk then ends before that
      // pixel is recorded.
      if (px < minX || px > maxX || py < minY || py > maxY) break;
    } else {
      d += incE;
    }
    out.insert(xMajor ? std::pair(counter, minor) : std::pair(minor, counter));
  }
  return out;
}

TEST(DisplayKernels, LineWalkAndBlendMatchTheReference) {
  std::mt19937 gen(3403);
  auto coordinate = [&](int size) {
    // Whole, half and arbitrary fractions, all inside the surface.
    const int kind = static_cast<int>(gen() % 3);
    // At most size - 2, so that adding a fraction below 1 still stays inside the surface.
    const double whole = static_cast<double>(gen() % static_cast<uint32_t>(size - 1));
    return kind == 0 ? whole : kind == 1 ? whole + 0.5 : whole + (gen() % 1000) / 1000.0;
  };
  for (int bits : {32, 16}) {
    TestDisplay display(bits, 40, 30);
    ASSERT_EQ(display.Init(), 0);
    IDirectDrawSurface* surface = display->mDrawSurface;
    for (int round = 0; round < 150; ++round) {
      const double x1 = coordinate(40), y1 = coordinate(30), x2 = coordinate(40), y2 = coordinate(30);
      const uint32_t before = bits == 32 ? 0x00406080u : 0x4208u;
      FillSurface(surface, before);
      // Alpha from 1 to 254 keeps every line in the translucent blend.
      const Color color(static_cast<int>(gen() % 256), static_cast<int>(gen() % 256), static_cast<int>(gen() % 256),
                        static_cast<int>(1 + gen() % 254));
      display->GetScreenImage()->DrawLine(x1, y1, x2, y2, color, 0);
      const auto expect = ReferenceWalk(x1, y1, x2, y2);
      // Every visited pixel gets the translucent blend, in 64 bits as first
      // written.
      const uint32_t masks[3] = {bits == 32 ? 0xFF0000u : 0xF800u, bits == 32 ? 0xFF00u : 0x07E0u,
                                 bits == 32 ? 0xFFu : 0x001Fu};
      const uint64_t a = static_cast<uint64_t>(color.mAlpha);
      const uint64_t k[3] = {static_cast<uint64_t>(color.mRed), static_cast<uint64_t>(color.mGreen),
                             static_cast<uint64_t>(color.mBlue)};
      uint32_t painted = 0;
      for (int c = 0; c < 3; ++c) {
        // The colour is first scaled by the alpha with rounding, for example (200 * 128 + 128) >>
        // 8 = 100, and then spread over the field's mask. Adding half the mask rounds the two
        // products below as well.
        const uint64_t m = masks[c], q = (k[c] * a + 128) >> 8;
        painted += static_cast<uint32_t>(((uint64_t(before & m) * (256 - a) + (m >> 1)) >> 8) & m) +
                   static_cast<uint32_t>(((q * m + (m >> 1)) >> 8) & m);
      }
      std::set<std::pair<int, int>> touched;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          const uint32_t p = SurfacePixel(surface, x, y);
          // A pixel counts as touched when it differs from the fill. Comparing its value too also
          // catches a pixel blended more than once, wherever a second blend changes it again.
          if (p != before) {
            touched.insert({x, y});
            EXPECT_EQ(p, painted) << x << "," << y;
          }
        }
      // If the blend gives back the fill colour, no pixel differs and touched stays empty, so the
      // walk can't be judged in that round.
      if (painted != before) {
        ASSERT_EQ(touched, expect) << bits << " bits: " << x1 << "," << y1 << " " << x2 << "," << y2;
      }
    }
  }
}

}  // namespace
}  // namespace Plix::display_kernel_test
