// What the kit's Windows host shares between its files: the host's state, its private window
// messages, and the calls one concern makes of another (the window procedure of presenting and of
// the modal calls, the window thread of the window procedure). One idea a file: the window thread
// and its loop (kit_win32.cpp), the window procedure (kit_win32_window_proc.cpp), presenting
// (kit_win32_present.cpp), modal calls on the window thread (kit_win32_modal.cpp), GDI text
// (kit_win32_gdi_text.cpp), UTF-8 to UTF-16 (kit_win32_text.cpp), the keys (kit_win32_keys.cpp),
// the window menu (kit_win32_menu.cpp), the tooltips (kit_win32_tooltips.cpp) and accessibility
// (kit_win32_accessible.cpp). Their calls are kit_win32's; the host's calls of kit_host.h are kit's.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kit/kit_host.h"
#include "platform/native_window.h"

namespace kit_win32 {

constexpr DWORD kCaptionedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The kit asks the window thread to close its window. Any program can post any number to a
// window, so the request carries no authority of its own: it is honoured only while `closing`
// says the kit made it.
constexpr UINT kCloseRequest = WM_APP + 1;
// The kit asks the window thread to run a modal call of its own (KitMessageBox, KitWindowMenu).
// The message's wparam names the call the kit made, which the window thread takes only when it is
// the one pending and only once: another program's WM_APP + 2, or the same message sent again
// while the box or menu is open, shows nothing and reads nothing.
constexpr UINT kWindowCall = WM_APP + 2;
// The caption's parts changed (KitSetParts): the window thread brings its tooltips in line. From
// another program it only makes the window thread look again.
constexpr UINT kPartsChanged = WM_APP + 3;
// The kit asks the window thread to size the window and show the frame flushed for that size
// (KitSizeWindow). It carries nothing: the size and the frame are the kit's, read when the request
// is served, so another program's WM_APP + 4 at most shows the last frame once more.
constexpr UINT kSizeRequest = WM_APP + 4;
constexpr UINT_PTR kRefreshTimer = 1;
// The wait for the pointer's first rest on a button, before the tooltip control is made.
constexpr UINT_PTR kTooltipRestTimer = 2;
static_assert(kit::kFirstMouseMessage == WM_MOUSEFIRST && kit::kLastMouseMessage == WM_MOUSEWHEEL,
              "the kit's mouse codes are the window system's");

// A modal call another thread asks the window thread to make, and what it answered.
struct WindowCall {
  int (*run)(HWND hwnd, const void* arguments);
  const void* arguments;
  int answer;
  bool taken;  // the window thread's alone: set as it makes the call
};

// Everything the host keeps; allocated once and never destroyed, like the kit's own state.
struct Win32Host {
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<DWORD> window_thread_id{0};
  // The window thread, until a close has waited for its end: a window opened next must not start
  // before the thread of the last one has stopped looking at the host's state.
  std::atomic<HANDLE> window_thread{nullptr};
  // The least client area the window takes (0 x 0: the system's own), answered to
  // WM_GETMINMAXINFO.
  std::atomic<int> least_width{0};
  std::atomic<int> least_height{0};
  // Opened with KIT_NATIVE_FRAME: the whole window is client area whatever its style's frame.
  std::atomic<bool> native_frame{false};
  std::atomic<int> canvas_width{0};
  std::atomic<int> canvas_height{0};
  // The call a thread waits for the window thread to make, while it waits.
  std::atomic<WindowCall*> window_call{nullptr};
  // The system's own move or size loop runs (inside WM_SYSCOMMAND's SC_MOVE or SC_SIZE; the
  // window thread's alone).
  bool in_size_move = false;
  // A size request is posted and not yet taken: the flushes meanwhile post none, as the request
  // reads the last size and frame when it is served. The number of the last sized frame shown, so
  // that a request for one already shown does nothing.
  std::atomic<bool> size_request_posted{false};
  uint64_t sized_shown = 0;  // the window thread's alone
  // The canvas size whose outside strips were last painted black; under the front buffer's lock,
  // as HostPresent runs.
  int outside_painted_width = -1;
  int outside_painted_height = -1;
  // Set once the kit has asked for the window to go (KitCloseWindow or the process's exit). The
  // window ending any other way (a WM_QUIT from another program, a destruction the kit did not
  // ask for) ends the process, as a system close request does.
  std::atomic<bool> closing{false};
};

// The host's state; the window thread's fields say so where only that thread touches them.
Win32Host& Host();

// The window procedure of the kit's window class (kit_win32_window_proc.cpp).
LRESULT CALLBACK KitWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Turns one mouse message of the window (client coordinates, its MK_ keys in wparam; the wheel's in
// screen coordinates) into the kit's record and queues it for the program (kit_win32_window_proc.cpp).
void ForwardMouseMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// A close request from the system, or the window's end behind the kit's back: closes and ends the
// process with exit code 0, without asking the program.
[[noreturn]] void EndAsSystemClose();
// Paints the client area outside the canvas black (kit_win32_present.cpp).
void PaintOutsideCanvas(HDC dc, const RECT& client);
// Gives the window the size asked with the last flushed frame and shows it that frame, on the
// window thread (kit_win32_present.cpp).
void ShowSizedFrame(HWND hwnd);

}  // namespace kit_win32
