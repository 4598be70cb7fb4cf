#include "framework/widget/Repainter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <typeinfo>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/GraphicsHost.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/ReplayRecorder.h"
#include "framework/widget/Widget.h"
#include "framework/widget/WidgetManager.h"

namespace Plix {

void Repainter::AddDeferredOverlay(Widget* widget, int priority) {
  mOverlays.push_back({widget, priority});
  ++mOverlaysQueued;
  mMinOverlayPriority = std::min(mMinOverlayPriority, priority);
}

void Repainter::ForgetWidget(const Widget* widget) {
  for (Overlay& overlay : mOverlays)
    if (overlay.mWidget == widget) overlay.mWidget = nullptr;
  std::erase(mReplays, widget);
}

void Repainter::FlushDeferredOverlayWidgets(int maxPriority) {
  if (mPassGraphics == nullptr) return;
  for (;;) {
    int nextMin = 0x7FFFFFFF;
    // By index: an overlay may queue another while it draws.
    for (size_t i = 0; i < mOverlays.size(); ++i) {
      Overlay entry = mOverlays[i];
      if (entry.mWidget == nullptr) continue;
      if (entry.mPriority == mMinOverlayPriority) {
        Graphics g(*mPassGraphics);
        const Point offset = mWidgets.GetPictureOffset();
        g.Translate(-offset.mX, -offset.mY);
        g.Translate(entry.mWidget->mX, entry.mWidget->mY);
        g.SetFastScaling(!g.mIs3D);
        g.SetSmoothScaling(g.mIs3D);
        mOverlays[i].mWidget = nullptr;
        entry.mWidget->DrawOverlayAtPriority(&g, entry.mPriority);
      } else {
        nextMin = std::min(nextMin, entry.mPriority);
      }
    }
    mMinOverlayPriority = nextMin;
    if (nextMin == 0x7FFFFFFF) {
      mOverlays.clear();
      return;
    }
    if (nextMin >= maxPriority) return;
  }
}

void Repainter::MarkDirtyRect(const Rect& r) {
  const Point offset = mWidgets.GetPictureOffset();
  mRegion.Add(Rect(r.mX - offset.mX, r.mY - offset.mY, r.mWidth, r.mHeight));
}

void Repainter::ForgetRecordings() {
  for (Widget* child : mWidgets.mWidgets)
    if (child->mRecorder) child->mRecorder->Forget();
}

bool Repainter::DrawDirtyWidgets() {
  mMinOverlayPriority = 0x7FFFFFFF;
  mOverlays.clear();
  mReplays.clear();
  Image* image = mWidgets.mImage;
  // Without a picture the pass still runs, into nothing.
  const Rect bounds = image ? Rect(0, 0, image->GetWidth(), image->GetHeight()) : DirtyRegion::kUnbounded;
  if (mRegion.GetBounds() != bounds) mRegion.SetBounds(bounds);
  mDrawnRegion.SetBounds(bounds);
  mDrawnRegion.Clear();
  const bool hardware = GetGraphicsHost()->IsHardwareDrawing();
  DDImage* surfaceImage = AsDDImage(image);
  const bool locked = surfaceImage != nullptr && surfaceImage->LockSurface();
  // A widget added while the pass draws is drawn in the same pass: a few
  // rounds, each for what the one before made dirty.
  bool checked = false;
  for (int round = 0; round < 4; ++round) {
    AddDirtyChildren(mRegion, hardware);
    if (hardware && !mRegion.IsEmpty()) mRegion.MakeFull();
    if (mRegion.IsEmpty()) break;
    const std::vector<Rect> paint = mRegion.GetPaintRects();
    mRegion.Clear();
    mWidgets.mDirty = false;
    mDrawnRegion.Add(paint);
    for (const Rect& r : paint) DrawPass(r, true);
    if (mCheckMode) CheckRegion(paint, bounds);
    checked = true;
  }
  // Nothing reported is a claim too: that nothing changed.
  if (mCheckMode && !checked) CheckRegion({}, bounds);
  if (locked) surfaceImage->UnlockSurface();
  // What the recordings point at may be gone by the next pass.
  mReplays.clear();
  return !mDrawnRegion.IsEmpty();
}

Rect Repainter::ImageRect(Widget* child) const {
  const Point offset = mWidgets.GetPictureOffset();
  const Rect drawn = child->GetDrawnRect();
  return Rect(drawn.mX - offset.mX, drawn.mY - offset.mY, drawn.mWidth, drawn.mHeight);
}

// A dirty child is repainted where its draws changed when it reports only
// its changes (wherever they land: the recording covers the whole
// picture); otherwise whole, and everywhere when it draws beyond its own
// rectangle.
void Repainter::AddDirtyChildren(DirtyRegion& region, bool hardware) {
  const bool record = mWidgets.mImage != nullptr && !hardware;
  for (Widget* child : mWidgets.mWidgets) {
    if (!child->mDirty) continue;
    child->mDirty = false;
    if (!child->mVisible || !record) {
      // Not drawn, or not drawn by our software: its next recording starts afresh.
      if (child->mRecorder) child->mRecorder->Forget();
      if (!child->mVisible) continue;
    }
    if (child->mRecorder && record)
      AddDrawChanges(child, region);
    else if (!child->StaysInside())
      region.MakeFull();
    else
      region.Add(ImageRect(child));
  }
}

void Repainter::AddDrawChanges(Widget* child, DirtyRegion& region) {
  Image& image = *mWidgets.mImage;
  DrawRecorder& recorder = *child->mRecorder;
  auto* replay = dynamic_cast<ReplayRecorder*>(&recorder);
  if (replay)
    replay->StartDraws(image);
  else
    recorder.Start(image);
  std::erase(mReplays, child);
  const uint64_t overlaysBefore = mOverlaysQueued;
  Graphics g(&recorder);
  DrawChildren(g, Rect(0, 0, image.GetWidth(), image.GetHeight()), child, false);
  // An overlay it queued is drawn after every screen, where a replay of this
  // one cannot put it: such a recording is not replayed.
  if (replay && replay->IsComplete() && mOverlaysQueued == overlaysBefore) mReplays.push_back(child);
  mChanged.clear();
  if (!recorder.Finish(mChanged)) {
    // All it draws is new, wherever that is.
    if (child->StaysInside())
      region.Add(ImageRect(child));
    else
      region.MakeFull();
    return;
  }
  region.Add(mChanged);
}

// Confined to the clip.
void Repainter::DrawPass(const Rect& clip, bool replay) {
  Graphics g(mWidgets.mImage);
  g.SetBaseClipRect(clip);
  DrawChildren(g, clip, nullptr, replay);
}

const ReplayRecorder* Repainter::ReplayFor(const Widget* child, const Rect& clip) const {
  if (std::find(mReplays.begin(), mReplays.end(), child) == mReplays.end()) return nullptr;
  const auto* replay = dynamic_cast<const ReplayRecorder*>(child->mRecorder.get());
  return replay && replay->CanReplayInto(clip) ? replay : nullptr;
}

void Repainter::DrawChildren(Graphics& g, const Rect& clip, Widget* only, bool replay) {
  ModalFlags flags = mWidgets.InitModalFlags();
  mPassGraphics = &g;
  Graphics screenG(g);
  const Point offset = mWidgets.GetPictureOffset();
  screenG.Translate(-offset.mX, -offset.mY);
  const bool hardware = GetGraphicsHost()->IsHardwareDrawing();
  mWidgets.ForEachScreen([&](Widget* child) {
    if (child == mWidgets.mBaseModalWidget) flags.mIsOver = true;
    if (!child->mVisible || (only != nullptr && child != only)) return;
    if (child->StaysInside() && ImageRect(child).Intersection(clip).IsEmpty()) return;
    if (const ReplayRecorder* recorded = replay ? ReplayFor(child, clip) : nullptr) {
      recorded->ReplayInto(*mWidgets.mImage, clip);
      return;
    }
    Graphics childG(screenG);
    childG.SetFastScaling(!hardware);
    childG.SetSmoothScaling(hardware);
    childG.Translate(child->mX, child->mY);
    child->DrawTree(&flags, &childG);
  });
  FlushDeferredOverlayWidgets(0x7FFFFFFF);
  mOverlays.clear();
  mMinOverlayPriority = 0x7FFFFFFF;
  mPassGraphics = nullptr;
}

void Repainter::ReportCheckFault(const std::string& fault) {
  if (mCheckFault.empty()) mCheckFault = fault;
}

namespace {

// The bits of a channel mask that SurfaceToARGB keeps: all up to 8, the top
// 8 of a wider one. Two pixels agree there exactly when their colours do.
uint32_t KeptBits(uint32_t mask) {
  const int bits = std::popcount(mask);
  return bits <= 8 ? mask : mask & ~(((1u << (bits - 8)) - 1) << std::countr_zero(mask));
}

uint32_t PixelAt(const uint8_t* row, int x, int bytes) {
  if (bytes == 2) {
    uint16_t v;
    std::memcpy(&v, row + x * 2, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, row + x * 4, 4);
  return v;
}

}  // namespace

void Repainter::CheckRegion(const std::vector<Rect>& claimed, const Rect& bounds) {
  ++mCheckedPasses;
  Image* image = mWidgets.mImage;
  auto* picture = AsMemoryImage(image);
  if (!picture || GetGraphicsHost()->IsHardwareDrawing() || !mCheckFault.empty()) return;
  const int w = picture->GetWidth(), h = picture->GetHeight();
  // Redrawn whole over a frame cleared to a colour no screen shows, so that
  // a picture with holes cannot pass the old screen off as its own.
  auto redrawWhole = [&] {
    {
      Graphics clear(image);
      clear.SetColor(Color(255, 0, 255));
      clear.FillRect(bounds);
    }
    DrawPass(bounds, false);
  };
  // The bounding box of the pixels where the partial redraw and the whole
  // one differ in colour.
  PixelBounds differ;
  auto compareWords = [&](const uint32_t* partial) {
    const uint32_t* bits = picture->GetBits();
    if (!bits) return false;
    for (int y = 0; y < h; ++y) {
      const uint32_t* row = bits + static_cast<size_t>(y) * w;
      const uint32_t* part = partial + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x)
        if (((row[x] ^ part[x]) & 0x00FFFFFFu) != 0) differ.Add(x, y);
    }
    return true;
  };
  // A screen held in its surface alone (the pass keeps it locked) is
  // compared there, in its own format: the same colours, without
  // converting the frame twice a pass.
  DDImage* surface = AsDDImage(image);
  auto surfaceOnly = [&]() -> const DDSURFACEDESC* {
    if (!surface || !surface->mSurface || surface->mLockCount == 0 || surface->mBits || surface->mSource ||
        surface->mVideoMemory)
      return nullptr;
    const DDSURFACEDESC& d = surface->mLockedSurfaceDesc;
    const DWORD bits = d.ddpfPixelFormat.dwRGBBitCount;
    return (bits == 16 || bits == 32) && d.lpSurface ? &d : nullptr;
  };
  // Scratch only, filled anew by every check: a frame's worth of memory
  // asked for once, not twice a pass.
  static thread_local std::vector<uint8_t> partialRows;
  DDSURFACEDESC layout{};
  size_t rowBytes = 0;
  if (const DDSURFACEDESC* before = surfaceOnly()) {
    const DDSURFACEDESC& d = *before;
    const int bytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
    const ptrdiff_t pitch = static_cast<ptrdiff_t>(d.lPitch / bytes) * bytes;
    rowBytes = static_cast<size_t>(w) * bytes;
    partialRows.resize(rowBytes * h);
    for (int y = 0; y < h; ++y)
      std::memcpy(partialRows.data() + rowBytes * y, static_cast<const uint8_t*>(d.lpSurface) + pitch * y, rowBytes);
    layout = d;
    layout.lpSurface = partialRows.data();
    layout.lPitch = static_cast<LONG>(rowBytes);
    redrawWhole();
    const DDPIXELFORMAT& f = layout.ddpfPixelFormat;
    const uint32_t keep = KeptBits(f.dwRBitMask) | KeptBits(f.dwGBitMask) | KeptBits(f.dwBBitMask);
    bool compared = false;
    if (const DDSURFACEDESC* after = surfaceOnly()) {
      const DDSURFACEDESC& d = *after;
      const DDPIXELFORMAT& now = d.ddpfPixelFormat;
      if (now.dwRGBBitCount == f.dwRGBBitCount && now.dwRBitMask == f.dwRBitMask && now.dwGBitMask == f.dwGBitMask &&
          now.dwBBitMask == f.dwBBitMask) {
        compared = true;
        const ptrdiff_t pitch = static_cast<ptrdiff_t>(d.lPitch / bytes) * bytes;
        for (int y = 0; y < h; ++y) {
          const uint8_t* row = static_cast<const uint8_t*>(d.lpSurface) + pitch * y;
          const uint8_t* part = partialRows.data() + rowBytes * y;
          if (std::memcmp(row, part, rowBytes) == 0) continue;
          for (int x = 0; x < w; ++x)
            if (((PixelAt(row, x, bytes) ^ PixelAt(part, x, bytes)) & keep) != 0) differ.Add(x, y);
        }
      }
    }
    if (!compared) {
      // The whole redraw left the pixels elsewhere: the partial one is
      // converted as GetBits converts the surface.
      std::vector<uint32_t> partial(static_cast<size_t>(w) * h);
      SurfaceToARGB(layout, w, h, nullptr, partial.data());
      if (!compareWords(partial.data())) return;
    }
  } else {
    const uint32_t* bits = picture->GetBits();
    if (!bits) return;
    const std::vector<uint32_t> partial(bits, bits + static_cast<size_t>(w) * h);
    redrawWhole();
    if (!compareWords(partial.data())) return;
  }
  if (differ.IsEmpty()) return;
  std::string screen = "none";
  for (Widget* child : mWidgets.mWidgets) {
    const Rect area = ImageRect(child);
    if (child->mVisible && area.Contains(differ.mX0, differ.mY0)) screen = typeid(*child).name();
  }
  mCheckFault = "pass " + std::to_string(mCheckedPasses) + ", screen " + screen +
                ": the redraw differs from a whole one over a cleared frame in " + differ.Describe() +
                "; the region reported:";
  for (const Rect& r : claimed)
    mCheckFault += " (" + std::to_string(r.mX) + "," + std::to_string(r.mY) + " " + std::to_string(r.mWidth) + "x" +
                   std::to_string(r.mHeight) + ")";
}

}  // namespace Plix
