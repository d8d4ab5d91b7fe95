// The kit core's shared state: targets with their drawing state, the canvas, the front buffer
// and the canvas's damage, the current target, batch mode, the kit lock and the mouse queue.
// Internal to platform/kit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_host.h"
#include "platform/kit/raster.h"

namespace kit {

// Pixel storage on 64-byte boundaries. Where a buffer starts within its cache line and page
// otherwise depends on what the heap held before, and the copies and comparisons between the
// canvas and the front buffer run at a speed that changes with it (4 KiB aliasing); fixed
// alignment gives every run the same layout.
template <typename T>
struct AlignedAllocator {
  using value_type = T;
  static constexpr std::size_t kAlignment = 64;
  AlignedAllocator() = default;
  template <typename U>
  AlignedAllocator(const AlignedAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(kAlignment)));
  }
  void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t(kAlignment)); }
  template <typename U>
  bool operator==(const AlignedAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const AlignedAllocator<U>&) const { return false; }
};
using PixelBuffer = std::vector<uint32_t, AlignedAllocator<uint32_t>>;

// The drawing state every target owns; colours are 0x00BBGGRR as callers give them.
struct DrawState {
  uint32_t line_color = 0xFFFFFF;
  uint32_t fill_color = 0xFFFFFF;
  uint32_t text_color = 0xFFFFFF;
  uint32_t background_color = 0x000000;
  int line_style = KIT_SOLID;
  int line_thickness = 1;
  int fill_style = KIT_SOLID;
  int background_mode = KIT_OPAQUE;
  // The font is fixed: "System", 16 px high, not antialiased; the host renders its glyphs.
};

// Areas drawn, as a few rectangles that cover them all: the canvas's since the last flush (every
// drawing operation writes pixels whatever lay beneath, so only these areas can differ from the
// frame last flushed), and those drawn over a target's held fill. An area is merged with one
// already held when their box is no larger than the two together (they overlap or adjoin along a
// side), and kept apart otherwise, so that the four sides of a border are not taken for all that
// lies inside it; when all slots are taken the new area joins the one it enlarges least. Areas
// may overlap. Fixed storage: recording allocates nothing.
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
  void All(int width, int height);  // the whole canvas (a new window)
  void Clip(int width, int height);  // the canvas became width x height: what lies beyond goes
  void Clear() { count_ = 0; }
  bool Any() const { return count_ != 0; }
  bool Meets(const Damage& other) const;  // some pixel lies in an area of both
  int Count() const { return count_; }
  const PixelRect& operator[](int i) const { return areas_[i]; }

 private:
  void AddNew(const PixelRect& area);  // one that no held area contains
  PixelRect areas_[kMaxPresentRects];
  int count_ = 0;
};

// A number no picture has had before: every change of an image's pixels gives it a new one, so
// a copy from an image names what it copies by the image's version.
uint64_t NextVersion();

// One drawing target: the window canvas or the pixels of a KitImage.
struct Target {
  uint64_t version = NextVersion();
  int width = 0;
  int height = 0;
  // Pixels from one row to the next: the width, or more once the target has been widened, so
  // that widening it again within that room, or narrowing it, moves no row.
  int stride = 0;
  PixelBuffer pixels;  // 0x00RRGGBB, top-down, as a 32-bit DIB holds them; stride x height
  DrawState state;
  // The last fill drawn here (KitClear, KitFillRectangle, KitSolidRectangle: calls that write
  // every pixel of their area whatever lay there) while the target still holds its pixels, save
  // in the areas drawn over since. The very same fill again need only paint those: a frame
  // loop's fill of a large client area behind two texts then rewrites the texts' boxes, not the
  // whole area. Any change of the pixels other than a drawing call forgets it.
  struct HeldFill {
    bool held = false;
    uint64_t call = 0;  // the fill's digest, with the drawing state
    PixelRect area;     // what it wrote
    Damage over;        // drawn over since, within the area
  } fill;

  // Notes that a drawing call wrote the area: what it covers of the held fill must be painted
  // again by a repeat of that fill.
  void DrawnOver(const PixelRect& area);
  void ForgetFill() { fill.held = false; }

  kit::Surface Surface() { return WholeSurface(pixels.data(), width, height, stride); }
  // Resizes, keeping the picture at the top-left; new area takes the background colour. A size
  // beyond KIT_MAX_SIDE or KIT_MAX_PIXELS (or below 0), or one whose memory cannot be had,
  // changes nothing and gives false.
  bool Resize(int new_width, int new_height);
};

// The target behind a KitImage, which kit.h keeps private to the kit.
struct ImageTarget {
  static Target& Of(const KitImage& image) { return *image.target_; }
};

enum class WindowPhase { kNeverOpened, kOpen, kClosed };

// The drawing calls made on the canvas since the last flush, as a digest of each call's kind,
// arguments and drawing state, the bytes of its text and the version of the image it copies; and,
// for the last few flushes, the digest and the damage of the calls each took. Every drawing call
// writes pixels that do not depend on what lies beneath, so the pixels a run of calls leaves in
// the areas it draws depend on those calls alone. When the calls since the last flush repeat a
// run flushed before, and no run flushed since drew in their areas, the canvas is the frame last
// flushed, and the flush compares nothing: a frame loop's pass repeats its last one though the
// mouse's faces were flushed in between. A change of the canvas that is not a drawing call (a
// resize, a new window) leaves the calls since the last flush unknown, and no flush before it
// can be looked back to. Two different runs of calls share a 64-bit digest with odds of about one
// in 2^64 per comparison.
class DrawnCalls {
 public:
  void Add(uint64_t call);
  void Lose() { known_ = false; }  // the canvas changed outside the drawing calls
  // The calls since the last flush, which drew `damage`, repeat a run flushed before, and the
  // runs flushed after it drew nothing there.
  bool Repeat(const Damage& damage) const;
  // A flush of the calls since the last one, which drew `damage`, brought the front buffer up to
  // the canvas (taken: true) or could not (false).
  void Flushed(bool taken, const Damage& damage);

 private:
  static constexpr int kRemembered = 4;
  struct Run {
    uint64_t digest = 0;
    bool known = false;
    Damage damage;
  };
  uint64_t digest_ = 0;
  bool known_ = false;
  Run runs_[kRemembered];  // the flushed runs, the newest at newest_
  int newest_ = 0;
};

// The last flushed frame: what the screen shows. It is written under the kit lock and its own, so
// either lock is enough to read it: the window thread repaints from it under its own lock alone,
// and so never waits for a drawing operation and never shows a pass half drawn. Order: the kit
// lock, then this one.
struct FrontBuffer {
  std::mutex lock;
  int width = 0;
  int height = 0;
  int stride = 0;  // the canvas's, so that one offset finds a pixel in both
  PixelBuffer pixels;
  // The window shows none of these pixels yet (a new window, a new size): the next flush sends
  // the whole frame without comparing.
  bool stale = true;
};

// Process-wide kit state. Allocated once and never destroyed: a system close request ends the
// process from the window thread while other threads may still draw, so no exit-time destructor
// may pull the state from under them.
struct CoreState {
  std::mutex lock;             // the kit lock: each operation runs whole under it
  Target canvas;               // the window's canvas
  Damage damage;               // where the canvas was drawn since the last flush
  DrawnCalls drawn;            // what the canvas was drawn with since the last flush
  FrontBuffer front;           // the last flushed frame
  KitImage* current = nullptr; // the current target; null is the window
  bool batching = false;       // KitBeginBatch was called: only KitFlushBatch presents
  uint64_t last_refresh_ms = 0;
  WindowPhase phase = WindowPhase::kNeverOpened;
};

CoreState& Core();

// The current target's pixels and state; call with the kit lock held.
Target& CurrentTarget(CoreState& core);
// The area a drawing call may have written, already clipped: one rectangle, or up to four for
// an outline, whose box would take in all that lies inside it.
struct DrawnArea {
  PixelRect parts[4];
  int count = 0;
  DrawnArea() = default;
  DrawnArea(const PixelRect& area) : count(1) { parts[0] = area; }  // implicit: most calls write one
};
// Records a drawing call on the current target: what it wrote over the target's held fill; on the
// window, its digest (`call`: its kind, its arguments and whatever of the drawing state its pixels
// depend on) and the area it wrote as damage; on an image, the image's new version. Call with the
// lock held.
void NoteDrawn(CoreState& core, Target& target, uint64_t call, const DrawnArea& area);
// Digests of drawing calls: a value mixed into a running digest, a text's bytes, and the drawing
// state (what lines, fills and text are drawn with).
inline uint64_t Mix(uint64_t digest, uint64_t value) {
  // splitmix64's finaliser over the digest and the value: every bit of either reaches every bit.
  uint64_t z = digest ^ (value + 0x9E3779B97F4A7C15ull + (digest << 6) + (digest >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t TextDigest(const char* text);
uint64_t StateDigest(const DrawState& state);
// Flushes: brings the front buffer up to the canvas inside the damaged areas and presents the
// rectangles that really changed, nothing when none did. Returns whether anything was presented.
// Call with the kit lock held.
bool FlushCanvas(CoreState& core);
// Marks the window closed, once, and has the host close it (waiting for the window thread to end,
// or not); false when it was not open.
bool CloseOnce(bool wait);
// Closes the window from the process's exit without waiting for the window thread.
void CloseAtExit();

// The mouse queue: a bounded ring of messages with its own small lock (the host's), apart from
// the kit lock, so the window thread can always queue at once, even while another thread draws.
// Allocated once and never destroyed, like the kit state.
struct MouseQueue {
  KitMouseMessage ring[KIT_MOUSE_QUEUE_CAPACITY];
  int head = 0;
  int count = 0;
  bool closed = false;  // the window is gone: no message will ever come
};

MouseQueue& Queue();
// Holds the mouse queue's lock for a scope.
class QueueHold {
 public:
  QueueHold() { HostLockQueue(); }
  ~QueueHold() { HostUnlockQueue(); }
  QueueHold(const QueueHold&) = delete;
  QueueHold& operator=(const QueueHold&) = delete;
};
// Empties the queue and has it wait for messages again (a window is opened).
void ResetMouseQueue();

// Told, with the queue's lock held, that a reader starts (+1) or stops (-1) waiting in
// KitNextMouseMessage. Only the sim build counts readers (TARNWICK_KIT_TESTING; kit_testing.cpp
// says why); everywhere else the call compiles away.
#ifdef TARNWICK_KIT_TESTING
void CountWaitingReaders(int change);
#else
inline void CountWaitingReaders(int) {}
#endif

// Told of each flush while the window is open, whether it presented anything or not; counted in
// the sim build only, like the readers above.
#ifdef TARNWICK_KIT_TESTING
void CountFlush();
#else
inline void CountFlush() {}
#endif
// Told of the pixels each fill painted, on any target; counted in the sim build only.
#ifdef TARNWICK_KIT_TESTING
void CountFillPainted(int64_t pixels);
#else
inline void CountFillPainted(int64_t) {}
#endif
// Told of each flush that compared the canvas with the front buffer; counted in the sim build only.
#ifdef TARNWICK_KIT_TESTING
void CountComparingFlush();
#else
inline void CountComparingFlush() {}
#endif

}  // namespace kit
