#include "framework/graphics/DrawRecorder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Matrix3.h"
#include "framework/graphics/MemoryImage.h"

namespace Plix {

// A running 64-bit hash of a draw's parameters.
class DrawRecorder::Key {
public:
  explicit Key(uint32_t first) { Mix(first); }
  explicit Key(Op operation) { Mix(static_cast<uint32_t>(operation)); }
  Key& Mix(uint64_t v) {
    mHash = (mHash ^ v) * 0x100000001B3ull;
    mHash ^= mHash >> 29;
    return *this;
  }
  Key& Mix(int32_t v) { return Mix(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
  Key& Mix(uint32_t v) { return Mix(static_cast<uint64_t>(v)); }
  Key& Mix(bool v) { return Mix(static_cast<uint64_t>(v)); }
  Key& Mix(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Mix(bits);
  }
  Key& Mix(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Mix(bits);
  }
  Key& Mix(const Rect& r) { return Mix(r.mX).Mix(r.mY).Mix(r.mWidth).Mix(r.mHeight); }
  Key& Mix(const Color& c) { return Mix(c.mRed).Mix(c.mGreen).Mix(c.mBlue).Mix(c.mAlpha); }
  Key& Mix(const Image* image) {
    if (image == nullptr) return Mix(uint64_t{0});
    Mix(image->mSerial);
    if (const auto* memory = AsMemoryImage(image)) {
      Mix(memory->mBitsChangedCount);
      // How it is drawn decides its pixels as its bits do: as a volatile
      // picture, or with its modes given rather than read from its bits.
      Mix(memory->mIsVolatile).Mix(memory->mForcedMode);
      if (memory->mForcedMode) Mix(memory->mHasTrans).Mix(memory->mHasAlpha);
    }
    return *this;
  }
  Key& MixBytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; size -= 8, p += 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      Mix(v);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p, size);
    return Mix(tail ^ (uint64_t{size} << 56));
  }
  uint64_t Value() const { return mHash; }

private:
  uint64_t mHash = 0xCBF29CE484222325ull;
};

namespace {

// The whole pixels a box of real coordinates touches, widened by a margin
// for filtering and rounding.
Rect CoverOf(double minX, double minY, double maxX, double maxY, int32_t margin) {
  if (!(minX <= maxX) || !(minY <= maxY)) return Rect();
  constexpr double kFar = 1 << 28;
  minX = std::clamp(std::floor(minX), -kFar, kFar) - margin;
  minY = std::clamp(std::floor(minY), -kFar, kFar) - margin;
  maxX = std::clamp(std::ceil(maxX), -kFar, kFar) + margin;
  maxY = std::clamp(std::ceil(maxY), -kFar, kFar) + margin;
  return Rect(static_cast<int32_t>(minX), static_cast<int32_t>(minY), static_cast<int32_t>(maxX - minX) + 1,
              static_cast<int32_t>(maxY - minY) + 1);
}

Rect Normalized(const Rect& r) {
  Rect n = r;
  if (n.mWidth < 0) n.mX += n.mWidth, n.mWidth = -n.mWidth;
  if (n.mHeight < 0) n.mY += n.mHeight, n.mHeight = -n.mHeight;
  return n;
}

Rect Widened(const Rect& r, int32_t margin) {
  return Rect(r.mX - margin, r.mY - margin, r.mWidth + 2 * margin, r.mHeight + 2 * margin);
}

Rect SpanCover(const Span* spans, int32_t count) {
  if (spans == nullptr || count <= 0) return Rect();
  int64_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (int32_t i = 0; i < count; ++i) {
    if (spans[i].mWidth <= 0) continue;
    x0 = std::min<int64_t>(x0, spans[i].mX);
    x1 = std::max<int64_t>(x1, int64_t{spans[i].mX} + spans[i].mWidth);
    y0 = std::min<int64_t>(y0, spans[i].mY);
    y1 = std::max<int64_t>(y1, int64_t{spans[i].mY} + 1);
  }
  if (x1 <= x0) return Rect();
  return Rect(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
              static_cast<int32_t>(y1 - y0));
}

// The entries of values[from, to) that keep their order: a longest
// increasing subsequence of the values (patience sorting), marked in keep.
void MarkLongestIncreasing(const std::vector<int32_t>& values, size_t from, size_t to, std::vector<char>& keep,
                           std::vector<int32_t>& tails, std::vector<int32_t>& previous) {
  tails.clear();  // index into values of the smallest tail of each length
  previous.assign(values.size(), -1);
  for (size_t i = from; i < to; ++i) {
    if (values[i] < 0) continue;
    // Mostly in order: past the longest run so far, without a search.
    auto at = !tails.empty() && values[static_cast<size_t>(tails.back())] < values[i]
                  ? tails.end()
                  : std::lower_bound(tails.begin(), tails.end(), values[i], [&](int32_t index, int32_t v) {
                      return values[static_cast<size_t>(index)] < v;
                    });
    if (at != tails.begin()) previous[i] = *(at - 1);
    if (at == tails.end())
      tails.push_back(static_cast<int32_t>(i));
    else
      *at = static_cast<int32_t>(i);
  }
  for (int32_t i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[static_cast<size_t>(i)])
    keep[static_cast<size_t>(i)] = 1;
}

bool Meet(const Rect& a, const Rect& b) {
  return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

// The smallest rectangle holding them; empty for none.
Rect Bounds(const Rect* rects, size_t count) {
  Rect bounds;
  for (size_t i = 0; i < count; ++i) bounds = bounds.Union(rects[i]);
  return bounds;
}

// Takes the cover out of the pieces, which stay apart; left is scratch.
void CutAway(std::vector<Rect>& pieces, const Rect& cover, std::vector<Rect>& left) {
  left.clear();
  for (const Rect& p : pieces) {
    const Rect both = p.Intersection(cover);
    if (both.mWidth <= 0 || both.mHeight <= 0) {
      left.push_back(p);
      continue;
    }
    // What of p lies above, below, left and right of the cover.
    const int32_t pBottom = p.mY + p.mHeight, bBottom = both.mY + both.mHeight;
    const int32_t pRight = p.mX + p.mWidth, bRight = both.mX + both.mWidth;
    if (both.mY > p.mY) left.emplace_back(p.mX, p.mY, p.mWidth, both.mY - p.mY);
    if (pBottom > bBottom) left.emplace_back(p.mX, bBottom, p.mWidth, pBottom - bBottom);
    if (both.mX > p.mX) left.emplace_back(p.mX, both.mY, both.mX - p.mX, both.mHeight);
    if (pRight > bRight) left.emplace_back(bRight, both.mY, pRight - bRight, both.mHeight);
  }
  pieces.swap(left);
}

// For each entry, how many entries kept in order come before it: the
// draws between the same two kept ones share a number in both recordings.
void NumberGroups(const std::vector<char>& kept, std::vector<int32_t>& groups) {
  groups.resize(kept.size());
  int32_t count = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    groups[i] = count;
    count += kept[i] ? 1 : 0;
  }
}

}  // namespace

void DrawRecorder::Start(int32_t width, int32_t height) {
  mWidth = width;
  mHeight = height;
  // Cells a power of two wide, at most eight across.
  auto shift = [](int32_t size) {
    int32_t bits = 0;
    while (bits < 30 && ((std::max(size, 1) - 1) >> bits) >= 8) ++bits;
    return bits;
  };
  mCellShiftX = shift(width);
  mCellShiftY = shift(height);
  mForSurface = false;
  mUnknownAtStart = mUnknownDraws;
  mEntries.clear();
  mDraws.clear();
}

void DrawRecorder::Start(const Image& destination) {
  Start(destination.mWidth, destination.mHeight);
  mForSurface = AsDDImage(&destination) != nullptr;
}

void DrawRecorder::Forget() {
  mBefore.clear();
  mDrawsBefore.clear();
  mDrawSlots.clear();
  mHaveBefore = false;
}

namespace {

constexpr int32_t kFreeSlot = -1;

size_t SlotOf(uint64_t key, size_t mask) { return static_cast<size_t>(key ^ (key >> 29)) & mask; }

// Lays count items out in a table open by key, at least twice their number
// in size: each item's index at the first free slot from its key's, so
// that items of one key lie in their order along the probe; kFreeSlot
// elsewhere. keys, when given, holds each slot's key beside it. Returns the
// mask of a slot's place.
template <class KeyOf>
size_t OpenTable(size_t count, KeyOf keyOf, std::vector<int32_t>& slots, std::vector<uint64_t>* keys = nullptr) {
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  const size_t mask = size - 1;
  slots.assign(size, kFreeSlot);
  if (keys) keys->resize(size);
  for (size_t i = 0; i < count; ++i) {
    const uint64_t key = keyOf(i);
    size_t at = SlotOf(key, mask);
    while (slots[at] != kFreeSlot) at = (at + 1) & mask;
    slots[at] = static_cast<int32_t>(i);
    if (keys) (*keys)[at] = key;
  }
  return mask;
}

}  // namespace

bool DrawRecorder::Reuse(uint64_t key, uint64_t state) {
  if (mDrawSlots.empty() || mWidth != mWidthBefore || mHeight != mHeightBefore || mForSurface != mForSurfaceBefore)
    return false;
  const size_t mask = mDrawSlots.size() - 1;
  for (size_t at = SlotOf(key, mask); mDrawSlots[at] != kFreeSlot; at = (at + 1) & mask) {
    const Draw& d = mDrawsBefore[static_cast<size_t>(mDrawSlots[at])];
    if (d.mKey != key) continue;
    if (d.mState != state) return false;
    mDraws.push_back({key, state, static_cast<uint32_t>(mEntries.size()), d.mCount});
    mEntries.insert(mEntries.end(), mBefore.begin() + d.mFirst, mBefore.begin() + d.mFirst + d.mCount);
    return true;
  }
  return false;
}

bool DrawRecorder::Finish(std::vector<Rect>& changed) {
  const bool hadBefore = mHaveBefore;
  const size_t changedBefore = changed.size();
  if (hadBefore) Compare(changed);
  mBefore.swap(mEntries);
  mEntries.clear();
  mDrawsBefore.swap(mDraws);
  mDraws.clear();
  mHaveBefore = true;
  if (mUnknownDraws != mUnknownAtStart) {
    // What it drew is in neither recording.
    changed.resize(changedBefore);
    Forget();
    return false;
  }
  // The draws just kept, open by key for the next recording.
  mWidthBefore = mWidth;
  mHeightBefore = mHeight;
  mForSurfaceBefore = mForSurface;
  OpenTable(mDrawsBefore.size(), [&](size_t i) { return mDrawsBefore[i].mKey; }, mDrawSlots);
  return hadBefore;
}

void DrawRecorder::Compare(std::vector<Rect>& changed) {
  Scratch& s = mScratch;
  // The draws both recordings begin and end with, in the same order, take
  // each other: a frame changes a few draws somewhere between.
  const size_t count = mEntries.size(), countBefore = mBefore.size();
  size_t head = 0, tail = 0;
  while (head < count && head < countBefore && mEntries[head].mKey == mBefore[head].mKey) ++head;
  while (tail < count - head && tail < countBefore - head &&
         mEntries[count - 1 - tail].mKey == mBefore[countBefore - 1 - tail].mKey)
    ++tail;
  s.match.assign(count, -1);
  for (size_t j = 0; j < head; ++j) s.match[j] = static_cast<int32_t>(j);
  for (size_t k = 0; k < tail; ++k) s.match[count - 1 - k] = static_cast<int32_t>(countBefore - 1 - k);
  // Each draw between them now takes the first draw between them before
  // with the same key that no earlier one took: those in a table open by
  // key, where those of one key lie in their order along the probe.
  // A slot holds its key beside the index: the probe reads no entry.
  const size_t mask = OpenTable(countBefore - head - tail, [&](size_t i) { return mBefore[head + i].mKey; }, s.slots,
                                &s.slotKeys);
  constexpr int32_t kTaken = -2;
  for (size_t j = head; j < count - tail; ++j) {
    const uint64_t key = mEntries[j].mKey;
    // A matched draw's slot holds kTaken: still on the probe, never taken again.
    for (size_t at = SlotOf(key, mask); s.slots[at] != kFreeSlot; at = (at + 1) & mask) {
      if (s.slots[at] == kTaken || s.slotKeys[at] != key) continue;
      s.match[j] = s.slots[at] + static_cast<int32_t>(head);
      s.slots[at] = kTaken;
      break;
    }
  }
  // The draws both recordings make in the same order; every other one,
  // in either, may change its pixels unless a later opaque draw of those
  // kept in order covers them. The draws between took only each other,
  // after the shared start and before the shared end: a longest run in
  // order among them, with those, is a longest of all.
  s.inOrder.assign(count, 0);
  s.oldInOrder.assign(countBefore, 0);
  std::fill(s.inOrder.begin(), s.inOrder.begin() + static_cast<std::ptrdiff_t>(head), 1);
  std::fill(s.inOrder.end() - static_cast<std::ptrdiff_t>(tail), s.inOrder.end(), 1);
  MarkLongestIncreasing(s.match, head, count - tail, s.inOrder, s.tails, s.previous);
  for (size_t j = 0; j < mEntries.size(); ++j)
    if (s.inOrder[j]) s.oldInOrder[static_cast<size_t>(s.match[j])] = 1;
  MakeCovers(mEntries, s.inOrder, s.covers);
  MakeCovers(mBefore, s.oldInOrder, s.oldCovers);

  // Between two kept draws, a pixel whose last draw in both recordings
  // leaves the same one colour there comes out the same. Where each
  // recording's draws of a group last leave each colour, from its last
  // draw back, as rectangles: each draw's part lies outside every later
  // draw's rectangle, so no two meet, and the work is rectangle tests
  // rather than a region's merges (a drifting cloud's bands are many).
  std::vector<Rect>& over = s.over;
  auto tops = [&over, &s](const std::vector<Entry>& entries, const std::vector<char>& kept,
                          const std::vector<int32_t>& groups, size_t end, int32_t group, std::vector<Top>& out) {
    out.clear();
    over.clear();
    for (size_t k = end; k-- > 0 && groups[k] == group;) {
      const Entry& e = entries[k];
      if (kept[k]) break;
      if (e.mSolidLook != 0) {
        s.shown.assign(1, e.mSolid);
        for (const Rect& r : over)
          if (Meet(r, e.mSolid)) CutAway(s.shown, r, s.cut);
        for (const Rect& r : s.shown) out.push_back({e.mSolidLook, r});
      }
      over.push_back(e.mRect);
    }
  };
  // Groups with a solid draw on both sides; their same-colour tops.
  s.same.clear();
  s.sameRects.clear();
  auto hasSolid = [](const std::vector<Entry>& entries, const std::vector<char>& kept) {
    for (size_t k = 0; k < entries.size(); ++k)
      if (!kept[k] && entries[k].mSolidLook != 0) return true;
    return false;
  };
  if (hasSolid(mEntries, s.inOrder) && hasSolid(mBefore, s.oldInOrder)) {
    NumberGroups(s.inOrder, s.groups);
    NumberGroups(s.oldInOrder, s.oldGroups);
    for (size_t j = 0; j < mEntries.size(); ++j) {
      if (s.inOrder[j] || mEntries[j].mSolidLook == 0) continue;
      const int32_t group = s.groups[j];
      if (!s.same.empty() && s.same.back().group == group) continue;
      // Each side's draws of the group end at its next kept draw.
      size_t newEnd = j;
      while (newEnd < mEntries.size() && !s.inOrder[newEnd]) ++newEnd;
      const auto oldAt = std::lower_bound(s.oldGroups.begin(), s.oldGroups.end(), group + 1);
      size_t oldEnd = static_cast<size_t>(oldAt - s.oldGroups.begin());
      while (oldEnd > 0 && s.oldInOrder[oldEnd - 1] && s.oldGroups[oldEnd - 1] == group) --oldEnd;
      tops(mEntries, s.inOrder, s.groups, newEnd, group, s.tops);
      tops(mBefore, s.oldInOrder, s.oldGroups, oldEnd, group, s.oldTops);
      // Each side's parts are apart, so these are too.
      Same same{group, s.sameRects.size(), 0, Rect()};
      for (const Top& now : s.tops)
        for (const Top& before : s.oldTops) {
          if (now.look != before.look) continue;
          const Rect both = now.rect.Intersection(before.rect);
          if (both.mWidth > 0 && both.mHeight > 0) s.sameRects.push_back(both);
        }
      same.count = s.sameRects.size() - same.first;
      same.bounds = Bounds(s.sameRects.data() + same.first, same.count);
      s.same.push_back(same);
    }
  }
  auto add = [&](const std::vector<Entry>& entries, const Covers& kept, const std::vector<int32_t>& groups,
                 size_t index) {
    const size_t from = changed.size();
    AddUncovered(entries, kept, index, changed);
    if (s.same.empty() || changed.size() == from) return;
    const auto at = std::lower_bound(s.same.begin(), s.same.end(), groups[index],
                                     [](const Same& g, int32_t group) { return g.group < group; });
    if (at == s.same.end() || at->group != groups[index] || at->count == 0) return;
    // Only the same-colour parts that reach the pieces cut them: mostly
    // none or a few of a group's many.
    const Rect reach = Bounds(changed.data() + from, changed.size() - from);
    if (!Meet(reach, at->bounds)) return;
    s.shown.assign(changed.begin() + static_cast<std::ptrdiff_t>(from), changed.end());
    for (size_t k = at->first; k < at->first + at->count && !s.shown.empty(); ++k)
      if (Meet(s.sameRects[k], reach)) CutAway(s.shown, s.sameRects[k], s.cut);
    changed.resize(from);
    changed.insert(changed.end(), s.shown.begin(), s.shown.end());
  };
  for (size_t j = 0; j < mEntries.size(); ++j)
    if (!s.inOrder[j]) add(mEntries, s.covers, s.groups, j);
  for (size_t i = 0; i < mBefore.size(); ++i)
    if (!s.oldInOrder[i]) add(mBefore, s.oldCovers, s.oldGroups, i);
}

uint64_t DrawRecorder::CellsOf(const Rect& r) const {
  if (r.IsEmpty()) return 0;
  auto cell = [](int32_t at, int32_t shift) { return std::clamp(at >> shift, 0, 7); };
  const int32_t x0 = cell(r.mX, mCellShiftX), x1 = cell(r.mX + r.mWidth - 1, mCellShiftX);
  const int32_t y0 = cell(r.mY, mCellShiftY), y1 = cell(r.mY + r.mHeight - 1, mCellShiftY);
  const uint64_t row = (uint64_t{2} << x1) - (uint64_t{1} << x0);
  uint64_t cells = 0;
  for (int32_t y = y0; y <= y1; ++y) cells |= row << (8 * y);
  return cells;
}

void DrawRecorder::MakeCovers(const std::vector<Entry>& entries, const std::vector<char>& kept, Covers& out) const {
  out.list.clear();
  for (auto& cell : out.inCell) cell.clear();
  // Covers are asked for only after a changed draw and in the cells it
  // meets: none before the first, none elsewhere.
  const size_t first = static_cast<size_t>(std::find(kept.begin(), kept.end(), 0) - kept.begin());
  uint64_t asked = 0;
  for (size_t k = first; k < entries.size(); ++k)
    if (!kept[k]) asked |= entries[k].mCells;
  for (size_t k = first; k < entries.size(); ++k) {
    const uint64_t cells = entries[k].mOpaqueCells & asked;
    if (!kept[k] || cells == 0) continue;
    for (uint64_t left = cells; left != 0; left &= left - 1)
      out.inCell[static_cast<size_t>(std::countr_zero(left))].push_back(static_cast<int32_t>(out.list.size()));
    out.list.push_back({k, entries[k].mOpaque});
  }
}

void DrawRecorder::AddUncovered(const std::vector<Entry>& entries, const Covers& covers, size_t index,
                                std::vector<Rect>& changed) {
  std::vector<Rect>& pieces = mScratch.pieces;
  std::vector<Rect>& left = mScratch.left;
  pieces.assign(1, entries[index].mRect);
  const Rect area = entries[index].mRect;
  // The covers after this draw that meet it, each once and in order: marked
  // by their place in the list from the cells it meets.
  std::vector<uint64_t>& marks = mScratch.marks;
  marks.assign((covers.list.size() + 63) / 64, 0);
  for (uint64_t rest = entries[index].mCells; rest != 0; rest &= rest - 1) {
    const std::vector<int32_t>& inCell = covers.inCell[static_cast<size_t>(std::countr_zero(rest))];
    auto from = std::upper_bound(inCell.begin(), inCell.end(), index, [&](size_t i, int32_t at) {
      return i < covers.list[static_cast<size_t>(at)].mIndex;
    });
    for (; from != inCell.end(); ++from) {
      if (!Meet(covers.list[static_cast<size_t>(*from)].mOpaque, area)) continue;
      marks[static_cast<size_t>(*from) / 64] |= uint64_t{1} << (*from % 64);
    }
  }
  for (size_t word = 0; word < marks.size() && !pieces.empty(); ++word) {
    for (uint64_t bits = marks[word]; bits != 0 && !pieces.empty(); bits &= bits - 1) {
      CutAway(pieces, covers.list[word * 64 + static_cast<size_t>(std::countr_zero(bits))].mOpaque, left);
    }
  }
  changed.insert(changed.end(), pieces.begin(), pieces.end());
}

void DrawRecorder::Add(const Key& key, const Rect& area, const Rect& opaque, const Rect& solid,
                       uint64_t solidLook) {
  const Rect inside = Normalized(area).Intersection(Rect(0, 0, mWidth, mHeight));
  if (inside.mWidth <= 0 || inside.mHeight <= 0) return;
  const Rect solidInside = solid.Intersection(inside);
  const Rect opaqueInside = opaque.Intersection(inside);
  mEntries.push_back({key.Value(), inside, opaqueInside, solidInside, solidInside.IsEmpty() ? 0 : solidLook,
                      CellsOf(inside), CellsOf(opaqueInside)});
}

const DrawRecorder::Form* DrawRecorder::FormOf(Image* src, const Rect& srcRect, bool additive) {
  auto* image = AsMemoryImage(src);
  if (image == nullptr || srcRect.mWidth <= 0 || srcRect.mHeight <= 0 || srcRect.mX < 0 || srcRect.mY < 0 ||
      srcRect.mX + srcRect.mWidth > image->mWidth || srcRect.mY + srcRect.mHeight > image->mHeight)
    return nullptr;
  // A draw cut by a clip (a picture drifting past the screen's edge) reads
  // part of its picture or cel, keeping one of its edges across and one
  // down: the part's form is cut from the whole's, which stays the same
  // from frame to frame. A part inside (a glyph of a font's sheet) is read
  // on its own, where its bands fit it closer.
  const int32_t cellW = image->GetCellWidth(), cellH = image->GetCellHeight();
  Rect base(0, 0, image->mWidth, image->mHeight);
  if ((image->mCelColumns > 1 || image->mCelRows > 1) && cellW > 0 && cellH > 0)
    base = Rect(srcRect.mX / cellW * cellW, srcRect.mY / cellH * cellH, cellW, cellH);
  auto keepsAnEdge = [](int32_t at, int32_t size, int32_t baseAt, int32_t baseSize) {
    return at == baseAt || at + size == baseAt + baseSize;
  };
  if (!(base == srcRect) && base.Contains(srcRect) &&
      keepsAnEdge(srcRect.mX, srcRect.mWidth, base.mX, base.mWidth) &&
      keepsAnEdge(srcRect.mY, srcRect.mHeight, base.mY, base.mHeight)) {
    const Form* whole = FormOf(src, base, additive);
    if (whole == nullptr) return nullptr;
    static thread_local Form cut;
    cut.mBands.clear();
    cut.mWordKind = whole->mWordKind;
    const int32_t dx = srcRect.mX - base.mX, dy = srcRect.mY - base.mY;
    const Rect inside(dx, dy, srcRect.mWidth, srcRect.mHeight);
    auto within = [&](const Rect& r) {
      const Rect part = r.Intersection(inside);
      return part.IsEmpty() ? Rect() : Rect(part.mX - dx, part.mY - dy, part.mWidth, part.mHeight);
    };
    cut.mOpaque = within(whole->mOpaque);
    for (const Band& b : whole->mBands) {
      Band part{within(b.mInk), within(b.mOpaque), within(b.mSolid), b.mSolidWord};
      if (!part.mInk.IsEmpty()) cut.mBands.push_back(part);
    }
    return &cut;
  }
  // The alpha as the renderer reads it, never read back from a surface.
  const uint32_t* words = mForSurface && image->mNativeAlphaData ? image->mNativeAlphaData.get()
                          : image->mBits                         ? image->mBits.get()
                                                                 : image->mNativeAlphaData.get();
  const uint32_t* table = image->mColorTable && image->mColorIndices ? image->mColorTable.get() : nullptr;
  const NativeRows* rows = words == nullptr && table == nullptr ? image->mNativeRows.get() : nullptr;
  // A picture not drawn yet holds no form to read: it is looked at again
  // once its first draw has made one.
  if (words == nullptr && table == nullptr && rows == nullptr) return nullptr;
  // Which words were read: the one-colour parts hold them.
  const int32_t kind = table ? 0 : rows ? 1 : words == image->mBits.get() ? 2 : 3;
  // Shared by every recorder: a dialog or screen made anew finds the
  // pictures it draws already read.
  static thread_local std::map<FormKey, Form> forms;
  // Looked up once a draw: the last form of each of a few slots first.
  static thread_local std::array<std::pair<FormKey, const Form*>, 256> recent{};
  const FormKey key{image->mSerial, image->mBitsChangedCount, kind | (additive ? 8 : 0), srcRect.mX, srcRect.mY,
                    srcRect.mWidth, srcRect.mHeight};
  auto& slot = recent[(image->mSerial * 31 + static_cast<uint64_t>(srcRect.mX) * 7 + static_cast<uint64_t>(srcRect.mY)) & 255];
  if (slot.second != nullptr && slot.first == key) return slot.second;
  auto found = forms.find(key);
  if (found != forms.end()) {
    slot = {key, &found->second};
    return &found->second;
  }
  Form form;
  form.mWordKind = kind;
  // A copy kept without its clear stretches is read a row at a time.
  std::vector<uint32_t> rowWords;
  int32_t rowAt = -1;
  auto word = [&](int32_t px, int32_t py) -> uint32_t {
    if (rows) {
      // Only the source rectangle's columns: a cel of a long sheet is
      // a small part of its rows.
      if (py != rowAt) {
        rowWords.resize(static_cast<size_t>(srcRect.mWidth));
        rows->ExpandRow(py, srcRect.mX, srcRect.mWidth, rowWords.data());
        rowAt = py;
      }
      return rowWords[static_cast<size_t>(px - srcRect.mX)];
    }
    const size_t i = static_cast<size_t>(py) * static_cast<size_t>(image->mWidth) + static_cast<size_t>(px);
    return table ? table[image->mColorIndices[i]] : words[i];
  };
  auto alpha = [&](int32_t px, int32_t py) { return word(px, py) >> 24; };
  // Ink: what a draw can change. Added, a black pixel adds nothing (a
  // clear one is black as the renderers read it), whatever its alpha.
  auto inked = [&](int32_t px, int32_t py) {
    return additive ? (word(px, py) & 0xFFFFFF) != 0 : alpha(px, py) != 0;
  };
  auto opaque = [&](int32_t inset) {
    for (int32_t py = srcRect.mY + inset; py < srcRect.mY + srcRect.mHeight - inset; ++py) {
      if (rows) {
        if (!rows->RowOpaque(py, srcRect.mX + inset, srcRect.mWidth - 2 * inset)) return false;
        continue;
      }
      for (int32_t px = srcRect.mX + inset; px < srcRect.mX + srcRect.mWidth - inset; ++px)
        if (alpha(px, py) != 255) return false;
    }
    return true;
  };
  // The least inset that leaves only opaque pixels (a larger one does too).
  int32_t low = 0, high = (std::min(srcRect.mWidth, srcRect.mHeight) + 1) / 2;
  if (high > 0 && opaque(high - 1)) {
    while (low < high) {
      const int32_t mid = (low + high) / 2;
      if (opaque(mid))
        high = mid;
      else
        low = mid + 1;
    }
    if (2 * low < std::min(srcRect.mWidth, srcRect.mHeight))
      form.mOpaque = Rect(low, low, srcRect.mWidth - 2 * low, srcRect.mHeight - 2 * low);
  }
  // Bands of a few rows, each as wide as the ink in it: few enough entries,
  // close enough to a figure's outline.
  constexpr int32_t kBandRows = 8;
  // Per column over a band's rows: opaque in every row, and the one word
  // of every row (kMixed when they differ or one is not opaque).
  constexpr uint64_t kMixed = uint64_t{1} << 32;
  std::vector<char> columnOpaque(static_cast<size_t>(srcRect.mWidth));
  std::vector<uint64_t> columnWord(static_cast<size_t>(srcRect.mWidth));
  for (int32_t band = 0; band < srcRect.mHeight; band += kBandRows) {
    int32_t x0 = INT32_MAX, x1 = -1, y0 = INT32_MAX, y1 = -1;
    for (int32_t row = band; row < std::min(band + kBandRows, srcRect.mHeight); ++row)
      for (int32_t column = 0; column < srcRect.mWidth; ++column)
        if (inked(srcRect.mX + column, srcRect.mY + row)) {
          x0 = std::min(x0, column), x1 = std::max(x1, column);
          y0 = std::min(y0, row), y1 = row;
        }
    if (x1 < 0) continue;
    Band b;
    b.mInk = Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    // Row by row: a kept copy is read a row at a time.
    for (int32_t row = y0; row <= y1; ++row)
      for (int32_t column = x0; column <= x1; ++column) {
        const uint32_t w = word(srcRect.mX + column, srcRect.mY + row);
        const size_t c = static_cast<size_t>(column);
        if (row == y0) columnOpaque[c] = 1, columnWord[c] = w;
        if ((w >> 24) != 255) columnOpaque[c] = 0, columnWord[c] = kMixed;
        else if (columnWord[c] != w) columnWord[c] = kMixed;
      }
    // The longest run of columns that pass.
    auto longest = [&](auto same) {
      int32_t bestAt = 0, bestLength = 0;
      for (int32_t at = x0; at <= x1;) {
        int32_t end = at;
        while (end <= x1 && same(at, end)) ++end;
        if (end - at > bestLength) bestAt = at, bestLength = end - at;
        at = std::max(end, at + 1);
      }
      return bestLength > 0 ? Rect(bestAt, y0, bestLength, y1 - y0 + 1) : Rect();
    };
    b.mOpaque = longest([&](int32_t, int32_t c) { return columnOpaque[static_cast<size_t>(c)] != 0; });
    b.mSolid = longest([&](int32_t at, int32_t c) {
      return columnWord[static_cast<size_t>(c)] != kMixed && columnWord[static_cast<size_t>(c)] == columnWord[static_cast<size_t>(at)];
    });
    if (!b.mSolid.IsEmpty()) b.mSolidWord = static_cast<uint32_t>(columnWord[static_cast<size_t>(b.mSolid.mX)]);
    Band* last = form.mBands.empty() ? nullptr : &form.mBands.back();
    auto follows = [&](const Rect& above, const Rect& below) {
      return above.IsEmpty() ? below.IsEmpty() : above.mX == below.mX && above.mWidth == below.mWidth;
    };
    if (last && last->mInk.mY + last->mInk.mHeight == b.mInk.mY && follows(last->mInk, b.mInk) &&
        follows(last->mOpaque, b.mOpaque) && follows(last->mSolid, b.mSolid) && last->mSolidWord == b.mSolidWord) {
      for (Rect* r : {&last->mInk, &last->mOpaque, &last->mSolid})
        if (!r->IsEmpty()) r->mHeight += b.mInk.mHeight;
    } else {
      form.mBands.push_back(b);
    }
  }
  // Pictures drawn once (text made for one draw) would pile up.
  if (forms.size() >= 4096) {
    forms.clear();
    recent.fill({});
  }
  const Form* made = &forms.emplace(key, std::move(form)).first->second;
  slot = {key, made};
  return made;
}

Rect DrawRecorder::OpaqueBlit(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                              int32_t drawMode, bool mirror) {
  // Only a plain draw of full alpha (any tint) covers what lies under it.
  if (drawMode != 0 || color.mAlpha != 255) return Rect();
  // A display picture blends a volatile one over what lay under it even
  // where it is opaque: one step of a colour off, but not the same.
  if (const auto* image = AsMemoryImage(src); mForSurface && image != nullptr && image->mIsVolatile) return Rect();
  const Form* form = FormOf(src, srcRect);
  if (form == nullptr || form->mOpaque.IsEmpty()) return Rect();
  // Mirrored, it turns round with the picture: the part a clip leaves of a
  // picture is not opaque alike on both sides.
  const Rect& o = form->mOpaque;
  const int32_t left = mirror ? srcRect.mWidth - o.mX - o.mWidth : o.mX;
  return Rect(x + left, y + o.mY, o.mWidth, o.mHeight);
}

void DrawRecorder::AddInk(const Key& key, Image* src, const Rect& srcRect, const Color& color, int32_t drawMode,
                          double x, double y, int32_t margin, bool mirror, const Rect& clip) {
  // Besides the key, the entries depend on how the picture is drawn and
  // which of its forms can be read.
  auto* image = AsMemoryImage(src);
  auto* surface = AsDDImage(src);
  uint64_t state = 0;
  if (image != nullptr) {
    const bool flags[] = {true,
                          image->mIsVolatile,
                          surface != nullptr && surface->mSurface != nullptr,
                          image->mForcedMode,
                          image->mHasTrans,
                          image->mHasAlpha,
                          image->mBits != nullptr,
                          image->mNativeAlphaData != nullptr,
                          image->mColorTable != nullptr,
                          image->mColorIndices != nullptr,
                          image->mNativeRows != nullptr};
    for (bool flag : flags) state = state << 1 | (flag ? 1 : 0);
  }
  if (Reuse(key.Value(), state)) return;
  const size_t first = mEntries.size();
  MakeInk(key, src, image, surface, srcRect, color, drawMode, x, y, margin, mirror, clip);
  mDraws.push_back({key.Value(), state, static_cast<uint32_t>(first), static_cast<uint32_t>(mEntries.size() - first)});
}

void DrawRecorder::MakeInk(const Key& key, Image* src, MemoryImage* image, DDImage* surface, const Rect& srcRect,
                           const Color& color, int32_t drawMode, double x, double y, int32_t margin, bool mirror,
                           const Rect& clip) {
  // Where a part of the source rectangle lands; widened by the margin at a
  // fraction of a pixel, where each pixel samples its neighbours.
  auto place = [&](const Rect& part) {
    if (margin == 0) return Rect(static_cast<int32_t>(x) + part.mX, static_cast<int32_t>(y) + part.mY, part.mWidth,
                                 part.mHeight);
    return CoverOf(x + part.mX, y + part.mY, x + part.mX + part.mWidth, y + part.mY + part.mHeight, margin);
  };
  // Every renderer leaves a wholly transparent pixel of a plain draw alone,
  // and a black one of an added draw,
  // unless the picture is drawn as if opaque (its modes forced so) or as a
  // volatile picture, or copied between surfaces by colour key.
  const bool additive = drawMode == DRAWMODE_ADDITIVE;
  const Form* form = (drawMode == DRAWMODE_NORMAL || additive) && image != nullptr && !image->mIsVolatile &&
                             (surface == nullptr || surface->mSurface == nullptr) &&
                             (!image->mForcedMode || image->mHasTrans || image->mHasAlpha)
                         ? FormOf(src, srcRect, additive)
                         : nullptr;
  const Rect whole(0, 0, srcRect.mWidth, srcRect.mHeight);
  // Only display pictures draw a picture mirrored: into any other it
  // leaves nothing, and so covers nothing.
  const bool leaves = !mirror || mForSurface;
  if (form == nullptr) {
    const Rect opaque = margin == 0 && leaves ? OpaqueBlit(src, static_cast<int32_t>(x), static_cast<int32_t>(y),
                                                           srcRect, color, drawMode, mirror)
                                              : Rect();
    Add(key, place(whole).Intersection(clip), opaque);
    return;
  }
  // Whole pixels of full alpha leave what the picture holds whatever lay
  // under them; its one-colour parts all leave one colour, that of the
  // word as this tint and mode draw it.
  const bool covers = !additive && margin == 0 && color.mAlpha == 255 && leaves;
  // A part of the source rectangle where it lands: turned round with the
  // picture when mirrored.
  auto land = [&](Rect part) {
    if (part.IsEmpty()) return Rect();
    if (mirror) part.mX = srcRect.mWidth - part.mX - part.mWidth;
    return place(part);
  };
  const Rect opaqueInside = covers ? land(form->mOpaque) : Rect();
  auto area = [](const Rect& r) { return int64_t{r.mWidth} * r.mHeight; };
  for (size_t i = 0; i < form->mBands.size(); ++i) {
    const Band& b = form->mBands[i];
    const Rect ink = land(b.mInk);
    Rect opaque;
    Rect solid;
    uint64_t look = 0;
    if (covers) {
      // The band's own run, or the part of the picture's opaque inside it
      // where that is larger.
      opaque = land(b.mOpaque);
      if (const Rect inside = opaqueInside.Intersection(ink); area(inside) > area(opaque)) opaque = inside;
      if (!b.mSolid.IsEmpty()) {
        solid = land(b.mSolid);
        look = Key(0x50C1D).Mix(form->mWordKind).Mix(b.mSolidWord).Mix(color).Value() | 1;
      }
    }
    // The bands of one draw tell apart, the same in every recording.
    Key band = key;
    Add(band.Mix(static_cast<uint32_t>(i)), ink.Intersection(clip), opaque, solid, look);
  }
}

bool DrawRecorder::FillPolygonAccel(const Point* vertices, int32_t count, const Rect* clip, const Color& color,
                                    int32_t drawMode, int32_t offsetX, int32_t offsetY) {
  // Not taken: the caller then fills spans, which are recorded.
  (void)vertices, (void)count, (void)clip, (void)color, (void)drawMode, (void)offsetX, (void)offsetY;
  return false;
}

void DrawRecorder::FillRect(const Rect& rect, const Color& color, int32_t drawMode) {
  Add(Key(Op::kFillRect).Mix(rect).Mix(color).Mix(drawMode), rect, drawMode == 0 && color.mAlpha == 255 ? rect : Rect());
}

void DrawRecorder::DrawRect(const Rect& rect, const Color& color, int32_t drawMode) {
  Add(Key(Op::kDrawRect).Mix(rect).Mix(color).Mix(drawMode), Rect(rect.mX, rect.mY, rect.mWidth + 1, rect.mHeight + 1));
}

void DrawRecorder::ClearRect(const Rect& rect) { Add(Key(Op::kClearRect).Mix(rect), rect); }

void DrawRecorder::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) {
  Add(Key(Op::kLine).Mix(x1).Mix(y1).Mix(x2).Mix(y2).Mix(color).Mix(drawMode),
      CoverOf(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 1));
}

void DrawRecorder::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) {
  Add(Key(Op::kLineAA).Mix(x1).Mix(y1).Mix(x2).Mix(y2).Mix(color).Mix(drawMode),
      CoverOf(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 2));
}

void DrawRecorder::FillSpans(const Span* spans, int32_t count, const Color& color, int32_t drawMode) {
  Key key(Op::kSpans);
  key.Mix(color).Mix(drawMode);
  if (spans != nullptr && count > 0) key.MixBytes(spans, sizeof(Span) * static_cast<size_t>(count));
  Add(key, SpanCover(spans, count));
}

void DrawRecorder::FillSpansWithCoverage(const Span* spans, int32_t count, const Color& color, int32_t drawMode,
                                         const uint8_t* coverage, int32_t coverX, int32_t coverY, int32_t coverWidth,
                                         int32_t coverHeight) {
  Key key(Op::kSpansCoverage);
  key.Mix(color).Mix(drawMode).Mix(coverX).Mix(coverY).Mix(coverWidth).Mix(coverHeight);
  if (spans != nullptr && count > 0) key.MixBytes(spans, sizeof(Span) * static_cast<size_t>(count));
  if (coverage != nullptr && coverWidth > 0 && coverHeight > 0)
    key.MixBytes(coverage, static_cast<size_t>(coverWidth) * static_cast<size_t>(coverHeight));
  Add(key, SpanCover(spans, count));
}

void DrawRecorder::Blit(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color, int32_t drawMode) {
  AddInk(Key(Op::kBlit).Mix(src).Mix(x).Mix(y).Mix(srcRect).Mix(color).Mix(drawMode), src, srcRect, color, drawMode, x, y,
         0, false, Rect(x, y, srcRect.mWidth, srcRect.mHeight));
}

void DrawRecorder::BlitF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                         int32_t drawMode) {
  // Each pixel blends the four source pixels from its place on: a margin of
  // one holds every pixel a band's ink can reach.
  AddInk(Key(Op::kBlitF).Mix(src).Mix(x).Mix(y).Mix(srcRect).Mix(clip).Mix(color).Mix(drawMode), src, srcRect, color,
         drawMode, x, y, 1, false, clip);
}

void DrawRecorder::BlitRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                               int32_t drawMode, double angle, float centerX, float centerY) {
  Key key(Op::kBlitRotated);
  key.Mix(src).Mix(x).Mix(y).Mix(srcRect).Mix(clip).Mix(color).Mix(drawMode).Mix(angle).Mix(centerX).Mix(centerY);
  FRect box;
  const Rect far(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29);
  if (!MemoryImage::RotatedDestBox(x, y, srcRect, far, centerX, centerY, angle, box)) return;
  Add(key, CoverOf(box.mX, box.mY, box.mX + box.mWidth, box.mY + box.mHeight, 2).Intersection(clip));
}

void DrawRecorder::StretchBlit(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, int32_t drawMode, bool fastStretch) {
  Add(Key(Op::kStretch).Mix(src).Mix(destRect).Mix(srcRect).Mix(clip).Mix(color).Mix(drawMode).Mix(fastStretch),
      Widened(Normalized(destRect), 1).Intersection(clip));
}

void DrawRecorder::BlitMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                              const Color& color, int32_t drawMode, const Rect& srcRect, bool smooth) {
  Key key(Op::kMatrix);
  key.Mix(src).Mix(x).Mix(y).Mix(clip).Mix(color).Mix(drawMode).Mix(srcRect).Mix(smooth);
  for (const auto& row : matrix.m)
    for (float v : row) key.Mix(v);
  const float w = float(srcRect.mWidth) / 2, h = float(srcRect.mHeight) / 2;
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (const float cx : {-w, w})
    for (const float cy : {-h, h}) {
      const Vector2 p = matrix.TransformPoint(cx, cy);
      x0 = std::min(x0, double(p.mX) + x), x1 = std::max(x1, double(p.mX) + x);
      y0 = std::min(y0, double(p.mY) + y), y1 = std::max(y1, double(p.mY) + y);
    }
  Add(key, CoverOf(x0, y0, x1, y1, 2).Intersection(clip));
}

void DrawRecorder::BlitTrianglesTex(Image* texture, const TriVertex* vertices, int32_t triangleCount,
                                    const Rect& clip, const Color& color, int32_t drawMode, float offsetX,
                                    float offsetY, bool smooth) {
  Key key(Op::kTriangles);
  key.Mix(texture).Mix(clip).Mix(color).Mix(drawMode).Mix(offsetX).Mix(offsetY).Mix(smooth);
  if (vertices == nullptr || triangleCount <= 0) return;
  const size_t count = static_cast<size_t>(triangleCount) * 3;
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (size_t i = 0; i < count; ++i) {
    const TriVertex& v = vertices[i];
    key.Mix(v.mX).Mix(v.mY).Mix(v.mU).Mix(v.mV).Mix(v.mColor);
    x0 = std::min(x0, double(v.mX) + offsetX), x1 = std::max(x1, double(v.mX) + offsetX);
    y0 = std::min(y0, double(v.mY) + offsetY), y1 = std::max(y1, double(v.mY) + offsetY);
  }
  Add(key, CoverOf(x0, y0, x1, y1, 2).Intersection(clip));
}

void DrawRecorder::BlitMirror(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                              int32_t drawMode) {
  AddInk(Key(Op::kMirror).Mix(src).Mix(x).Mix(y).Mix(srcRect).Mix(color).Mix(drawMode), src, srcRect, color, drawMode, x,
         y, 0, true, Rect(x, y, srcRect.mWidth, srcRect.mHeight));
}

void DrawRecorder::StretchBlitMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                     const Color& color, int32_t drawMode, bool fastStretch) {
  Add(Key(Op::kStretchMirror).Mix(src).Mix(destRect).Mix(srcRect).Mix(clip).Mix(color).Mix(drawMode).Mix(fastStretch),
      Widened(Normalized(destRect), 1).Intersection(clip));
}

}  // namespace Plix
