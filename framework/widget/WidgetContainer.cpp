/*
 * Links children by z-order, lets dirty marks climb and sends the update and draw passes down the
 * tree. A mark goes up through mParent, and only at the root does it spread to overlapping
 * siblings, further for a translucent child than for an opaque one. The passes share one
 * ModalFlags, which a node modifies for its subtree and then restores, apart from mIsOver. They
 * walk the list with ForEachChild, so entries must be erased through UnlinkChild, or a running
 * walk would keep a dead iterator.
 */
#include "framework/widget/WidgetContainer.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/widget/Repainter.h"
#include "framework/widget/Widget.h"
#include "framework/widget/WidgetManager.h"

namespace Plix {

WidgetContainer::~WidgetContainer() {
  // Children outlive a container only by mistake; at least they do not keep
  // pointing at it.
  for (Widget* child : mWidgets) child->mParent = nullptr;
}

Rect WidgetContainer::GetRect() { return Rect(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Intersects(WidgetContainer* other) {
  return !GetRect().Intersection(other->GetRect()).IsEmpty();
}

WidgetContainer::WidgetList::iterator WidgetContainer::Find(Widget* widget) {
  return std::find(mWidgets.begin(), mWidgets.end(), widget);
}

void WidgetContainer::UnlinkChild(WidgetList::iterator it) {
  for (ChildWalk* walk = mWalks; walk != nullptr; walk = walk->mNext) {
    if (walk->mPos == it) {
      ++walk->mPos;
      // The walk already stands on the next child; this tells ForEachChild not to step again,
      // which would skip one.
      walk->mModified = true;
    }
  }
  mWidgets.erase(it);
}

// Walks forward from the start to the first child of at least the widget's
// z-order. Before it when that is the first child or of equal z-order;
// otherwise after the nearest child at or below the widget's z-order, so
// that among equals the widget goes in front.
void WidgetContainer::InsertByZOrder(Widget* widget, WidgetList::iterator start) {
  // With z-orders 0, 0, 5, a new 0 started at the end steps back over the 5 and lands after the
  // second 0; started at the beginning it goes before the first 0.
  auto it = start;
  while (it != mWidgets.end() && (*it)->mZOrder < widget->mZOrder) ++it;
  if (it != mWidgets.end() && (it == mWidgets.begin() || (*it)->mZOrder == widget->mZOrder)) {
    mWidgets.insert(it, widget);
    return;
  }
  while (it != mWidgets.begin()) {
    --it;
    if ((*it)->mZOrder <= widget->mZOrder) {
      mWidgets.insert(std::next(it), widget);
      return;
    }
  }
  mWidgets.push_front(widget);
}

void WidgetContainer::AddWidget(Widget* widget) {
  if (widget == nullptr || HasWidget(widget)) return;
  // One widget in two lists would corrupt both.
  if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
  InsertByZOrder(widget, mWidgets.end());
  widget->mWidgetManager = mWidgetManager;
  // Set before the marking below, which climbs through mParent and would otherwise stop at the
  // widget itself.
  widget->mParent = this;
  // What it drew before it left is no longer on the screen.
  if (widget->mRecorder) widget->mRecorder->Forget();
  // In a tree without a manager the widget is only linked; OnAddedToManager fills in its manager
  // pointer when this container joins one.
  if (mWidgetManager != nullptr) {
    mWidgetManager->EndClick();
    widget->OnAddedToManager(mWidgetManager);
    widget->MarkDirtyWithOverlaps();
    mWidgetManager->RehupMouse();
  }
  MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget) {
  if (!HasWidget(widget)) return;
  if (widget->mWidgetManager != nullptr) widget->mWidgetManager->EndClick();
  widget->RemovedFromTree();
  widget->mParent = nullptr;
  // Leaving may have changed the list; find the widget again.
  auto it = Find(widget);
  if (it != mWidgets.end()) UnlinkChild(it);
}

bool WidgetContainer::HasWidget(Widget* widget) { return Find(widget) != mWidgets.end(); }

void WidgetContainer::RemoveAllWidgets(bool deleteWidgets, bool recursive) {
  // Takes the front child each time instead of iterating, since a removal can change the list.
  // With both flags set, a child's own children are removed and deleted before the child is.
  while (!mWidgets.empty()) {
    Widget* child = mWidgets.front();
    RemoveWidget(child);
    if (recursive) child->RemoveAllWidgets(deleteWidgets, recursive);
    if (deleteWidgets) delete child;
  }
}

namespace {

// 0 neither found, 1 a first, 2 b first.
int FindFirst(WidgetContainer* node, Widget* a, Widget* b) {
  for (Widget* child : node->mWidgets) {
    if (child == a) return 1;
    if (child == b) return 2;
    int found = FindFirst(child, a, b);
    if (found != 0) return found;
  }
  return 0;
}

}  // namespace

bool WidgetContainer::IsBehind(Widget* a, Widget* b) { return FindFirst(this, a, b) == 1; }

void WidgetContainer::MarkAllDirty() {
  MarkDirty();
  ForEachChild([](Widget* child) {
    // Marked first, so that the child's own MarkDirty returns at once in MarkChildAreaDirty
    // instead of spreading over its siblings again.
    child->mDirty = true;
    child->MarkAllDirty();
  });
}

void WidgetContainer::BringToFront(Widget* child) {
  auto it = Find(child);
  if (it == mWidgets.end()) return;
  UnlinkChild(it);
  InsertByZOrder(child, mWidgets.end());
  child->OnOrderChanged();
}

void WidgetContainer::SendToBack(Widget* child) {
  auto it = Find(child);
  if (it == mWidgets.end()) return;
  UnlinkChild(it);
  InsertByZOrder(child, mWidgets.begin());
  child->OnOrderChanged();
}

void WidgetContainer::PlaceBehind(Widget* child, Widget* reference) {
  auto it = Find(child);
  if (it == mWidgets.end()) return;
  UnlinkChild(it);
  // Looked up after the child is unlinked, so a reference that is the child itself, or is not in
  // the list, gives end() and the child goes in front of its equals.
  InsertByZOrder(child, Find(reference));
  child->OnOrderChanged();
}

void WidgetContainer::PlaceInFront(Widget* child, Widget* reference) {
  auto it = Find(child);
  if (it == mWidgets.end()) return;
  UnlinkChild(it);
  auto ref = Find(reference);
  InsertByZOrder(child, ref == mWidgets.end() ? ref : std::next(ref));
  child->OnOrderChanged();
}

Point WidgetContainer::GetAbsolutePosition() {
  if (mParent == nullptr) return Point(mX, mY);
  Point parent = mParent->GetAbsolutePosition();
  return Point(mX + parent.mX, mY + parent.mY);
}

// Overlap rules run only among the root's children: below the root a dirty
// mark only has to reach the top-level ancestor, which is redrawn whole.
void WidgetContainer::MarkChildAreaDirty(Widget* child) {
  // Also ends the recursion: two overlapping translucent children would otherwise mark each other
  // forever.
  if (child->mDirty) return;
  MarkDirty();
  child->mDirty = true;
  if (mParent != nullptr) return;
  // Its changes are repainted with every widget over them.
  if (child->mRecorder) return;
  if (child->mTranslucent) {
    MarkChildAreaDirtyFull(child);
    return;
  }
  auto it = Find(child);
  if (it == mWidgets.end()) return;
  // An opaque child hides what is behind it, so only the visible widgets in front that overlap it
  // are marked too.
  for (++it; it != mWidgets.end(); ++it) {
    Widget* w = *it;
    if (w->mVisible && w->Intersects(child)) MarkChildAreaDirty(w);
  }
}

void WidgetContainer::MarkDirtyRect(const Rect& r) {
  // Shifts into the parent's coordinates at each level: 3, 4 in a node at 10, 20 becomes 13, 24.
  // Without a parent this does nothing.
  if (mParent != nullptr) mParent->MarkDirtyRect(Rect(r.mX + mX, r.mY + mY, r.mWidth, r.mHeight));
}

void WidgetContainer::MarkDirty() {
  if (mParent != nullptr)
    mParent->MarkChildAreaDirty(static_cast<Widget*>(this));
  else
    mDirty = true;
}

void WidgetContainer::MarkChildAreaDirtyFull(Widget* child) {
  MarkDirtyWithOverlaps();
  child->mDirty = true;
  if (mParent != nullptr) return;
  // Where it stands now, before it moves, hides or leaves: what is behind
  // may repaint only what changed in it.
  constexpr int32_t kFar = 1 << 28;
  // For a child that may draw outside its rectangle the square runs from -2^28 to 2^28; its side
  // of 2^29 still fits in int32_t.
  MarkDirtyRect(child->StaysInside() ? child->GetDrawnRect() : Rect(-kFar, -kFar, 2 * kFar, 2 * kFar));
  auto pos = Find(child);
  if (pos == mWidgets.end()) return;

  // Behind it: an opaque widget that covers the visible part of the child
  // hides everything further back.
  auto it = pos;
  while (it != mWidgets.begin()) {
    --it;
    Widget* w = *it;
    if (!w->mVisible) continue;
    if (!w->mTranslucent && !w->mHasTransparentParts) {
      // Only the part inside the container counts. In an 800 by 600 container, a 200 by 200 child
      // at 700, 500 leaves 700, 500 to 799, 599, and the search stops at an opaque widget that
      // contains these two corners.
      Rect area = Rect(0, 0, mWidth, mHeight).Intersection(child->GetRect());
      if (w->Contains(area.mX, area.mY) && w->Contains(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1)) {
        w->MarkDirty();
        break;
      }
    }
    if (w->Intersects(child)) MarkChildAreaDirty(w);
  }

  for (it = pos; it != mWidgets.end(); ++it) {
    Widget* w = *it;
    if (w->mVisible && w->Intersects(child)) MarkChildAreaDirty(w);
  }
}

void WidgetContainer::MarkDirtyWithOverlaps() {
  if (mParent != nullptr)
    mParent->MarkChildAreaDirtyFull(static_cast<Widget*>(this));
  else
    mDirty = true;
}

void WidgetContainer::OnAddedToManager(WidgetManager* manager) {
  ForEachChild([&](Widget* child) {
    child->mWidgetManager = manager;
    child->OnAddedToManager(manager);
    MarkDirty();
  });
}

void WidgetContainer::OnRemovedFromManager(WidgetManager* manager) {
  ForEachChild([&](Widget* child) {
    manager->DisableWidget(child);
    child->OnRemovedFromManager(manager);
    // Cleared last, because the two calls before it run while the child still has its manager.
    child->mWidgetManager = nullptr;
  });
  if (manager->mPopupCommandWidget == this) manager->mPopupCommandWidget = nullptr;
}

void WidgetContainer::Update() { ++mUpdateCnt; }

void WidgetContainer::UpdateTree(ModalFlags* modalFlags) {
  // Both flag words are put back at the end, but mIsOver is not: once the modal base is met,
  // everything walked later uses the over flags.
  ModalFlags saved = *modalFlags;
  // Changes add up down the tree: 0x05 with 0x02 added and 0x04 removed gives 0x03, which the
  // children then start from.
  modalFlags->mOverFlags = mWidgetFlagsMod.Apply(modalFlags->mOverFlags);
  modalFlags->mUnderFlags = mWidgetFlagsMod.Apply(modalFlags->mUnderFlags);
  int32_t flags = modalFlags->GetFlags();
  if (flags & FlagMarkDirtyEachUpdate) MarkDirty();

  WidgetManager* manager = mWidgetManager;
  if (manager != nullptr) {
    // At most once per manager tick, however often the node is visited.
    if ((flags & FlagUpdate) && mLastWMUpdateCount != manager->mUpdateCnt) {
      // Stored before Update runs, so a nested pass started from inside it in the same tick does
      // not update this node twice.
      mLastWMUpdateCount = manager->mUpdateCnt;
      Update();
    }
    ForEachChild([&](Widget* child) {
      // Set before the child is visited, so the modal base itself already uses the over flags.
      if (child == manager->mBaseModalWidget) modalFlags->mIsOver = true;
      child->UpdateTree(modalFlags);
    });
  }
  modalFlags->mOverFlags = saved.mOverFlags;
  modalFlags->mUnderFlags = saved.mUnderFlags;
}

void WidgetContainer::UpdateSmoothTree(ModalFlags* modalFlags, double fraction) {
  ModalFlags saved = *modalFlags;
  modalFlags->mOverFlags = mWidgetFlagsMod.Apply(modalFlags->mOverFlags);
  modalFlags->mUnderFlags = mWidgetFlagsMod.Apply(modalFlags->mUnderFlags);
  int32_t flags = modalFlags->GetFlags();

  WidgetManager* manager = mWidgetManager;
  if (manager != nullptr) {
    if (flags & FlagUpdate) UpdateSmooth(fraction);
    ForEachChild([&](Widget* child) {
      if (child == manager->mBaseModalWidget) modalFlags->mIsOver = true;
      child->UpdateSmoothTree(modalFlags, fraction);
    });
  }
  modalFlags->mOverFlags = saved.mOverFlags;
  modalFlags->mUnderFlags = saved.mUnderFlags;
}

void WidgetContainer::DrawTree(ModalFlags* modalFlags, Graphics* g) {
  WidgetManager* manager = mWidgetManager;
  if (manager != nullptr && mPriority > manager->GetRepainter().GetMinOverlayPriority())
    manager->GetRepainter().FlushDeferredOverlayWidgets(mPriority);

  ModalFlags saved = *modalFlags;
  modalFlags->mOverFlags = mWidgetFlagsMod.Apply(modalFlags->mOverFlags);
  modalFlags->mUnderFlags = mWidgetFlagsMod.Apply(modalFlags->mUnderFlags);
  int32_t flags = modalFlags->GetFlags();
  if (mClip && (flags & FlagClip)) g->ClipRect(0, 0, mWidth, mHeight);

  if (mWidgets.empty()) {
    if (flags & FlagDraw) Draw(g);
  } else {
    if (flags & FlagDraw) {
      // Keeps changes that Draw makes to the graphics state out of the copies made for the
      // children.
      g->PushState();
      Draw(g);
      g->PopState();
    }
    ForEachChild([&](Widget* child) {
      if (!child->mVisible) return;
      if (manager != nullptr && child == manager->mBaseModalWidget) modalFlags->mIsOver = true;
      // A copy for each child, so its translation and clip do not carry over to the next.
      Graphics childG(*g);
      childG.Translate(child->mX, child->mY);
      child->DrawTree(modalFlags, &childG);
      child->mDirty = false;
    });
  }
  modalFlags->mOverFlags = saved.mOverFlags;
  modalFlags->mUnderFlags = saved.mUnderFlags;
}

void WidgetContainer::NotifySysColorChangedTree() {
  OnSysColorChanged();
  ForEachChild([](Widget* child) { child->NotifySysColorChangedTree(); });
}

}  // namespace Plix
