#include "framework/widget/Repainter.h"

#include <algorithm>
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

void Repainter::CheckRegion(const std::vector<Rect>& claimed, const Rect& bounds) {
  ++mCheckedPasses;
  Image* image = mWidgets.mImage;
  auto* picture = AsMemoryImage(image);
  const uint32_t* bits = picture && !GetGraphicsHost()->IsHardwareDrawing() ? picture->GetBits() : nullptr;
  if (!bits || !mCheckFault.empty()) return;
  const int w = picture->GetWidth(), h = picture->GetHeight();
  const std::vector<uint32_t> partial(bits, bits + static_cast<size_t>(w) * h);
  // Redrawn whole over a frame cleared to a colour no screen shows, so that
  // a picture with holes cannot pass the old screen off as its own.
  {
    Graphics clear(image);
    clear.SetColor(Color(255, 0, 255));
    clear.FillRect(bounds);
  }
  DrawPass(bounds, false);
  bits = picture->GetBits();
  // The bounding box of the pixels where the partial redraw and the whole
  // one differ.
  PixelBounds differ;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = bits + static_cast<size_t>(y) * w;
    const uint32_t* part = partial.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x)
      if (((row[x] ^ part[x]) & 0x00FFFFFFu) != 0) differ.Add(x, y);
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
