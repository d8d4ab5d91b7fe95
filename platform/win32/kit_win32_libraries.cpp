// The system libraries loaded at their first use (kit_win32_libraries.h). The rule it keeps: each
// library is loaded once, on the window thread, and never unloaded: the calls found in it stay
// valid for the process's life.
#include "platform/win32/kit_win32_libraries.h"

namespace kit_win32 {

namespace {

// The call `name` of the library, loaded if it is not yet; null when either is missing.
template <typename Call>
Call Find(HMODULE library, const char* name) {
  FARPROC found = library ? GetProcAddress(library, name) : nullptr;
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

AccessibilityCalls LoadAccessibility() {
  const HMODULE ole = LoadLibraryW(L"ole32.dll");
  const HMODULE automation = LoadLibraryW(L"oleaut32.dll");
  const HMODULE accessibility = LoadLibraryW(L"oleacc.dll");
  AccessibilityCalls calls{};
  calls.co_initialize_ex = Find<decltype(&CoInitializeEx)>(ole, "CoInitializeEx");
  calls.co_uninitialize = Find<decltype(&CoUninitialize)>(ole, "CoUninitialize");
  calls.lresult_from_object = Find<decltype(&LresultFromObject)>(accessibility, "LresultFromObject");
  calls.accessible_object_from_window =
      Find<decltype(&AccessibleObjectFromWindow)>(accessibility, "AccessibleObjectFromWindow");
  calls.sys_alloc_string = Find<decltype(&SysAllocString)>(automation, "SysAllocString");
  calls.variant_init = Find<decltype(&VariantInit)>(automation, "VariantInit");
  return calls;
}

bool Complete(const AccessibilityCalls& c) {
  return c.co_initialize_ex && c.co_uninitialize && c.lresult_from_object && c.accessible_object_from_window &&
         c.sys_alloc_string && c.variant_init;
}

}  // namespace

const AccessibilityCalls* Accessibility() {
  static const AccessibilityCalls calls = LoadAccessibility();
  return Complete(calls) ? &calls : nullptr;
}

decltype(&InitCommonControlsEx) CommonControls() {
  static const auto init = Find<decltype(&InitCommonControlsEx)>(LoadLibraryW(L"comctl32.dll"), "InitCommonControlsEx");
  return init;
}

}  // namespace kit_win32
