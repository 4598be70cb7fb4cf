#pragma once
// The draw passes of a widget manager. What changed since the last pass
// (rectangles reported, screens marked dirty, and where the draws of a
// screen that reports only its changes differ from its last recording)
// gathers in a DirtyRegion; a pass repaints each rectangle of its paint list
// into the manager's picture with every screen over it, back to front, then
// the overlays the screens queued. A screen whose draws were recorded in the
// pass has them replayed into each rectangle, so that its Draw runs once a
// frame. The check mode follows every pass with a whole redraw (the screens'
// own Draw) and keeps the first place where the two differ. The tests' demo
// replays and the random sweep turn it on; the program's own replay (-play)
// goes without it, as it draws every checked pass twice.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/platform/Rect.h"
#include "framework/widget/DirtyRegion.h"

namespace Plix {

class Graphics;
class ReplayRecorder;
class Widget;
class WidgetManager;

class Repainter {
public:
  explicit Repainter(WidgetManager& widgets) : mWidgets(widgets) {}
  Repainter(const Repainter&) = delete;
  Repainter& operator=(const Repainter&) = delete;

  // Part of the screen changed (in widget space).
  void MarkDirtyRect(const Rect& r);
  // The screens that report only their changes are repainted whole next.
  void ForgetRecordings();
  // Redraws the dirty direct children of the manager, each with its whole
  // subtree, into its picture; true when anything was drawn.
  bool DrawDirtyWidgets();
  // What the last pass repainted, in the picture's coordinates: what to
  // present.
  const DirtyRegion& GetDrawnRegion() const { return mDrawnRegion; }

  // A widget's DrawOverlayAtPriority runs after the tree (asked from Draw).
  void AddDeferredOverlay(Widget* widget, int priority);
  // Draws the queued overlays in rising priority, stopping before the limit.
  void FlushDeferredOverlayWidgets(int maxPriority);
  // A widget that left the tree: no overlay of it is drawn, no recording of
  // it replayed.
  void ForgetWidget(const Widget* widget);
  bool HasQueuedOverlays() const { return !mOverlays.empty(); }
  // The lowest priority still queued; 0x7FFFFFFF for none.
  int32_t GetMinOverlayPriority() const { return mMinOverlayPriority; }
  // The graphics of the pass in progress; null outside a pass.
  Graphics* GetPassGraphics() const { return mPassGraphics; }

  // The check of the redraws: every pass, and every call that found nothing
  // to draw, is followed by a whole redraw of the screen over a cleared
  // frame, and any pixel where the two differ is a fault (the first one is
  // kept, with the pass, the screen and the region). The screen is left as
  // the whole redraw drew it; the drawn region stays what the pass drew, so
  // that the present is the one a run without the check makes.
  void SetCheckMode(bool on) { mCheckMode = on; }
  bool InCheckMode() const { return mCheckMode; }
  int32_t GetCheckedPasses() const { return mCheckedPasses; }
  // The first fault found; empty while there is none.
  const std::string& GetCheckFault() const { return mCheckFault; }
  // A fault found outside the passes (in what the window shows); only the
  // first one is kept.
  void ReportCheckFault(const std::string& fault);
  void ClearCheckFault() { mCheckFault.clear(); }

private:
  struct Overlay {
    Widget* mWidget = nullptr;
    int32_t mPriority = 0;
  };

  // replay: the screens recorded in this pass replay their draws instead
  // of drawing (never in the check's whole redraw).
  void DrawPass(const Rect& clip, bool replay);
  // Every visible child over the clip (or only the one given), back to
  // front, then the overlays they queued.
  void DrawChildren(Graphics& g, const Rect& clip, Widget* only, bool replay);
  // The child's recording of this pass, when it can be replayed into the clip.
  const ReplayRecorder* ReplayFor(const Widget* child, const Rect& clip) const;
  void AddDirtyChildren(DirtyRegion& region, bool hardware);
  // Records the child's draws and adds where they changed.
  void AddDrawChanges(Widget* child, DirtyRegion& region);
  // Where a child draws (its GetDrawnRect) in the picture's coordinates.
  Rect ImageRect(Widget* child) const;
  // claimed: the rectangles the pass repainted.
  void CheckRegion(const std::vector<Rect>& claimed, const Rect& bounds);

  WidgetManager& mWidgets;
  Graphics* mPassGraphics = nullptr;
  std::vector<Overlay> mOverlays;
  int32_t mMinOverlayPriority = 0x7FFFFFFF;
  uint64_t mOverlaysQueued = 0;  // ever: a recording that queued one is not replayed
  // The screens recorded in this pass whose recordings hold all they drew.
  std::vector<const Widget*> mReplays;
  DirtyRegion mRegion;       // reported since the last pass
  DirtyRegion mDrawnRegion;  // repainted by the last pass
  // A recording's changes, kept from pass to pass so that a frame allocates none.
  std::vector<Rect> mChanged;
  bool mCheckMode = false;
  int32_t mCheckedPasses = 0;
  std::string mCheckFault;
};

}  // namespace Plix
