// Damage: the areas of a target drawn since some moment, kept as a few rectangles that cover them
// all. Internal to platform/kit.
//
// The canvas keeps the areas drawn since the last flush: only there can the canvas differ from the
// frame last flushed, so a flush compares and presents those alone. A held fill keeps the areas
// drawn over it since it was drawn (kit_held_fill.h).
//
// Contract: every pixel added lies in some area held (areas may overlap, and may cover more than
// was added, never less). An area is merged with one already held when their box is no larger
// than the two together (they overlap or adjoin along a side), and kept apart otherwise, so that
// the four sides of a border are not taken for all that lies inside it; when all slots are taken
// the new area joins the one it enlarges least. Fixed storage: adding allocates nothing.
#pragma once

#include "platform/kit/kit_host.h"

namespace kit {

class Damage {
 public:
  void Add(const PixelRect& area) {
    if (area.Empty()) return;
    // Most calls redraw what an earlier one drew: an area held already adds nothing. Inline, as
    // every drawing call asks.
    for (int i = 0; i < count_; ++i) {
      const PixelRect& held = areas_[i];
      if (held.left <= area.left && held.top <= area.top && area.right <= held.right && area.bottom <= held.bottom) {
        return;
      }
    }
    AddNew(area);
  }
  void All(int width, int height);   // the whole canvas (a new window)
  void Clip(int width, int height);  // the canvas became width x height: what lies beyond goes
  void Clear() { count_ = 0; }
  bool Any() const { return count_ != 0; }
  bool Overlaps(const Damage& other) const;  // some pixel lies in an area of both
  int Count() const { return count_; }
  const PixelRect& operator[](int i) const { return areas_[i]; }

 private:
  void AddNew(const PixelRect& area);  // one that no held area contains
  PixelRect areas_[kMaxPresentRects];
  int count_ = 0;
};

// The box of both.
PixelRect Union(const PixelRect& a, const PixelRect& b);
// What both cover; empty when they do not meet.
PixelRect Intersection(const PixelRect& a, const PixelRect& b);

}  // namespace kit
