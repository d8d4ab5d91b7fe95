// What the kit window shows of the caption's parts a program told it (KitSetParts): tooltips
// over its push buttons, and the parts' names as the system's wide calls take them, which the
// accessible object reads too. Runs on the window thread alone.
#pragma once

#include "platform/kit/kit_parts.h"
#include "platform/native_window.h"

namespace kit_win32 {

// A part's name in UTF-16, from the encoding it was told in, into out (size wide characters, at
// least 1); an empty text when it cannot be turned.
void PartNameWide(const kit::StoredPart& part, wchar_t* out, int size);

// Brings the tooltips in line with the parts as they are now; the tooltip control is made on
// first need, owned by hwnd, and goes with it.
void SyncPartTooltips(HWND hwnd);
// A message of the window's, handed to the tooltips: the mouse's moves and buttons make them show
// and go; a press takes its tool out until the pointer leaves it. Before the control is made, a
// move onto a button that shows a tooltip starts the wait for the first rest there
// (kTooltipRestTimer).
void RelayToPartTooltips(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The first rest's wait is over (kTooltipRestTimer): the control is made if the pointer is still on
// such a button, unpressed, and the tooltip shows when it would have from the pointer's coming.
void EndFirstRest(HWND hwnd);
// Around a modal loop of the window thread's (a message box, the window menu): no tooltip shows
// from Hold until the matching Release.
void HoldPartTooltips(HWND hwnd);
void ReleasePartTooltips(HWND hwnd);
// The window is going: the tooltips it had are forgotten (the control goes with its owner).
void ForgetPartTooltips();

}  // namespace kit_win32
