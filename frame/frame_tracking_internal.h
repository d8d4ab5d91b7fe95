// What the frame's own files share of the tracking thread, and a program has no use for: the
// record it serves, its handle, its start and whether it shows the faces yet. Not installed with the
// package: a program includes frame_tracking.h.
#pragma once

#include <atomic>

#include "frame/frame_tracking.h"

// The record the tracking thread serves; set just before the thread is created.
// Lifetime: it still points at the last record opened after that window has closed; the frame
//   reads it only at the thread's start.
extern FrameWindow* tracked_window;
// The tracking thread's handle; closed by CloseFrameWindow.
// Lifetime: null before the first opening and once CloseFrameWindow has closed the handle. A
//   program does not close it or wait on it: StopFrameTracking waits for the thread.
extern std::atomic<HANDLE> tracker_thread;
// Starts the tracking thread for the record of the window just opened (tracking_stopped is
// already 0: the opening clears it as soon as the kit window is up). False when the system could
// not start it.
// Returns: true once the thread is created (it may not have run yet); false when it could not be.
// Errors: it is OpenFrameWindow's alone: called otherwise, it may start a second thread on the same
//   record and mouse queue.
// Thread: OpenFrameWindow's, under its opening lock.
// Lifetime: window is kept in tracked_window for the thread's whole run.
bool StartFrameTracking(FrameWindow* window);
// Whether the open window's tracking thread shows the buttons' faces: from its first message on
// (before it, no face is on the canvas). A size change repaints the bar, and then puts the faces
// again in the same picture.
// Thread: any.
bool FrameFacesShown();
