/*
 * Compares each slot's tracked state with the one last reported and marks both rectangles where
 * they differ.
 */
#include "framework/widget/DirtyTracker.h"

#include "framework/widget/WidgetContainer.h"

namespace Plix {

void DirtyTracker::Track(size_t slot, const Rect& where, uint64_t look) {
  // Slots skipped by the growth have equal defaults on both sides, so they mark nothing until
  // tracked.
  if (slot >= mSlots.size()) mSlots.resize(slot + 1);
  mSlots[slot].now = where;
  mSlots[slot].nowLook = look;
}

void DirtyTracker::MarkChanges(WidgetContainer& widget) {
  for (Slot& s : mSlots) {
    if (s.now == s.shown && s.nowLook == s.shownLook) continue;
    if (s.shown.mWidth > 0 && s.shown.mHeight > 0) widget.MarkDirtyRect(s.shown);
    if (s.now.mWidth > 0 && s.now.mHeight > 0) widget.MarkDirtyRect(s.now);
    s.shown = s.now;
    s.shownLook = s.nowLook;
  }
}

void DirtyTracker::Settle() {
  for (Slot& s : mSlots) {
    s.shown = s.now;
    s.shownLook = s.nowLook;
  }
}

}  // namespace Plix
