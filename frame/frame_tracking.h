// The mouse tracking thread of a frame window: its start, its stop and its routine.
//
// A program calls StopFrameTracking before its record goes, may read tracking_stopped and call
// OnTrackingThread; OpenFrameWindow starts the thread and CloseFrameWindow tells it to stop, and
// what only they share with the thread is in frame_tracking_internal.h, which is not installed.
// The blocks below read as frame_window.h's.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/frame_window.h"
#include "platform/native_window.h"

// 1 while no tracking thread is to run; the tracking thread ends when it reads 1.
// Thread: read it from any thread: a program's loop ends when the built-in close has set it. It
//   is set by OpenFrameWindow (0), CloseFrameWindow and StopFrameTracking (1), never by a program.
extern std::atomic<uint8_t> tracking_stopped;

// Stops the tracking thread and returns once it has ended, so that the record and its images
// can be destroyed: the thread may still be finishing an iteration (the one in which the close
// was confirmed) or be waiting for a message, which the wake-up posted here ends. Called on the
// tracking thread itself (from a callback) it cannot wait for its own end: it returns at once,
// and the thread ends when the callback has returned and its iteration is done.
//
// The window itself stays open: the buttons and the bar no longer answer, and it goes with
// CloseFrameWindow, the next OpenFrameWindow or the process. A corner resize under way ends too.
// Returns: once the tracking thread has ended (at once when none runs), or at once on the tracking
//   thread itself; tracking_stopped is 1 either way.
// Errors: none; a second call, or a call with no frame window ever opened, returns at once.
// Thread: any. Not under FrameLock(): the thread it waits for takes that lock to finish its
//   iteration, so waiting while holding it would never end.
// Lifetime: once it has returned (not on the tracking thread), nothing of the frame's reads the
//   record any more: it may be destroyed.
void StopFrameTracking();
// Waits for a tracking thread that was told to stop (tracking_stopped is 1) to end, waking it if
// it waits for a message; returns at once when none runs.
// Returns: once no tracking thread runs.
// Errors: with tracking_stopped still 0 the thread goes on and this waits until something stops
//   it; called on the tracking thread it would wait for its own end for ever. StopFrameTracking
//   is the call that does both parts safely.
// Thread: any but the tracking thread; not under FrameLock(), as StopFrameTracking.
void EndFrameTracking();
// Whether the caller runs on the tracking thread: in a callback.
// Returns: true on the tracking thread while it runs (in a callback, or in a call made from one);
//   false on every other thread and when none runs.
// Thread: any.
bool OnTrackingThread();
// The tracking thread's routine; its parameter is not read. Besides the frame's own answers to the
// mouse it runs the program's callbacks: the buttons' (on_close_window or on_close...), the client
// area's messages (on_client_mouse) and the system's close request (on_close_request), each
// without FrameLock() held (frame_window.h says when each is called).
// Returns: 0, once tracking_stopped is 1 or the window is gone.
// Thread: the thread StartFrameTracking creates; a program never calls it.
DWORD WINAPI TrackFrameMouse(LPVOID parameter);
