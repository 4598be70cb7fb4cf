#pragma once
// Seeded random draws for the renderers' tests: numbers, colours,
// rectangles and sprite pixels.
#include <cstdint>
#include <random>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/platform/Rect.h"

namespace Plix::Testing {

class Dice {
public:
  explicit Dice(uint32_t seed) : mGen(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mGen); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(mGen); }
  bool Chance(double p) { return Real(0, 1) < p; }
  uint32_t Word() { return mGen(); }
  Color AnyColor() {
    if (Chance(0.4)) return Color::White;
    return Color(Int(0, 255), Int(0, 255), Int(0, 255), Chance(0.3) ? 255 : Int(0, 255));
  }
  Rect AnyRect(int w, int h) { return Rect(Int(-4, w), Int(-4, h), Int(-2, w + 4), Int(-2, h + 4)); }

private:
  std::mt19937 mGen;
};

// Rows made of runs of clear, opaque and translucent pixels, as sprites are;
// every pixel opaque when asked (opaque pictures take other paths).
inline std::vector<uint32_t> SpritePixels(Dice& dice, int w, int h, bool opaque = false) {
  std::vector<uint32_t> bits;
  while (int(bits.size()) < w * h) {
    int kind = dice.Int(0, 19);
    uint32_t alpha = opaque || (kind >= 8 && kind < 17) ? 255 : kind < 8 ? 0 : uint32_t(dice.Int(1, 254));
    int run = dice.Int(1, 6);
    for (int i = 0; i < run; ++i) {
      uint32_t a = alpha == 0 || alpha == 255 ? alpha : uint32_t(dice.Int(1, 254));
      bits.push_back(a << 24 | (dice.Word() & 0xFFFFFF));
    }
  }
  bits.resize(size_t(w) * size_t(h));
  return bits;
}

}  // namespace Plix::Testing
