// A target's rows and their stride: resizing in the storage the target has, and taking another
// target's picture.
//
// Rule: the rows stay in the storage the target already has, a stride apart with room to widen.
// A window resized back and forth (a corner drag) then allocates once, for its largest size,
// writes only what is new, and moves its rows only when the stride changes, which a widening
// within the room it has does not do. A size that needs less than a quarter of large storage (a
// maximized window restored) takes storage of its own and gives the large one back
// (kit_pixel_buffer.h). No allocation is larger than the largest canvas, and a size that cannot
// be had leaves the target as it was.
#include <algorithm>
#include <cstring>

#include "platform/kit/kit_target.h"

namespace kit {

namespace {

// Whether a target may be new_width x new_height. The product is taken in 64 bits: in a 32-bit
// size_t, 65537 x 65537 pixels would wrap around to a small count.
bool WithinLimits(int new_width, int new_height) {
  return new_width >= 0 && new_height >= 0 && new_width <= KIT_MAX_SIDE && new_height <= KIT_MAX_SIDE &&
         static_cast<int64_t>(new_width) * new_height <= KIT_MAX_PIXELS;
}

// The stride for a target resized to new_width x new_height from rows `stride` apart. The stride
// stays while the width fits in it. A first size gets none to spare (an image is mostly sized
// once); a wider one gets half as much again as the old stride, so that a corner drag that
// widens the window a few pixels a step moves the rows now and then rather than at every step.
// Room is given only while stride x height stays within the limits; past them the rows are
// packed to the width.
int StrideFor(int new_width, int new_height, int stride) {
  if (new_width <= stride && WithinLimits(stride, new_height)) return stride;
  if (stride == 0) return new_width;
  const int roomy = static_cast<int>(std::min<int64_t>(int64_t{stride} + stride / 2, KIT_MAX_SIDE));
  return roomy > new_width && WithinLimits(roomy, new_height) ? roomy : new_width;
}

}  // namespace

// Takes a size that needs less than a quarter of the storage into storage of its own, with the
// rows packed: the large storage goes back. The picture is kept at the top-left; new area takes
// `background`. False, with nothing changed, when the new storage cannot be had.
bool Target::Repack(int new_width, int new_height, uint32_t background) {
  PixelBuffer fresh;
  if (!FreshRoom(&fresh, static_cast<size_t>(new_width) * new_height)) return false;
  const int keep_w = std::min(width, new_width);
  const int keep_h = std::min(height, new_height);
  for (int y = 0; y < keep_h; ++y) {
    std::memcpy(fresh.data() + static_cast<size_t>(y) * new_width, pixels_.data() + static_cast<size_t>(y) * stride,
                keep_w * sizeof(uint32_t));
  }
  const Surface s = WholeSurface(fresh.data(), new_width, new_height, new_width);
  if (new_width > keep_w && keep_h > 0) FillRect(s, keep_w, 0, new_width - 1, keep_h - 1, background);
  if (new_height > keep_h) FillRect(s, 0, keep_h, new_width - 1, new_height - 1, background);
  pixels_.swap(fresh);
  width = new_width;
  height = new_height;
  stride = new_width;
  fill.Forget();
  return true;
}

bool Target::Resize(int new_width, int new_height) {
  if (!WithinLimits(new_width, new_height)) return false;
  if (new_width == width && new_height == height) return true;
  const uint32_t background = PixelOf(state.background_color);
  // Rows packed to the new width would use less than a quarter of the storage: it goes back (and
  // when the smaller storage cannot be had, the large one serves on).
  if (GiveBack(pixels_.capacity(), static_cast<size_t>(new_width) * new_height) &&
      Repack(new_width, new_height, background)) {
    return true;
  }
  const int new_stride = StrideFor(new_width, new_height, stride);
  const size_t old_count = pixels_.size();
  const size_t new_count = static_cast<size_t>(new_stride) * new_height;
  const int keep_w = std::min(width, new_width);
  const int keep_h = std::min(height, new_height);
  if (new_count > old_count) {
    // The storage grows as the standard vector grows it, to twice the pixels held when that is
    // more.
    if (!MakeRoom(&pixels_, new_count, 2 * old_count)) return false;
    pixels_.resize(new_count);  // within the room made: allocates nothing, cannot throw
  }
  uint32_t* p = pixels_.data();
  if (new_stride > stride) {
    for (int y = keep_h - 1; y > 0; --y) {
      std::memmove(p + static_cast<size_t>(y) * new_stride, p + static_cast<size_t>(y) * stride,
                   keep_w * sizeof(uint32_t));
    }
  } else if (new_stride < stride) {
    for (int y = 1; y < keep_h; ++y) {
      std::memmove(p + static_cast<size_t>(y) * new_stride, p + static_cast<size_t>(y) * stride,
                   keep_w * sizeof(uint32_t));
    }
  }
  const Surface s = WholeSurface(p, new_width, new_height, new_stride);
  if (new_width > keep_w && keep_h > 0) FillRect(s, keep_w, 0, new_width - 1, keep_h - 1, background);
  if (new_height > keep_h) FillRect(s, 0, keep_h, new_width - 1, new_height - 1, background);
  if (new_count < old_count) pixels_.resize(new_count);
  width = new_width;
  height = new_height;
  stride = new_stride;
  fill.Forget();  // rows may have moved, and a fill's clipped area depends on the size
  return true;
}

bool Target::TakePicture(const Target& from) {
  if (from.pixels_.size() > pixels_.capacity()) {
    PixelBuffer fresh;
    try {
      fresh = from.pixels_;
    } catch (const std::bad_alloc&) {
      return false;
    }
    pixels_.swap(fresh);
  } else {
    pixels_.assign(from.pixels_.begin(), from.pixels_.end());
  }
  width = from.width;
  height = from.height;
  stride = from.stride;
  fill.Forget();
  return true;
}

void Target::Clear() {
  width = height = stride = 0;
  pixels_.clear();
  fill.Forget();
}

void Target::Free() {
  Clear();
  PixelBuffer().swap(pixels_);
}

}  // namespace kit
