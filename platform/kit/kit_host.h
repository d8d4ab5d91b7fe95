// The seam between the portable kit core and a window host (win32 or sim): what each side
// calls of the other. The core owns pixels, drawing state, the mouse queue and the kit lock;
// a host owns the native window, its thread, presenting and the glyphs of text.
#pragma once

#include <cstdint>

#include "platform/kit.h"

namespace kit {

// The codes the mouse queue takes: the Windows mouse messages, WM_MOUSEFIRST (0x200) to
// WM_MOUSEWHEEL (0x20A). Named here because the core is portable and sees no window system's
// headers; the win32 host checks them against its own.
constexpr uint32_t kFirstMouseMessage = 0x200;
constexpr uint32_t kLastMouseMessage = 0x20A;
inline bool IsMouseMessage(uint32_t code) { return code >= kFirstMouseMessage && code <= kLastMouseMessage; }
// The codes the key queue takes: WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN and WM_SYSKEYUP (not
// the dead keys' WM_DEADCHAR, nor WM_SYSCHAR, whose Alt+letter is the system's menu key).
constexpr uint32_t kKeyDown = 0x100, kKeyUp = 0x101, kChar = 0x102, kSysKeyDown = 0x104, kSysKeyUp = 0x105;
inline bool IsKeyMessage(uint32_t code) {
  return code == kKeyDown || code == kKeyUp || code == kChar || code == kSysKeyDown || code == kSysKeyUp;
}

// How often the host's refresh timer calls RefreshTick, and the least time between two
// automatic refreshes.
constexpr unsigned kRefreshIntervalMs = 16;

// A glyph mask: one byte per pixel, non-zero where a glyph covers the cell, row by row.
struct TextMask {
  int width = 0;
  int height = 0;
  const uint8_t* bits = nullptr;  // owned by the host; valid until its next text call
};

// A rectangle of the canvas's pixels, right and bottom exclusive.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
  long long Area() const { return Empty() ? 0 : static_cast<long long>(right - left) * (bottom - top); }
};
// The most rectangles one present sends.
constexpr int kMaxPresentRects = 8;

// The box of one line of text in the kit's font at a height (DrawText's box): its width and height.
struct TextSize {
  int width = 0;
  int height = 0;
};

// ---- Provided by the host. ----

// The input queues' lock and the wake-up of their readers. The host gives them because a reader
// must wake as soon as a message is queued: on Windows they are the system's slim lock and
// condition variable. The C++ library's condition variable goes through MinGW-w64's POSIX-thread
// layer there, whose wake-up under Wine was, at its slowest, hundreds of times the system's. The
// queue's lock is taken with no other lock held and held for
// a few instructions only. The mouse and key queues share the lock, each with readers of its own:
// a key must not wake a mouse reader in place of a key reader, nor a mouse message a key reader.
enum class QueueReaders { kMouse, kKeys };
void HostLockQueue();
void HostUnlockQueue();
// Called with the queue's lock held: releases it until HostWakeQueue for these readers (or, now
// and then, for no reason), then takes it again.
void HostWaitForQueue(QueueReaders readers = QueueReaders::kMouse);
// Wakes one waiting reader of the queue, or all of them.
void HostWakeQueue(bool all, QueueReaders readers = QueueReaders::kMouse);
// The core calls HostMeasureText and HostRenderText with the kit lock held, HostPresent with the
// front buffer's lock held (and, from a flush, the kit lock too), HostShowSized with the kit lock
// held, and the calls that talk to the window thread and wait for it (open, close, size,
// HostPresentDone) without either. A call made with either lock
// held never dispatches messages and never waits for the window thread: the window thread takes
// the front buffer's lock to repaint and the kit lock for its refresh timer, and a message
// dispatched under a lock could re-enter the window procedure and wait for the lock its own
// thread holds.

// Creates and shows the window (canvas width x height) and returns once it is shown.
KitNativeHandle HostOpenWindow(int width, int height, int flags);
// Hides and closes the window; safe from any thread, also when none is open, and returns once it
// is gone. Without wait (the process is exiting, and the window thread may itself be waiting for
// the exit to finish) it returns at once, and a window that another thread owns may be left to go
// with the process.
void HostCloseWindow(bool wait);
KitNativeHandle HostWindowHandle();
// KitWindowMenu: shows the menu from the window's thread and returns the command, 0 without one.
int HostWindowMenu(int x, int y, unsigned enabled);
// The parts changed (KitSetParts); the host reads them with CurrentParts (platform/kit/kit_parts.h).
// Called from any thread, outside every kit lock.
void HostPartsChanged();
// KitMessageBox: shows the box from the window's thread and returns its answer, 0 without one.
// utf8: the texts are UTF-8 (KIT_TEXT_UTF8), else in the system's code page.
int HostMessageBox(const char* text, const char* caption, unsigned type, bool utf8);
// KitSetWindowText: the window's text, UTF-8 or in the system's code page; nothing with no window.
void HostSetWindowText(const char* text, bool utf8);
// Copies the rectangles (count of them, within the frame, none empty) of the frame, top-down
// 0x00RRGGBB rows of width x height that start stride pixels apart, to the window; the rest of
// the window keeps what it shows.
// A frame of a size the window did not show before comes whole (one rectangle, or none for an
// empty frame).
void HostPresent(const uint32_t* frame, int width, int height, int stride, const PixelRect* rects, int count);
// Called after a flush that presented something, once the kit lock is released: lets the window
// system show what was presented.
void HostPresentDone();
// A flush took a frame with a window size asked (KitSizeWindow): the window's thread is to give the
// window that outer size (AskedWindowSize) and then present the whole last flushed frame
// (PresentSized), in one turn, so that the screen gets the size and the frame drawn for it
// together. Called with the kit lock held and the front buffer's not: a host with a window thread
// only asks it (and at most once while a request is pending); one without does it all before it
// returns.
void HostShowSized();
// Sizes the native window, in the frame it has now, so that its client area is width x height;
// does nothing when it already is. A window without any frame is left as it stands: its program
// took the caption and border off to draw a frame of its own, and it sets the native size that
// goes with that itself, right after resizing the canvas; sizing the window here as well would
// show the screen a size that lasts only until then.
void HostSizeWindowForClient(int width, int height);
// The least client area the window takes from then on, whoever sizes it; 0 x 0 for the system's
// own. A new window starts with none.
void HostSetLeastClientSize(int width, int height);
// The text is UTF-8 when utf8 is set (KIT_TEXT_UTF8), else in the system's code page; height is
// the font's (KitSetFontHeight), within [1, KIT_MAX_FONT_HEIGHT].
TextSize HostMeasureText(const char* text, bool utf8 = false, int height = KIT_DEFAULT_FONT_HEIGHT);
// Renders the columns [first_column, first_column + columns) of the text's box, as
// HostMeasureText gave it, as a mask of columns x box height; the columns lie within the box and
// are no more than a target's width, so a text never costs more than the part of it that can
// show. An empty mask (null bits) when it cannot be rendered.
TextMask HostRenderText(const char* text, TextSize box, int first_column, int columns, bool utf8 = false,
                        int height = KIT_DEFAULT_FONT_HEIGHT);
// KitWindowDpi: the DPI of the window open now, or the system's with none; 0 when the system gives
// none. Takes no lock of the kit's.
int HostWindowDpi();

// ---- Provided by the core for the host. ----

// Queues one mouse message, as a KIT_EVENT_MOUSE event (dropped when the queue is full or the code
// is not a mouse message); never blocks on the reader.
void QueueMouseMessage(const KitMouseMessage& message);
// Queues one event of the window's that is no mouse message (platform/kit.h lists the kinds):
// the menu key, a system size, a DPI change, a part's action. Dropped when the queue is full, and
// for the kinds the queue makes itself (none, a mouse message, the close request, a wake-up: see
// QueueMouseMessage, QueueCloseRequest); never blocks on the reader.
void QueueEvent(const KitEvent& event);
// Flushes the canvas if it was drawn on, batch drawing is off and kRefreshIntervalMs passed since
// the last automatic refresh; the host's refresh timer calls it. now_ms is a monotonic clock.
// Returns false once batch drawing is on: nothing is refreshed automatically any more, and the
// host may stop its timer.
bool RefreshTick(uint64_t now_ms);
// Presents the area of the last flushed frame (the host's repaint of an exposed window), never
// the canvas as a drawing pass left it. Takes the front buffer's lock only, not the kit lock.
void PresentNow(const PixelRect& area);
// Called by the host when the window is gone: wakes readers of the mouse and key queues.
void WindowClosed();
// The outer window size asked with the last flushed frame that asked one (KitSizeWindow), and the
// number of that flush: a later flush that asks again has a higher one. 0 x 0 and number 0 when no
// flush has asked since the window opened. Takes the front buffer's lock only.
struct SizedFrame {
  int width = 0;
  int height = 0;
  uint64_t serial = 0;
};
SizedFrame AskedWindowSize();
// Presents the whole last flushed frame when no flush has asked for a window size since the one
// numbered `serial`; false, presenting nothing, when one has (the host gives the window that size
// first). Takes the front buffer's lock only, like PresentNow.
bool PresentSized(uint64_t serial);
// A WM_DPICHANGED reached the window. Anyone can send or post one, with any DPI and any lParam, so
// the message proves nothing: the DPI is the one the system gives the window now (system_dpi, from
// HostWindowDpi), and a message that brings no change of it from the one last told changes
// nothing. The rectangle it suggests (outer, screen pixels; null when it cannot be read, as from a
// message posted or sent by another program, whose pointer means nothing in this process) is taken
// only when it is sane for the change: on a display (suggested_on_display) and about the window's
// size scaled by the change, as the system suggests it. Otherwise a normal window keeps its
// top-left and takes its size scaled, and a maximized one is left as it is (the system holds a
// maximized window to its display). On a change the host sizes the window when `size` says so,
// then queues KIT_EVENT_DPI_CHANGE with `dpi`.
struct DpiChange {
  bool changed = false;
  int dpi = 0;
  bool size = false;
  PixelRect rect;  // outer, screen pixels
};
DpiChange JudgeDpiChange(int system_dpi, const PixelRect* suggested, bool suggested_on_display, const PixelRect& window,
                         bool maximized);
// Whether the window open now was opened with KIT_KEYS: the host builds and queues its key
// messages only then. Takes the queues' lock.
bool TakesKeys();
// Queues one key message for KitNextKeyMessage (dropped when the window takes no keys, the queue
// is full or the code is not a key message); never blocks on the reader.
void QueueKeyMessage(const KitKeyMessage& message);
// The keyboard's ways into the window menu of a window that draws its own caption. The host notes
// every key pressed as it comes (NoteKeyDown) and asks of each WM_SYSCOMMAND whether it asks for
// the menu: SC_KEYMENU with the space (Alt+Space), or with no character after F10 pressed without
// Shift (Shift+F10 is WM_CONTEXTMENU's). Alt pressed and released alone brings the same command
// with no character: a native caption only readies its menu for the next key then, so nothing
// opens.
void NoteKeyDown(uint32_t key, bool shift);
bool AsksForWindowMenu(uintptr_t command, intptr_t character);
// The system asks the window to close (WM_CLOSE). True when the window was opened with
// KIT_CLOSE_REQUESTS: the request waits for the mouse queue's reader (one at a time; more while it
// waits are the same one) and the host does nothing more. False when the host is to close the
// window and end the process, as a window without it does.
bool QueueCloseRequest();

}  // namespace kit
