// The kit window's accessible object: the caption's parts a program told the kit (KitSetParts)
// as the children of the window's client area, for screen readers and other accessibility
// clients. Runs on the window thread alone.
#pragma once

#include "platform/native_window.h"

namespace kit_win32 {

// Answers WM_GETOBJECT for the client area while the window has parts; 0 otherwise, for the
// system's own answer. Initialises COM on the window thread at the first request.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wparam, LPARAM lparam, bool* answered);
// Tells accessibility clients what changed of the parts since they were last told, as a native
// caption does: EVENT_OBJECT_NAMECHANGE (the maximize button named restore and back),
// EVENT_OBJECT_STATECHANGE (hot, pressed, unavailable, invisible), EVENT_OBJECT_LOCATIONCHANGE
// (a new layout), EVENT_OBJECT_REORDER (parts come or go). Raised holding no lock, so that a client
// in this process that asks back at once is answered.
void TellAccessibilityClients(HWND hwnd);
// The window took the keyboard: EVENT_OBJECT_FOCUS on its client object.
void TellFocus(HWND hwnd);

}  // namespace kit_win32
