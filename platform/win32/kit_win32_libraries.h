// The system libraries that only some programs need, loaded at their first use rather than with the
// program: the accessibility and COM libraries (oleacc, ole32, oleaut32, and uiautomationcore for
// UI Automation clients), which a screen reader's first request needs, and the common controls
// (comctl32, and the theme library it brings), which the first tooltip needs. A program that never
// meets a screen reader or rests on a button keeps them out of its memory. The window thread loads
// them; the calls found stay valid for the process's life, so the UI Automation elements, which are
// called on UI Automation's threads, make theirs there too. COM's set-up is the window thread's.
#pragma once

#include <oleacc.h>
// Not <uiautomation.h>: mingw-w64's uiautomationcoreapi.h, which it includes, names a parameter
// `new`, which C++ cannot compile. The calls and numbers taken from it are declared here.
#include <uiautomationcore.h>

#include <commctrl.h>

namespace kit_win32 {

// The calls the accessible object makes, found in their libraries.
struct AccessibilityCalls {
  decltype(&LresultFromObject) lresult_from_object;
  decltype(&AccessibleObjectFromWindow) accessible_object_from_window;
  decltype(&SysAllocString) sys_alloc_string;
  decltype(&VariantInit) variant_init;
};

// Returns: the accessibility calls, the libraries loaded at the first call; null when one of them
//   or of its calls could not be had (the window then answers no screen reader, as without them).
const AccessibilityCalls* Accessibility();

// UI Automation's request for a window's provider (WM_GETOBJECT's object id), its runtime ids'
// first element for a part of a fragment, and the errors of an element.
constexpr LONG kUiaRootObjectId = -25;
constexpr int kUiaAppendRuntimeId = 3;
constexpr HRESULT kUiaElementNotEnabled = static_cast<HRESULT>(0x80040200);
constexpr HRESULT kUiaElementNotAvailable = static_cast<HRESULT>(0x80040201);

// The calls the UI Automation provider makes.
struct AutomationCalls {
  LRESULT(WINAPI* return_raw_element_provider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
  HRESULT(WINAPI* host_provider_from_hwnd)(HWND, IRawElementProviderSimple**);
  decltype(&SysAllocString) sys_alloc_string;
  decltype(&SafeArrayCreateVector) safe_array_create_vector;
  decltype(&SafeArrayPutElement) safe_array_put_element;
};

// Returns: the UI Automation calls, as Accessibility() does its own.
const AutomationCalls* Automation();

// Returns: whether COM is ready on the calling thread, the window thread: initialised as a
//   single-threaded apartment at the first call, for the objects clients are given, whose calls
//   then come to this thread alone.
bool ComReadyOnWindowThread();
// The window thread is ending: COM, if it was initialised, is ended with it, and every object a
// client still holds is cut off from it.
void EndComOnWindowThread();
// Returns: the common controls' InitCommonControlsEx, comctl32 loaded at the first call (the
//   version the program's manifest asks for); null when it could not be had.
decltype(&InitCommonControlsEx) CommonControls();

}  // namespace kit_win32
