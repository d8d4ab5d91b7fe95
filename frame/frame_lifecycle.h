// The frame window's lifecycle: opening the kit window as a frameless frame window, applying a
// new size, maximizing and closing; and the globals that tie the window to its tracking thread.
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

// Opens the kit window for an initialised record, strips its native frame, sizes and paints it,
// and starts the tracking thread. Returns the native window handle.
HWND OpenFrameWindow(FrameWindow* window);
// Makes the record's width and height the size of the canvas and of the native window.
void ApplyFrameSize(FrameWindow* window);
// Maximizes a resizable window to the system's full-screen width and maximized height.
void MaximizeFrameWindow(FrameWindow* window);
// Closes the kit window and tells the tracking thread to stop.
void CloseFrameWindow();
// Stops the tracking thread and returns once it has ended, so that the record and its images
// can be destroyed: the thread may still be finishing an iteration (the one in which the close
// was confirmed) or be waiting for a message, which the wake-up posted here ends.
void StopFrameTracking();
// Called by the tracking thread as the last thing it does.
void NoteTrackingEnded();
