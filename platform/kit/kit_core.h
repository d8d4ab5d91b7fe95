// The kit core's shared state: targets with their drawing state, the canvas, the current
// target, batch mode, the kit lock and the mouse queue. Internal to platform/kit.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/raster.h"

namespace kit {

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

// One drawing target: the window canvas or the pixels of a KitImage.
struct Target {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top-down, as a 32-bit DIB holds them
  DrawState state;

  kit::Surface Surface() { return WholeSurface(pixels.data(), width, height); }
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

// Process-wide kit state. Allocated once and never destroyed: a system close request ends the
// process from the window thread while other threads may still draw, so no exit-time destructor
// may pull the state from under them.
struct CoreState {
  std::mutex lock;             // the kit lock: each operation runs whole under it
  Target canvas;               // the window's canvas
  KitImage* current = nullptr; // the current target; null is the window
  bool batching = false;       // KitBeginBatch was called: only KitFlushBatch presents
  bool canvas_dirty = false;   // the canvas changed since it was last presented
  uint64_t last_refresh_ms = 0;
  WindowPhase phase = WindowPhase::kNeverOpened;
};

CoreState& Core();

// The current target's pixels and state; call with the kit lock held.
Target& CurrentTarget(CoreState& core);
// Marks the canvas changed when the current target is the window; call with the lock held.
void NoteDrawn(CoreState& core);
// Presents the whole canvas; call with the lock held.
void PresentCanvas(CoreState& core);
// Closes the window from the process's exit without waiting for the window thread.
void CloseAtExit();

// The mouse queue: a bounded ring of messages with its own small lock, apart from the kit lock,
// so the window thread can always queue at once, even while another thread draws. Allocated once
// and never destroyed, like the kit state.
struct MouseQueue {
  std::mutex lock;
  std::condition_variable arrived;
  KitMouseMessage ring[KIT_MOUSE_QUEUE_CAPACITY];
  int head = 0;
  int count = 0;
  bool closed = false;  // the window is gone: no message will ever come
};

MouseQueue& Queue();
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

}  // namespace kit
