// The caption's model, the one place that says it: which parts of the caption lie under a point,
// which actions a show state and the record's resizable setting enable, and the parts as the kit
// is told them. The buttons, the bar, the corner, the window menu's items and the parts' states
// told to the kit (tooltips, accessibility) all read it. Not installed with the package.
#pragma once

#include <cstdint>

#include "frame/frame_window.h"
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

// The caption's parts a point can lie on, as bits: a point lies on several at once (every button
// lies on the bar), and each of the tracking thread's steps asks for its own.
enum CaptionPart : unsigned {
  kOnClose = 1u << 0,     // strictly inside close_button.rect
  kOnMaximize = 1u << 1,  // strictly inside max_button.rect (restore_button's is the same)
  kOnMinimize = 1u << 2,  // strictly inside min_button.rect
  kOnIcon = 1u << 3,      // strictly inside the shown icon and on no button (drawn over it)
  kOnBar = 1u << 4,       // strictly inside bar
  kOnCorner = 1u << 5,    // in the resizing corner, whatever resizable says
  kOnClient = 1u << 6,    // in FrameClientRect, its left and top edges included
};
constexpr unsigned kOnAnyButton = kOnClose | kOnMaximize | kOnMinimize;

// Returns: every CaptionPart the canvas point (x, y) lies on, 0 for none. "Strictly inside" a
//   rectangle is left < x < right and top < y < bottom: a point on an edge is outside.
// Thread: any; under FrameLock() while the window is open, as the tracking thread rewrites the
//   fields it reads.
unsigned CaptionPartsAt(const FrameWindow* window, int32_t x, int32_t y);

// The icon's place in the bar, as PaintTitleBar puts it.
// Thread: as CaptionPartsAt.
Rect FrameIconRect(const FrameWindow* window);

// The caption's parts in the order the kit is told them: their index is what an accessibility
// client's default action names.
enum CaptionPartIndex { kPartBar = 0, kPartMinimize = 1, kPartMaximize = 2, kPartClose = 3, kPartCount = 4 };

// Fills `parts` with the caption as the kit is told it (KitSetParts): the bar with the title, the
// three buttons named as Windows names its caption's buttons in the program's language, in the
// kit's text encoding, the maximize button named restore while maximized and unavailable when
// ActionsFor says it does not answer; a button under the point (x, y) is hot, the buttons of
// `pressed` (CaptionPart bits) pressed; while minimized every part is invisible. The maximize button
// is named to the system's hit test (KIT_HIT_MAXBUTTON) while it answers and the window is not
// minimized; every other part is client area to it.
// Lifetime: the names are static; the bar's name is the record's title.
// Thread: as CaptionPartsAt.
void DescribeCaption(const FrameWindow* window, UINT show_cmd, int32_t x, int32_t y, unsigned pressed,
                     KitPart (&parts)[kPartCount]);

// Returns: whether the system's high contrast is on (SPI_GETHIGHCONTRAST), under which the caption
//   takes the system's colours.
// Thread: any.
bool SystemHighContrastOn();
// Returns: whether the system's app theme is dark (AppsUseLightTheme 0 in the user's Personalize
//   key); light where the value is missing, as on systems before the themes.
// Thread: any.
bool SystemAppThemeDark();

// The system's sizing band (KitSetSizingFrame) of a window that keeps the system's frame
// (native_frame) and is resizable: kSizingBand deep, its corners kSizingCorner along each edge,
// scaled; none (0) for any other window.
struct SizingBand {
  int32_t band;
  int32_t corner;
};
// Thread: as CaptionPartsAt.
SizingBand SizingBandOf(const FrameWindow* window);
