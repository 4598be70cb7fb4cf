#pragma once
// How the display copy of a picture without its clear stretches lies in
// memory, for the picture that keeps it and the kernels that walk it.
#include <algorithm>
#include <cstdint>

namespace Plix::Px {

// A display copy that keeps, per row, only the stretches holding a pixel
// not fully clear (NativeRows): a stretch is pixels x .. x + length - 1 of
// its row, whose native words and alpha runs start at index at.
struct NativePiece {
  int32_t x, length;
  uint32_t at;
};
// Row y's stretches are pieces[rowFirst[y]] up to pieces[rowFirst[y + 1]],
// left to right.
struct NativePieces {
  const uint32_t* rowFirst;
  const NativePiece* pieces;
  const uint32_t* words;
  const uint8_t* runs;

  // Calls f(x, words, runs, n) for each stored stretch of row y within
  // x0 .. x0 + w - 1, left to right; what lies between them is clear.
  // Always inline, so that a kernel built for a wider instruction set
  // keeps f in its own build.
  template <class F>
  [[gnu::always_inline]] inline void ForRow(int32_t y, int32_t x0, int32_t w, F&& f) const {
    const NativePiece* p = pieces + rowFirst[y];
    const NativePiece* end = pieces + rowFirst[y + 1];
    const int32_t x1 = x0 + w;
    // The first piece that ends after x0 (every one does when drawn from
    // the left edge).
    if (x0 > 0) p = std::upper_bound(p, end, x0, [](int32_t v, const NativePiece& q) { return v < q.x + q.length; });
    for (; p != end && p->x < x1; ++p) {
      const int32_t from = std::max(p->x, x0), to = std::min(p->x + p->length, x1);
      f(from, words + p->at + (from - p->x), runs + p->at + (from - p->x), to - from);
    }
  }
};

// The alpha class runs of n words with alpha in the top byte, as the
// kernels read them: runs[i] counts the words from i to the end of its run
// of clear, opaque or other words, at most 255.
inline void AlphaClassRuns(const uint32_t* words, int32_t n, uint8_t* runs) {
  int32_t remaining = 0, previous = -1;
  for (int32_t i = n - 1; i >= 0; --i) {
    const uint32_t a = words[i] >> 24;
    const int c = a == 0 ? 0 : a == 255 ? 1 : 2;
    remaining = c == previous ? remaining + 1 : 1;
    previous = c;
    runs[i] = static_cast<uint8_t>(std::min(remaining, 255));
  }
}

}  // namespace Plix::Px
