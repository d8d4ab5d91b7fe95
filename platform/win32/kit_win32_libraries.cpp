// The system libraries loaded at their first use (kit_win32_libraries.h). The rule it keeps: each
// library is loaded once (a function's static, whichever thread calls first: the window thread, as
// a client's first request comes there) and never unloaded: the calls found in it stay valid for
// the process's life.
#include "platform/win32/kit_win32_libraries.h"

namespace kit_win32 {

namespace {

// The call `name` of the library, loaded if it is not yet; null when either is missing.
template <typename Call>
Call Find(HMODULE library, const char* name) {
  FARPROC found = library ? GetProcAddress(library, name) : nullptr;
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

bool com_ready = false;  // the window thread's alone

AccessibilityCalls LoadAccessibility() {
  const HMODULE automation = LoadLibraryW(L"oleaut32.dll");
  const HMODULE accessibility = LoadLibraryW(L"oleacc.dll");
  AccessibilityCalls calls{};
  calls.lresult_from_object = Find<decltype(&LresultFromObject)>(accessibility, "LresultFromObject");
  calls.accessible_object_from_window =
      Find<decltype(&AccessibleObjectFromWindow)>(accessibility, "AccessibleObjectFromWindow");
  calls.sys_alloc_string = Find<decltype(&SysAllocString)>(automation, "SysAllocString");
  calls.variant_init = Find<decltype(&VariantInit)>(automation, "VariantInit");
  return calls;
}

bool Complete(const AccessibilityCalls& c) {
  return c.lresult_from_object && c.accessible_object_from_window && c.sys_alloc_string && c.variant_init;
}

AutomationCalls LoadAutomation() {
  const HMODULE automation = LoadLibraryW(L"oleaut32.dll");
  const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
  AutomationCalls calls{};
  calls.return_raw_element_provider =
      Find<decltype(calls.return_raw_element_provider)>(core, "UiaReturnRawElementProvider");
  calls.host_provider_from_hwnd = Find<decltype(calls.host_provider_from_hwnd)>(core, "UiaHostProviderFromHwnd");
  calls.sys_alloc_string = Find<decltype(&SysAllocString)>(automation, "SysAllocString");
  calls.safe_array_create_vector = Find<decltype(&SafeArrayCreateVector)>(automation, "SafeArrayCreateVector");
  calls.safe_array_put_element = Find<decltype(&SafeArrayPutElement)>(automation, "SafeArrayPutElement");
  return calls;
}

bool Complete(const AutomationCalls& c) {
  return c.return_raw_element_provider && c.host_provider_from_hwnd && c.sys_alloc_string &&
         c.safe_array_create_vector && c.safe_array_put_element;
}

HMODULE Ole() {
  static const HMODULE ole = LoadLibraryW(L"ole32.dll");
  return ole;
}

}  // namespace

const AccessibilityCalls* Accessibility() {
  static const AccessibilityCalls calls = LoadAccessibility();
  return Complete(calls) ? &calls : nullptr;
}

const AutomationCalls* Automation() {
  static const AutomationCalls calls = LoadAutomation();
  return Complete(calls) ? &calls : nullptr;
}

bool ComReadyOnWindowThread() {
  if (com_ready) return true;
  const auto initialize = Find<decltype(&CoInitializeEx)>(Ole(), "CoInitializeEx");
  com_ready = initialize && SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
  return com_ready;
}

void EndComOnWindowThread() {
  if (!com_ready) return;
  Find<decltype(&CoUninitialize)>(Ole(), "CoUninitialize")();
  com_ready = false;
}

decltype(&InitCommonControlsEx) CommonControls() {
  static const auto init = Find<decltype(&InitCommonControlsEx)>(LoadLibraryW(L"comctl32.dll"), "InitCommonControlsEx");
  return init;
}

}  // namespace kit_win32
