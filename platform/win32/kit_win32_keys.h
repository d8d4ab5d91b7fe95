// The kit window's key and character messages, for a window opened with KIT_KEYS: what the window
// procedure hands the kit's key queue. Its rule: a key is queued and then handed on to the
// system's default window procedure all the same, so the system's keys (Alt+F4, Alt+Space, F10)
// keep their meaning whether the program takes keys or not.
#pragma once

#include "platform/native_window.h"

namespace kit_win32 {

// Queues the message (WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP) as a
// KitKeyMessage when the window takes keys; does nothing otherwise. Called on the window thread,
// with no lock held.
void ForwardKeyMessage(UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace kit_win32
