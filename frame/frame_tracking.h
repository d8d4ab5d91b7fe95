// The mouse tracking thread of a frame window: its start, its stop and its routine.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/frame_window.h"
#include "platform/native_window.h"

// 1 while no tracking thread is to run; the tracking thread ends when it reads 1.
extern std::atomic<uint8_t> tracking_stopped;
// The record the tracking thread serves; set just before the thread is created.
extern FrameWindow* tracked_window;
// The tracking thread's handle; closed by CloseFrameWindow.
extern std::atomic<HANDLE> tracker_thread;

// Starts the tracking thread for the record of the window just opened (tracking_stopped is
// already 0: the opening clears it as soon as the kit window is up). False when the system could
// not start it.
bool StartFrameTracking(FrameWindow* window);
// Stops the tracking thread and returns once it has ended, so that the record and its images
// can be destroyed: the thread may still be finishing an iteration (the one in which the close
// was confirmed) or be waiting for a message, which the wake-up posted here ends. Called on the
// tracking thread itself (from a callback) it cannot wait for its own end: it returns at once,
// and the thread ends when the callback has returned and its iteration is done.
void StopFrameTracking();
// Waits for a tracking thread that was told to stop (tracking_stopped is 1) to end, waking it if
// it waits for a message; returns at once when none runs.
void EndFrameTracking();
// Whether the caller runs on the tracking thread: in a callback.
bool OnTrackingThread();
// The tracking thread's routine; its parameter is not read.
DWORD WINAPI TrackFrameMouse(LPVOID parameter);
