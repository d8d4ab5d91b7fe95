// The kit core's shared state: targets with their drawing state, the canvas, the current
// target, batch mode and the kit lock. Internal to platform/kit.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/raster.h"

// The drawing state every target owns; colours are 0x00BBGGRR as callers give them.
struct KitDrawState {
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
struct KitTarget {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top-down, as a 32-bit DIB holds them
  KitDrawState state;

  kit::Surface Surface() { return kit::WholeSurface(pixels.data(), width, height); }
  // Resizes, keeping the picture at the top-left; new area takes the background colour. A size
  // beyond KIT_MAX_SIDE or KIT_MAX_PIXELS (or below 0), or one whose memory cannot be had,
  // changes nothing and gives false.
  bool Resize(int new_width, int new_height);
};

enum class KitWindowPhase { kNeverOpened, kOpen, kClosed };

// Process-wide kit state. Allocated once and never destroyed: a system close request ends the
// process from the window thread while other threads may still draw, so no exit-time destructor
// may pull the state from under them.
struct KitCore {
  std::mutex lock;             // the kit lock: each operation runs whole under it
  KitTarget canvas;            // the window's canvas
  KitImage* current = nullptr; // the current target; null is the window
  bool batching = false;       // KitBeginBatch was called: only KitFlushBatch presents
  bool canvas_dirty = false;   // the canvas changed since it was last presented
  uint64_t last_refresh_ms = 0;
  KitWindowPhase phase = KitWindowPhase::kNeverOpened;
};

KitCore& Core();

// The current target's pixels and state; call with the kit lock held.
KitTarget& CurrentTarget(KitCore& core);
// Marks the canvas changed when the current target is the window; call with the lock held.
void NoteDrawn(KitCore& core);
// Presents the whole canvas; call with the lock held.
void PresentCanvas(KitCore& core);
// Resets the mouse queue to empty and waiting (for KitCoreReset).
void ResetMouseQueue();
// Closes the window from the process's exit without waiting for the window thread.
void KitCoreCloseAtExit();
