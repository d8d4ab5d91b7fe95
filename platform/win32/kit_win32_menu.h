// The window menu of a kit window whose program draws its own caption, shown on the window
// thread (KitWindowMenu).
#pragma once

#include "platform/native_window.h"

namespace kit_win32 {

// Builds the menu from the system menu's own items and texts, shows it with its top-left at the
// client point (x, y) of hwnd, and returns the command chosen, or 0. Runs on hwnd's thread, whose
// messages the menu's modal loop goes on dispatching.
int TrackWindowMenuHere(HWND hwnd, int x, int y, unsigned enabled);

}  // namespace kit_win32
