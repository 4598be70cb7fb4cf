// The software present's scaling of an 800 x 600 frame into a full-screen
// window (1024 x 768, and 1920 x 1080 letter-boxed to 1440 x 1080), from
// 32 bits and from the 16 bits (R5G6B5) full screen draws in, and that
// frame's conversion one to one (what the X server is sent to scale): our scaler
// against SDL's stretch, which it replaced, and pixman's nearest scaled
// composite, both of which could stand in its place. Also the
// menu's usual present, a few changed rectangles scaled by us, against
// SDL scaling the whole frame. Once per run every side scales the same
// frame and the pictures are compared: ours must equal SDL's pixel for
// pixel (players see the same picture); pixman's differences are counted
// and reported. Ends with "ratio <case> <our time / the reference's>".
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "framework/platform/FrameScaler.h"
#include "framework/platform/SdlWindow.h"

namespace {

using namespace Plix;

constexpr int kFrameW = 800, kFrameH = 600;

struct Size {
  const char* name;
  int w, h;
  int bits;  // of the frame
};
const Size kSizes[] = {{"1024x768", 1024, 768, 32},
                       {"1440x1080", 1440, 1080, 32},
                       {"1024x768_from16", 1024, 768, 16},
                       {"1440x1080_from16", 1440, 1080, 16},
                       {"800x600_from16", 800, 600, 16}};

// A menu frame's parts: clouds, glows, a butterfly, the blink.
const RECT kMenuParts[] = {{40, 20, 260, 120},  {500, 10, 720, 110}, {120, 180, 330, 260},
                           {600, 420, 680, 470}, {210, 330, 250, 360}, {90, 500, 200, 560}};

// Noise: every pixel differs from its neighbours (either depth).
std::vector<uint32_t>& Frame() {
  static std::vector<uint32_t> frame = [] {
    std::vector<uint32_t> f(static_cast<size_t>(kFrameW) * kFrameH);
    std::mt19937 rng(11);
    for (auto& p : f) p = rng() & 0xFFFFFF;
    return f;
  }();
  return frame;
}
// A 16-bit frame reads the first half of each row of the same noise.
int Pitch(const Size& s) { return kFrameW * s.bits / 8; }

// SDL converts apart when it scales and when it copies.
const FrameColours& Colours16(bool scaled) {
  static FrameColours tables[2] = {
      FrameColours::Of(SdlColours16(SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB888, false)),
      FrameColours::Of(SdlColours16(SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB888, true))};
  return tables[scaled ? 1 : 0];
}
bool Scaled(const Size& s) { return s.w != kFrameW || s.h != kFrameH; }

struct Sdl {
  SDL_Surface* src = nullptr;
  SDL_Surface* dst = nullptr;
  explicit Sdl(const Size& s) {
    src = SDL_CreateRGBSurfaceWithFormatFrom(Frame().data(), kFrameW, kFrameH, s.bits, Pitch(s),
                                             s.bits == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565);
    dst = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  }
  ~Sdl() {
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
  }
  void Scale() {
    SDL_Rect d{0, 0, dst->w, dst->h};
    SDL_BlitScaled(src, nullptr, dst, &d);
  }
  uint32_t At(int x, int y) const {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(dst->pixels) + y * dst->pitch)[x] & 0xFFFFFF;
  }
};

struct Pixman {
  std::vector<uint32_t> out;
  pixman_image_t* src = nullptr;
  pixman_image_t* dst = nullptr;
  int w, h;
  explicit Pixman(const Size& s) : out(static_cast<size_t>(s.w) * s.h), w(s.w), h(s.h) {
    src = pixman_image_create_bits(s.bits == 32 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5, kFrameW, kFrameH, Frame().data(),
                                   Pitch(s));
    dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, s.w, s.h, out.data(), s.w * 4);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_int_to_fixed(kFrameW) / s.w, pixman_int_to_fixed(kFrameH) / s.h);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  ~Pixman() {
    pixman_image_unref(src);
    pixman_image_unref(dst);
  }
  void Scale() { pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h); }
};

struct Ours {
  FrameScaler scaler;
  std::vector<uint32_t> out;
  size_t pitch;
  const FrameColours* colours;
  explicit Ours(const Size& s)
      : out(static_cast<size_t>(s.w) * s.h), pitch(static_cast<size_t>(Pitch(s))),
        colours(s.bits == 16 ? &Colours16(Scaled(s)) : nullptr) {
    scaler.SetSizes(kFrameW, kFrameH, s.w, s.h);
  }
  void Scale() { scaler.Scale(Frame().data(), pitch, out.data(), static_cast<size_t>(scaler.OutWidth()) * 4, colours); }
  void ScaleMenuParts() {
    for (const RECT& r : kMenuParts)
      scaler.ScalePart(Frame().data(), pitch, out.data(), static_cast<size_t>(scaler.OutWidth()) * 4,
                       scaler.Reach(r), colours);
  }
};

// Ours equal to SDL's; pixman's differing pixels counted.
bool Check(const Size& s) {
  Ours ours(s);
  Sdl sdl(s);
  Pixman pixman(s);
  ours.Scale();
  sdl.Scale();
  pixman.Scale();
  long oursDiffer = 0, pixmanDiffer = 0;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const uint32_t want = sdl.At(x, y);
      oursDiffer += (ours.out[static_cast<size_t>(y) * s.w + x] & 0xFFFFFF) != want;
      pixmanDiffer += (pixman.out[static_cast<size_t>(y) * s.w + x] & 0xFFFFFF) != want;
    }
  // The parts scaled again over the whole land on the same picture.
  std::vector<uint32_t> whole = ours.out;
  ours.ScaleMenuParts();
  const bool partsSame = whole == ours.out;
  std::printf("check %-9s ours differs from SDL in %ld pixels, pixman in %ld of %d; parts %s\n", s.name, oursDiffer,
              pixmanDiffer, s.w * s.h, partsSame ? "match" : "DIFFER");
  return oursDiffer == 0 && partsSame;
}

void RunOurs(benchmark::State& state, const Size* s) {
  Ours ours(*s);
  for (auto _ : state) ours.Scale();
}
void RunOursParts(benchmark::State& state, const Size* s) {
  Ours ours(*s);
  for (auto _ : state) ours.ScaleMenuParts();
}
void RunSdl(benchmark::State& state, const Size* s) {
  Sdl sdl(*s);
  for (auto _ : state) sdl.Scale();
}
void RunPixman(benchmark::State& state, const Size* s) {
  Pixman pixman(*s);
  for (auto _ : state) pixman.Scale();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (Colours16(false).all.empty() || Colours16(true).all.empty()) {
    std::fprintf(stderr, "FAILED: SDL cannot convert 16-bit colours\n");
    return 1;
  }
  bool same = true;
  for (const Size& s : kSizes) same = Check(s) && same;
  if (!same) {
    std::fprintf(stderr, "FAILED: our scaler does not draw SDL's picture\n");
    return 1;
  }
  for (const Size& s : kSizes) {
    const std::string n = s.name;
    using Run = void (*)(benchmark::State&, const Size*);
    const std::pair<const char*, Run> sides[] = {
        {"ours/", RunOurs}, {"parts/", RunOursParts}, {"sdl/", RunSdl}, {"pixman/", RunPixman}};
    for (const auto& [side, run] : sides)
      benchmark::RegisterBenchmark((side + n).c_str(), run, &s)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2)
          ->Repetitions(3);
  }
  Bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const Size& s : kSizes) {
    const std::string n = s.name;
    const double ours = reporter.TimeOf("ours/" + n), parts = reporter.TimeOf("parts/" + n),
                 sdl = reporter.TimeOf("sdl/" + n), pixman = reporter.TimeOf("pixman/" + n);
    if (ours <= 0 || sdl <= 0 || pixman <= 0) continue;
    std::printf("ratio scale_%s_vs_sdl %.3f\n", s.name, ours / sdl);
    std::printf("ratio scale_%s_vs_pixman %.3f\n", s.name, ours / pixman);
    std::printf("ratio menu_parts_%s_vs_sdl_whole %.3f\n", s.name, parts / sdl);
  }
  benchmark::Shutdown();
  return 0;
}
