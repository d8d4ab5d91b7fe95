// What the kit window shows of the caption's parts a program told it (KitSetParts): tooltips
// over its push buttons. Runs on the window thread alone.
#pragma once

#include "platform/native_window.h"

namespace kit {

// Brings the tooltips in line with the parts as they are now; the tooltip control is made on
// first need, owned by hwnd, and goes with it.
void SyncPartTooltips(HWND hwnd);
// A message of the window's, handed to the tooltips: the mouse's moves and buttons make them show
// and go. Nothing before the first tooltip is made.
void RelayToPartTooltips(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The window is going: the tooltips it had are forgotten (the control goes with its owner).
void ForgetPartTooltips();

}  // namespace kit
