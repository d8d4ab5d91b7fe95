// What the system sees of the caption the program draws: the window's answer to its hit test,
// and the non-client mouse messages it then sends over a caption button, which are the program's.
// The window thread's alone.
#pragma once

#include "platform/native_window.h"

namespace kit_win32 {

// The window's answer to WM_NCHITTEST at the screen point in lparam: the caption bar while
// minimized (a small bar that only a caption's double click brings back where there is no
// taskbar), a caption button's code over a part told with one, else the system's own answer.
LRESULT AnswerHitTest(HWND hwnd, WPARAM wparam, LPARAM lparam);
// A non-client mouse message over a part the window named a caption button: queued as the client
// mouse message it stands for, and relayed to the tooltips as that. Returns whether it was one;
// the system's own handling of its caption buttons then does not see it.
bool ForwardNonClientMouse(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// WM_NCMOUSELEAVE: the pointer left such a part; a move at its place ends the part's hover.
void EndNonClientHover(HWND hwnd);
// WM_NCCALCSIZE: a window opened with KIT_NATIVE_FRAME keeps its whole rectangle as client area,
// so that its sizing frame shows nothing; others get the system's answer.
LRESULT AnswerClientSize(HWND hwnd, WPARAM wparam, LPARAM lparam);
// The maximized place and size of a window opened with KIT_NATIVE_FRAME, into WM_GETMINMAXINFO's
// record: its monitor's work area, one pixel short of an edge where a taskbar auto-hides.
void AnswerMaximizedPlace(HWND hwnd, MINMAXINFO* limits);
// The system's settings or displays changed (WM_SETTINGCHANGE, WM_DISPLAYCHANGE): the taskbars'
// edges are asked again at the next maximize.
void ForgetTaskbarEdges();

}  // namespace kit_win32
