// The frame window's lifecycle: opening the kit window as a frameless frame window, applying a
// new size, maximizing and closing.
#pragma once

#include "frame/frame_window.h"
#include "platform/native_window.h"

// Opens the kit window for an initialised record, strips its native frame, sizes and paints it,
// and starts the tracking thread. Returns the native window handle.
HWND OpenFrameWindow(FrameWindow* window);
// Makes the record's width and height the size of the canvas and of the native window.
void ApplyFrameSize(FrameWindow* window);
// Maximizes a resizable window to the system's full-screen width and maximized height.
void MaximizeFrameWindow(FrameWindow* window);
// Closes the kit window and tells the tracking thread to stop, without waiting for it.
void CloseFrameWindow();
