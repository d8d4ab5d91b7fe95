// The kit window's accessible object: the caption's parts a program told the kit (KitSetParts)
// as the children of the window's client area, for screen readers and other accessibility
// clients. Runs on the window thread alone.
#pragma once

#include "platform/native_window.h"

namespace kit_win32 {

// Answers WM_GETOBJECT for the client area while the window has parts; 0 otherwise, for the
// system's own answer. Initialises COM on the window thread at the first request.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wparam, LPARAM lparam, bool* answered);
// The window thread is ending: COM, if it was initialised, is ended with it.
void EndAccessibility();

}  // namespace kit_win32
