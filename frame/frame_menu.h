// The caption's model of what a frame window may do: which actions a show state and the record's
// resizable setting enable, the one place that says it; the buttons, the corner, the window menu's
// items and the parts' states told to the kit (tooltips, accessibility) all read it.
#pragma once

#include <cstdint>

#include "platform/kit.h"
#include "platform/native_window.h"

// Whether the record's resizable setting enables maximizing and resizing: exactly 1; any other
// value, other non-zero ones too, disables them.
// Thread: any; it touches nothing but its argument.
inline bool ResizableSetting(int32_t resizable) { return resizable == 1; }

// What the caption does in a show state.
struct CaptionActions {
  bool restore;     // the window comes back to its normal size (maximized or minimized)
  bool move;        // the system's keyboard move (not maximized)
  bool size;        // the system's keyboard size (resizable and normal)
  bool minimize;    // not minimized
  bool maximize;    // resizable and not maximized
  bool close;       // always
  bool max_button;  // the maximize/restore button answers at all: faces, press and action (resizable)
  bool corner;      // the corner shows its cursor and resizes (resizable)
};

// Returns: the actions a window in the show state show_cmd (SW_SHOWNORMAL, SW_SHOWMINIMIZED or
//   SW_SHOWMAXIMIZED, as GetWindowPlacement gives it) with that resizable setting has. Any other
//   show_cmd is taken as normal.
// Thread: any; it touches nothing but its arguments.
CaptionActions ActionsFor(UINT show_cmd, int32_t resizable);

// Returns: the items (KIT_MENU_*) the window menu enables, as ActionsFor says: restore when
//   maximized or minimized, move when not maximized, size when resizable is 1 and the window is
//   normal, minimize unless minimized, maximize when resizable is 1 and not maximized, close always.
// Thread: any; it touches nothing but its arguments.
unsigned WindowMenuItems(UINT show_cmd, int32_t resizable);
