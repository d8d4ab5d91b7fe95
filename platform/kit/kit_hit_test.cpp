// What the window answers the system about its frame: the hit test and the maximized rectangle.
#include "platform/kit/kit_hit_test.h"

#include <algorithm>
#include <atomic>

#include "platform/kit/kit_parts.h"

namespace kit {

namespace {

// KitSetSizingFrame's lengths; any thread sets them, the window thread reads them.
std::atomic<int32_t> sizing_band{0};
std::atomic<int32_t> sizing_corner{0};

int32_t Held(int length) { return std::clamp(length, 0, KIT_MAX_SIDE); }

// The code of the sizing band at (x, y), 0 outside it.
int32_t SizingHitAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  const int64_t band = sizing_band.load(), corner = std::max<int64_t>(sizing_corner.load(), band);
  if (band <= 0) return 0;
  const bool left = x < band, right = x >= int64_t{width} - band;
  const bool top = y < band, bottom = y >= int64_t{height} - band;
  if (!left && !right && !top && !bottom) return 0;
  // Within `corner` of a corner along an edge, the corner's code.
  const bool near_left = x < corner, near_right = x >= int64_t{width} - corner;
  const bool near_top = y < corner, near_bottom = y >= int64_t{height} - corner;
  if ((top && near_left) || (left && near_top)) return kHitTopLeft;
  if ((top && near_right) || (right && near_top)) return kHitTopRight;
  if ((bottom && near_left) || (left && near_bottom)) return kHitBottomLeft;
  if ((bottom && near_right) || (right && near_bottom)) return kHitBottomRight;
  if (left) return kHitLeft;
  if (right) return kHitRight;
  return top ? kHitTop : kHitBottom;
}

}  // namespace

void ForgetSizingFrame() {
  sizing_band = 0;
  sizing_corner = 0;
}

int32_t HitAt(int32_t x, int32_t y, int32_t width, int32_t height, bool sizable) {
  if (sizable) {
    if (const int32_t edge = SizingHitAt(x, y, width, height)) return edge;
  }
  const int32_t part = PartHitAt(x, y);
  return part != KIT_HIT_CLIENT ? part : kHitClient;
}

PixelRect MaximizedRect(const PixelRect& monitor, const PixelRect& work, unsigned autohide_edges) {
  PixelRect r = work;
  if ((autohide_edges & kEdgeLeft) && r.left <= monitor.left) r.left = monitor.left + 1;
  if ((autohide_edges & kEdgeTop) && r.top <= monitor.top) r.top = monitor.top + 1;
  if ((autohide_edges & kEdgeRight) && r.right >= monitor.right) r.right = monitor.right - 1;
  if ((autohide_edges & kEdgeBottom) && r.bottom >= monitor.bottom) r.bottom = monitor.bottom - 1;
  return r;
}

}  // namespace kit

void KitSetSizingFrame(int band, int corner) {
  kit::sizing_corner = kit::Held(corner);
  kit::sizing_band = kit::Held(band);
}
