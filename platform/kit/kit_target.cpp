// The kit's targets through its API: images as values, the current target, each target's drawing
// state and resizing. The kit's state itself is made here, before the program's first call.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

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

Target& CurrentTarget(CoreState& core) {
  return core.current ? ImageTarget::Of(*core.current) : core.canvas;
}

uint64_t NextVersion() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace kit

// ---- KitImage ----

KitImage::KitImage(int width, int height) : target_(new kit::Target) {
  if (width > 0 && height > 0) target_->Resize(width, height);
}

KitImage::KitImage(const KitImage& other) : target_(new kit::Target) {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  target_->TakePicture(*other.target_);
}

KitImage& KitImage::operator=(const KitImage& other) {
  if (this == &other) return *this;
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  // Size and pixels travel; this image keeps its own drawing state. When the pixels cannot be
  // had, it keeps its own picture too. An image is never the canvas, so nothing is shown anew.
  if (target_->TakePicture(*other.target_)) target_->version = kit::NextVersion();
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
      core.calls.CanvasChangedOutsideCalls();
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

// Lines are solid only: the style and the pattern are not kept, the thickness is.
void KitSetLineStyle(int, int thickness, const uint32_t*, int) {
  ChangeState([=](kit::DrawState& s) { s.line_thickness = std::max(1, thickness); });
}

// Fills are solid only: nothing of the style, hatch or pattern is kept.
void KitSetFillStyle(int, long, KitImage*) {}

void KitSetBackgroundMode(int mode) {
  ChangeState([=](kit::DrawState& s) { s.background_mode = mode; });
}

void KitSetFontHeight(int height) {
  ChangeState([=](kit::DrawState& s) { s.font_height = std::clamp(height, 1, int{KIT_MAX_FONT_HEIGHT}); });
}

int KitGetFontHeight() {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  return kit::CurrentTarget(kit::Core()).state.font_height;
}
