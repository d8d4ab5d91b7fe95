// The system libraries that only some programs need, loaded at their first use rather than with the
// program: the accessibility and COM libraries (oleacc, ole32, oleaut32), which a screen reader's
// first request needs, and the common controls (comctl32, and the theme library it brings), which
// the first tooltip needs. A program that never meets a screen reader or rests on a button keeps
// them out of its memory. The window thread's alone: it makes every call through them.
#pragma once

#include <oleacc.h>

#include <commctrl.h>

namespace kit_win32 {

// The calls the accessible object makes, found in their libraries.
struct AccessibilityCalls {
  decltype(&CoInitializeEx) co_initialize_ex;
  decltype(&CoUninitialize) co_uninitialize;
  decltype(&LresultFromObject) lresult_from_object;
  decltype(&AccessibleObjectFromWindow) accessible_object_from_window;
  decltype(&SysAllocString) sys_alloc_string;
  decltype(&VariantInit) variant_init;
};

// Returns: the accessibility calls, the libraries loaded at the first call; null when one of them
//   or of its calls could not be had (the window then answers no screen reader, as without them).
const AccessibilityCalls* Accessibility();
// Returns: the common controls' InitCommonControlsEx, comctl32 loaded at the first call (the
//   version the program's manifest asks for); null when it could not be had.
decltype(&InitCommonControlsEx) CommonControls();

}  // namespace kit_win32
