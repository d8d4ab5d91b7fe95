// The kit window's UI Automation provider: the caption's parts a program told the kit
// (KitSetParts) as the children of a fragment root hosted by the window, for UI Automation clients
// (Narrator, and the tools that drive a program through UI Automation). The window thread answers
// the request; the elements' calls come from UI Automation's own threads as well, and read only what
// any thread may read.
#pragma once

#include "platform/native_window.h"

struct IRawElementProviderSimple;

namespace kit_win32 {

// Answers WM_GETOBJECT for UI Automation (UiaRootObjectId) while the window has parts; 0
// otherwise, for the system's own answer. Loads UI Automation and initialises COM on the window
// thread at the first request.
LRESULT AnswerAutomation(HWND hwnd, WPARAM wparam, LPARAM lparam, bool* answered);
// Returns: a new fragment root for the window, as UI Automation is given it (one reference, the
//   caller's); null when UI Automation cannot be had. For a program that asks its own provider
//   directly, as the tests do: this Wine's UI Automation client reads neither the rectangles nor
//   the patterns a provider gives.
IRawElementProviderSimple* NewAutomationRoot(HWND hwnd);
// The window is going: UI Automation lets go of the providers it was given for it. Nothing when
// no client ever asked.
void EndAutomation(HWND hwnd);

}  // namespace kit_win32
