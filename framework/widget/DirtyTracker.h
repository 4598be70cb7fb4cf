#pragma once
// What a screen that moves only a few things reports each update: every
// moving or changing thing is a slot with the rectangle it is drawn in and
// a key of how it looks. A slot that moved or changed since the last report
// has its old and its new rectangle marked on the widget; the rest of the
// screen is not drawn again.
#include <cstdint>
#include <vector>

#include "framework/graphics/Rect.h"

namespace Plix {

class WidgetContainer;

class DirtyTracker {
public:
  // The slot as it would be drawn now; an empty rectangle for nothing.
  void Track(size_t slot, const Rect& where, uint64_t look);
  // Marks what changed since the last call on the widget (in its own
  // coordinates) and takes what is tracked now as shown.
  void MarkChanges(WidgetContainer& widget);
  // The whole widget was marked: what is tracked now is what is shown.
  void Settle();

private:
  struct Slot {
    Rect shown, now;
    uint64_t shownLook = 0, nowLook = 0;
  };
  std::vector<Slot> mSlots;
};

}  // namespace Plix
