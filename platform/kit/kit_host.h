// The seam between the portable kit core and a window host (win32 or sim): what each side
// calls of the other. The core owns pixels, drawing state, the mouse queue and the kit lock;
// a host owns the native window, its thread, presenting and the glyphs of text.
#pragma once

#include <cstdint>

#include "platform/kit.h"

// A glyph mask: one byte per pixel, non-zero where a glyph covers the cell, row by row.
struct KitTextMask {
  int width = 0;
  int height = 0;
  const uint8_t* bits = nullptr;  // owned by the host; valid until its next text call
};

// ---- Provided by the host. ----
// The core calls HostPresent and HostRenderText with the kit lock held, and the three calls that
// talk to the window thread (open, close, size) without it, so that a window thread waiting for
// the kit lock can never deadlock a caller that waits for the window thread.

// Creates and shows the window (canvas width x height) and returns once it is shown.
KitNativeHandle HostOpenWindow(int width, int height, int flags);
// Hides and closes the window; safe from any thread, also when none is open.
void HostCloseWindow();
KitNativeHandle HostWindowHandle();
// Copies the canvas (top-down 0x00RRGGBB rows) to the screen.
void HostPresent(const uint32_t* pixels, int width, int height);
// Sizes the native window so that a captioned window has a client area of width x height.
void HostSizeWindowForClient(int width, int height);
// Renders one line of text in the kit's font as a mask of the text's cell (DrawText's box).
KitTextMask HostRenderText(const char* text);

// ---- Provided by the core for the host. ----

// Queues one mouse message for KitNextMouseMessage (dropped when the queue is full or the
// code is not a mouse message); never blocks on the reader.
void KitCoreQueueMouseMessage(const KitMouseMessage& message);
// Presents the canvas if it changed, batch drawing is off and 16 ms passed since the last
// automatic refresh; the host's refresh timer calls it. now_ms is a monotonic clock. Returns
// false once batch drawing is on: nothing is refreshed automatically any more, and the host may
// stop its timer.
bool KitCoreRefreshTick(uint64_t now_ms);
// Presents the canvas as it stands (the host's repaint of an exposed window).
void KitCorePresentNow();
// Called by the host when the window is gone: wakes readers of the mouse queue.
void KitCoreWindowClosed();
// How many threads are waiting in KitNextMouseMessage right now (for tests that must know the
// reader is idle before they queue the next message).
int KitCoreMouseReadersWaiting();
// Puts the kit back to its start (no window, empty canvas as the target with fresh state, batch
// drawing off, empty queue); for the simulated host's tests, between runs.
void KitCoreReset();
