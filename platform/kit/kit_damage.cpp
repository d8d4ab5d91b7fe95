// Damage: the areas drawn, as a few rectangles (kit_damage.h says the rule).
#include "platform/kit/kit_damage.h"

#include <algorithm>

namespace kit {

// Keeps a short list of rectangles covering what was drawn: Add drops an area already held and
// hands others to AddNew, which merges, appends or enlarges. The first count_ slots are live, in
// no meaningful order.
PixelRect Union(const PixelRect& a, const PixelRect& b) {
  return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const PixelRect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)};
  return both.Empty() ? PixelRect{} : both;
}

void Damage::AddNew(const PixelRect& area) {
  PixelRect grown = area;
  // Merging can make the area worth merging with others it was not: look again until none is.
  for (int i = 0; i < count_;) {
    const PixelRect both = Union(areas_[i], grown);
    // Two 10x10 boxes sharing a side make 20x10, 200 <= 100 + 100, and merge; touching only at a
    // corner they make 400 and stay apart.
    if (both.Area() <= areas_[i].Area() + grown.Area()) {
      grown = both;
      // The last area fills the freed slot; count_ falls with each merge, so the restarts end.
      areas_[i] = areas_[--count_];
      i = 0;
    } else {
      ++i;
    }
  }
  if (count_ < kMaxPresentRects) {
    areas_[count_++] = grown;
    return;
  }
  int best = 0;
  long long least = -1;
  for (int i = 0; i < count_; ++i) {
    const long long growth = Union(areas_[i], grown).Area() - areas_[i].Area();
    if (least < 0 || growth < least) {
      least = growth;
      best = i;
    }
  }
  // The enlarged area is not merged again, so it may overlap others.
  areas_[best] = Union(areas_[best], grown);
}

bool Damage::Overlaps(const Damage& other) const {
  for (int i = 0; i < count_; ++i) {
    for (int j = 0; j < other.count_; ++j) {
      if (!Intersection(areas_[i], other.areas_[j]).Empty()) return true;
    }
  }
  return false;
}

void Damage::Clip(int width, int height) {
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    const PixelRect& a = areas_[i];
    const PixelRect clipped{a.left, a.top, std::min(a.right, width), std::min(a.bottom, height)};
    // kept never passes i, so no unread area is overwritten.
    if (!clipped.Empty()) areas_[kept++] = clipped;
  }
  count_ = kept;
}

void Damage::All(int width, int height) {
  count_ = 0;
  // An empty size leaves no areas.
  Add(PixelRect{0, 0, width, height});
}

}  // namespace kit
