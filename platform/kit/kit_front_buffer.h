// The front buffer: the last flushed frame, what the window shows, and the flush that brings it up
// to the canvas and presents what changed. Internal to platform/kit.
//
// Rule: the window is only ever shown the front buffer, never a canvas a drawing pass is half way
// through. A flush compares the canvas with the front buffer inside the damage only, copies and
// presents just the rectangles that differ, and nothing when none does, or at all when the calls
// since the last flush repeat a flushed run (kit_call_record.h). The front buffer is written under
// the kit lock and its own, so either lock is enough to read it: the window thread repaints from
// it under its own lock alone, and so never waits for a drawing operation. Order: the kit lock,
// then this one.
#pragma once

#include <mutex>

#include "platform/kit/kit_host.h"
#include "platform/kit/kit_pixel_buffer.h"

namespace kit {

struct CoreState;

struct FrontBuffer {
  std::mutex lock;
  int width = 0;
  int height = 0;
  int stride = 0;  // the canvas's, so that one offset finds a pixel in both
  PixelBuffer pixels;
  // The window shows none of these pixels yet (a new window, a new size): the next flush sends
  // the whole frame without comparing.
  bool stale = true;
  // The outer window size asked with the last flush that asked one (KitSizeWindow), and that
  // flush's number (0: none since the window opened); the window thread sizes the window to it and
  // then shows the frame.
  SizedFrame sized;
  // The sized frame has not been shown yet (PresentSized): until it is, a flush of the same size
  // presents nothing itself, or its picture would reach the window before the window has the size
  // (without the column and row beyond the canvas that go with that size). The window thread shows
  // the last flushed frame when it gets there, so nothing of the flush is lost.
  bool sized_pending = false;
};

// Brings the front buffer up to the canvas inside the damaged areas and presents the rectangles
// that really changed, nothing when none did; keeps the books of the damage and the record of
// calls. With a window size asked, the frame goes with it to the window's thread instead
// (HostShowSized), which presents all of it once the window has the size. Returns whether anything
// was presented here. Call with the kit lock held.
bool FlushCanvas(CoreState& core);
// A new window: the front buffer takes the canvas as it is, for repaints before the first flush,
// which then sends it whole. Call with both locks held.
void StartFrontBuffer(CoreState& core);
// No window: the front buffer lets go of its pixels. Call with both locks held.
void FreeFrontBuffer(FrontBuffer* front);

}  // namespace kit
