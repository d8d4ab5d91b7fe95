// The kit's targets: images as values, the current target and each target's drawing state.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"

namespace kit {

// The kit's state is built during static initialisation, with its clean-up registered for
// process exit: the kit is usable from the program's first call on.
namespace {
const bool kit_ready = (Core(), std::atexit(CloseAtExit), true);
}  // namespace

CoreState& Core() {
  static CoreState* const core = new CoreState;
  return *core;
}

namespace {

// Whether a target may be new_width x new_height. The product is taken in 64 bits: in a 32-bit
// size_t, 65537 x 65537 pixels would wrap around to a small count.
bool WithinLimits(int new_width, int new_height) {
  return new_width >= 0 && new_height >= 0 && new_width <= KIT_MAX_SIDE && new_height <= KIT_MAX_SIDE &&
         static_cast<int64_t>(new_width) * new_height <= KIT_MAX_PIXELS;
}

// Makes room for `count` pixels without touching the ones there. The storage grows as the
// standard vector grows it (to twice the pixels held, when that is more), but never past the
// largest canvas; when that much cannot be had, exactly `count` is tried. Returns false, with the
// storage as it was, when not even that can be had.
bool MakeRoom(PixelBuffer* pixels, size_t count) {
  if (count <= pixels->capacity()) return true;
  const size_t grown = std::min(std::max(count, 2 * pixels->size()), static_cast<size_t>(KIT_MAX_PIXELS));
  try {
    pixels->reserve(grown);
    return true;
  } catch (const std::bad_alloc&) {
  }
  try {
    pixels->reserve(count);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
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

// Gives `to` the size and pixels of `from`; it keeps its drawing state. When the memory for the
// pixels cannot be had, `to` stays as it was and false is returned.
bool CopyPicture(const Target& from, Target* to) {
  if (from.pixels.size() > to->pixels.capacity()) {
    PixelBuffer fresh;
    try {
      fresh = from.pixels;
    } catch (const std::bad_alloc&) {
      return false;
    }
    to->pixels.swap(fresh);
  } else {
    to->pixels.assign(from.pixels.begin(), from.pixels.end());
  }
  to->width = from.width;
  to->height = from.height;
  to->stride = from.stride;
  to->ForgetFill();
  return true;
}

}  // namespace

bool Target::Resize(int new_width, int new_height) {
  if (!WithinLimits(new_width, new_height)) return false;
  if (new_width == width && new_height == height) return true;
  const uint32_t fill = PixelOf(state.background_color);
  const int new_stride = StrideFor(new_width, new_height, stride);
  const size_t old_count = pixels.size();
  const size_t new_count = static_cast<size_t>(new_stride) * new_height;
  const int keep_w = std::min(width, new_width);
  const int keep_h = std::min(height, new_height);
  // The rows stay in the storage the target already has: a window that is resized back and
  // forth (a corner drag, maximize and restore) then allocates once, for its largest size, and
  // writes only what is new, and what moves when the stride changes.
  if (new_count > old_count) {
    if (!MakeRoom(&pixels, new_count)) return false;
    pixels.resize(new_count);  // within the room made: allocates nothing, cannot throw
  }
  uint32_t* p = pixels.data();
  if (new_stride > stride) {
    for (int y = keep_h - 1; y > 0; --y) {
      std::memmove(p + static_cast<size_t>(y) * new_stride, p + static_cast<size_t>(y) * stride, keep_w * sizeof(uint32_t));
    }
  } else if (new_stride < stride) {
    for (int y = 1; y < keep_h; ++y) {
      std::memmove(p + static_cast<size_t>(y) * new_stride, p + static_cast<size_t>(y) * stride, keep_w * sizeof(uint32_t));
    }
  }
  const kit::Surface s = WholeSurface(p, new_width, new_height, new_stride);
  if (new_width > keep_w && keep_h > 0) FillRect(s, keep_w, 0, new_width - 1, keep_h - 1, fill);
  if (new_height > keep_h) FillRect(s, 0, keep_h, new_width - 1, new_height - 1, fill);
  if (new_count < old_count) pixels.resize(new_count);
  width = new_width;
  height = new_height;
  stride = new_stride;
  ForgetFill();  // rows may have moved, and a fill's clipped area depends on the size
  return true;
}

void Target::DrawnOver(const PixelRect& area) {
  if (!fill.held) return;
  const PixelRect covered{std::max(area.left, fill.area.left), std::max(area.top, fill.area.top),
                          std::min(area.right, fill.area.right), std::min(area.bottom, fill.area.bottom)};
  if (!covered.Empty()) fill.over.Add(covered);
}

Target& CurrentTarget(CoreState& core) {
  return core.current ? ImageTarget::Of(*core.current) : core.canvas;
}

uint64_t NextVersion() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint64_t TextDigest(const char* text) {
  uint64_t digest = 0xCBF29CE484222325ull;  // FNV-1a over the bytes, then mixed
  size_t length = 0;
  for (; text[length] != '\0'; ++length) digest = (digest ^ static_cast<uint8_t>(text[length])) * 0x100000001B3ull;
  return Mix(digest, length);
}

void DrawnCalls::Add(uint64_t call) { digest_ = Mix(digest_, call); }

bool DrawnCalls::Repeat(const Damage& damage) const {
  if (!known_) return false;
  for (int back = 0; back < kRemembered; ++back) {
    const Run& run = runs_[(newest_ - back + kRemembered) % kRemembered];
    if (!run.known) return false;  // the canvas changed outside the calls then: no looking past it
    if (run.digest == digest_) return true;
    if (run.damage.Meets(damage)) return false;  // it drew over what the repeated run left
  }
  return false;
}

void DrawnCalls::Flushed(bool taken, const Damage& damage) {
  newest_ = (newest_ + 1) % kRemembered;
  runs_[newest_] = Run{digest_, known_ && taken, damage};
  digest_ = 0;
  known_ = true;
}

uint64_t StateDigest(const DrawState& st) {
  uint64_t digest = Mix((uint64_t{st.line_color} << 32) | st.fill_color, (uint64_t{st.text_color} << 32) | st.background_color);
  return Mix(digest, (uint64_t{static_cast<uint32_t>(st.line_thickness)} << 32) | static_cast<uint32_t>(st.background_mode));
}

void NoteDrawn(CoreState& core, Target& target, uint64_t call, const DrawnArea& area) {
  for (int i = 0; i < area.count; ++i) target.DrawnOver(area.parts[i]);
  if (core.current) {
    target.version = NextVersion();
    return;
  }
  core.drawn.Add(call);
  for (int i = 0; i < area.count; ++i) core.damage.Add(area.parts[i]);
}

}  // namespace kit

// ---- KitImage ----

KitImage::KitImage(int width, int height) : target_(new kit::Target) {
  if (width > 0 && height > 0) target_->Resize(width, height);
}

KitImage::KitImage(const KitImage& other) : target_(new kit::Target) {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  kit::CopyPicture(*other.target_, target_);
}

KitImage& KitImage::operator=(const KitImage& other) {
  if (this == &other) return *this;
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  // Size and pixels travel; this image keeps its own drawing state. When the pixels cannot be
  // had, it keeps its own picture too. An image is never the canvas, so nothing is shown anew.
  if (kit::CopyPicture(*other.target_, target_)) target_->version = kit::NextVersion();
  return *this;
}

KitImage::~KitImage() {
  kit::CoreState& core = kit::Core();
  {
    std::lock_guard<std::mutex> hold(core.lock);
    // An image destroyed while it is the target hands the target back to the window rather
    // than leave later drawing to land in freed memory.
    if (core.current == this) core.current = nullptr;
    // Freed under the lock, so no other thread's operation can be reading these pixels.
    delete target_;
  }
}

int KitImage::Width() const {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  return target_->width;
}

int KitImage::Height() const {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  return target_->height;
}

// ---- Targets ----

KitImage* KitGetTarget() {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  return kit::Core().current;
}

void KitSetTarget(KitImage* image) {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  kit::Core().current = image;
}

void KitResize(KitImage* image, int width, int height) {
  if (width <= 0 || height <= 0) return;  // a 0 (or nonsense) dimension changes nothing
  kit::CoreState& core = kit::Core();
  {
    std::lock_guard<std::mutex> hold(core.lock);
    kit::Target& target = image ? kit::ImageTarget::Of(*image) : core.canvas;
    const int old_width = target.width, old_height = target.height;
    // Beyond the limits, or without the memory, neither the target nor the window changes.
    if (!target.Resize(width, height)) return;
    if (image) {
      target.version = kit::NextVersion();
    } else {
      // The canvas kept its picture at the top-left: only the new area, on the right and below,
      // is damage, and what was damaged beyond the new size is gone.
      core.damage.Clip(width, height);
      core.damage.Add(kit::PixelRect{old_width, 0, width, std::min(old_height, height)});
      core.damage.Add(kit::PixelRect{0, old_height, width, height});
      core.drawn.Lose();
    }
  }
  // The native window is sized outside the lock: sizing talks to the window thread, which may
  // itself be waiting for the kit lock in its refresh timer.
  if (!image) kit::HostSizeWindowForClient(width, height);
}

void KitGetCanvasSize(int* width, int* height) {
  kit::CoreState& core = kit::Core();
  std::lock_guard<std::mutex> hold(core.lock);
  if (width) *width = core.canvas.width;
  if (height) *height = core.canvas.height;
}

// ---- Drawing state of the current target ----

namespace {
template <typename Change>
void ChangeState(Change change) {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  change(kit::CurrentTarget(kit::Core()).state);
}
}  // namespace

void KitSetLineColor(uint32_t color) { ChangeState([=](kit::DrawState& s) { s.line_color = color; }); }
void KitSetFillColor(uint32_t color) { ChangeState([=](kit::DrawState& s) { s.fill_color = color; }); }
void KitSetTextColor(uint32_t color) { ChangeState([=](kit::DrawState& s) { s.text_color = color; }); }
void KitSetBackgroundColor(uint32_t color) {
  ChangeState([=](kit::DrawState& s) { s.background_color = color; });
}

void KitSetLineStyle(int style, int thickness, const uint32_t*, int) {
  ChangeState([=](kit::DrawState& s) {
    s.line_style = style;
    s.line_thickness = std::max(1, thickness);
  });
}

void KitSetFillStyle(int style, long, KitImage*) {
  ChangeState([=](kit::DrawState& s) { s.fill_style = style; });
}

void KitSetBackgroundMode(int mode) {
  ChangeState([=](kit::DrawState& s) { s.background_mode = mode; });
}
