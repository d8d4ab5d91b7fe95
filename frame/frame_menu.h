// The frame window's window menu: which of its items a frame window in a given show state allows,
// the same as its buttons and its corner allow.
#pragma once

#include <cstdint>

#include "platform/kit.h"
#include "platform/native_window.h"

// Returns: the items (KIT_MENU_*) the window menu enables for a window in the show state show_cmd
//   (SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED, as GetWindowPlacement gives it):
//   restore when maximized or minimized, move when not maximized, size when resizable is 1 and the
//   window is normal, minimize unless minimized, maximize when resizable is 1 and not maximized,
//   close always. Any other show_cmd is taken as normal.
// Thread: any; it touches nothing but its arguments.
unsigned WindowMenuItems(UINT show_cmd, int32_t resizable);
