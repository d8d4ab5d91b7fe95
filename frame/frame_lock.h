// The frame lock: what the main thread and the tracking thread hold around a drawing sequence.
#pragma once

#include <mutex>

// The main thread and the tracking thread both draw on the one window canvas, whose drawing
// state (colours, background mode) is shared, and both use the record's size and layout fields.
// Each holds this lock around a whole drawing sequence: a pass of the demo's frame loop, one
// tracking iteration's face copies, every change of width, height, bar.right and the button
// rectangles together with the repaint that follows it. So a pass never paints with
// half-updated fields, and a title-bar repaint never leaves its colours in the middle of the
// demo's texts. It is never held while waiting for a mouse message, inside a callback, or across
// a sleep, so the modal box and the resize polling never stall the other thread. The frame
// operations themselves do not take it: their callers do, around each sequence. The lock is
// taken before any kit call and is never taken by the kit's window thread.
//
// Returns: the process's one frame lock, the same on every call.
// Errors: it is a plain std::mutex, not a recursive one: a thread that takes it again while it
//   holds it is undefined behaviour (in practice it waits for ever); a thread that ends holding it
//   leaves it held.
// Thread: any. Held by the program around each pass (its drawing and flush, and any read of the
//   record's width, height, bar or button rectangles); never held into StopFrameTracking,
//   EndFrameTracking or OpenFrameWindow, which wait for a tracking thread that takes it, nor into
//   KitNextMouseMessage or a long wait. A callback runs without it and must return without it.
// Lifetime: the lock is never destroyed: the reference stays valid to the end of the process, its
//   exit included.
inline std::mutex& FrameLock() {
  // Never destroyed: the process may end (a system close request) while a thread holds it.
  static std::mutex* const lock = new std::mutex;
  return *lock;
}
