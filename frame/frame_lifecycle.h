// The frame window's lifecycle: opening the kit window as a frameless frame window, and closing
// it; its sizes while it is open are frame_size.h's, which this header brings in.
//
// The blocks below read as frame_window.h's: none checks its record in a release build, and a
// null record, or one that InitFrameWindow has not been given, is the caller's fault.
#pragma once

#include <cstdint>

#include "frame/frame_size.h"
#include "frame/frame_window.h"
#include "platform/native_window.h"

// Why the last frame call on this thread that can fail failed: OpenFrameWindow sets one of these
// (kFrameErrorNone when it succeeds), and FrameLastError reads it, as often as asked. Per thread,
// as errno is: a failure on another thread never shows here. Since: 0.14.0.
enum FrameError : int32_t {
  kFrameErrorNone = 0,
  kFrameErrorAlreadyOpen = 1,        // a frame window is open: one at a time
  kFrameErrorOnTrackingThread = 2,   // called on the tracking thread (from a callback)
  kFrameErrorNoWindow = 3,           // the system could not make the window
  kFrameErrorNoTrackingThread = 4,   // the system could not start the tracking thread
};
// Returns: the FrameError the last such call on the calling thread set; kFrameErrorNone before
//   any. Thread: any; it reads the calling thread's own. Since: 0.14.0.
int32_t FrameLastError();
// Returns: a short English text of the error, for a log ("a frame window is open"...); "unknown
//   error" for a value that is none of them. Static: never freed. Thread: any. Since: 0.14.0.
const char* FrameErrorText(int32_t error);

// Opens the kit window for an initialised record, strips its native frame, sizes and paints it,
// and starts the tracking thread. Returns the native window handle.
//
// One frame window is open at a time: while one is (from its opening until CloseFrameWindow or
// StopFrameTracking), another opening is refused and returns null with nothing changed, as it is
// when called on the tracking thread (from a callback). A window closed before may still have its
// tracking thread finishing an iteration; the opening waits for that thread to end first. When the
// system cannot make the window, it returns null too, and nothing is left open or running.
//
// In turn it opens the kit window (KitOpenWindow, which closes a kit window the program opened
// itself; with double clicks, and with the keys and the system's close request when the record's
// queue_keys and on_close_request ask for them), turns batch drawing on, takes the native caption
// and border off (the style is WS_VISIBLE alone), holds the native window to the least size
// (FrameLeastWidth x FrameLeastHeight, and the extra pixel), sizes it to the record's
// size and one pixel, gives it the title as its text (SetWindowTextA, or KitSetWindowText when the
// kit's texts are UTF-8), sizes the icon to a square of bar height - 2 * FrameIconInset (keeping its
// picture at the top-left), paints the whole window, flushes, and starts the tracking thread.
//
// Returns: the native window's handle, FrameLastError kFrameErrorNone; null when a frame window
//   is open (kFrameErrorAlreadyOpen), when called on the tracking thread
//   (kFrameErrorOnTrackingThread), when the system could not make the window (kFrameErrorNoWindow),
//   or when it could not start the tracking thread (kFrameErrorNoTrackingThread; the window is
//   closed again).
// Errors: the record's size is asked of the window as it is. A size below the least one is raised
//   to it by the system; a size the system holds the window short of is followed at the first
//   mouse message, when the record and the canvas take the window's size. A size past the kit's
//   limits leaves the canvas empty, and the window black, until the window has a size within
//   them.
// Thread: any but the tracking thread; openings on several threads at once are served one at a
//   time. Not under FrameLock(): the opening may wait for an earlier window's tracking thread to
//   end, which takes that lock to finish its iteration. It draws without the lock, as no tracking
//   thread runs until its end.
// Lifetime: the tracking thread keeps the record's address until it ends: the record must stay
//   alive and in place until StopFrameTracking returns (or a later OpenFrameWindow does). The
//   title is kept, not copied. The handle is valid until the window closes; close it with
//   CloseFrameWindow, never DestroyWindow.
HWND OpenFrameWindow(FrameWindow* window);
// Closes the kit window and tells the tracking thread to stop, without waiting for it. Once
// closed, a second call does nothing more.
// Returns: once the kit window is gone (KitCloseWindow), with tracking_stopped 1; the tracking
//   thread may still be finishing its iteration. A frame window may be opened again from then on.
// Errors: none; with no window open it only sets the flag. It also closes a kit window the program
//   opened itself.
// Thread: any, the tracking thread too (the built-in close, a callback); under FrameLock() or not,
//   as it waits only for the kit's window thread.
// Lifetime: the record is not touched, and must still outlive the tracking thread: call
//   StopFrameTracking before it goes.
void CloseFrameWindow();
