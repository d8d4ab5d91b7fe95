// A console helper that reads another program's window as a screen reader does, through Microsoft
// Active Accessibility from outside its process, for the e2e tests.
//
//   win_accessible.exe OUT_FILE TITLE [CHILD_ID]
//
// Finds the top-level window titled TITLE, takes the accessible object of its client area and
// writes, in UTF-8, tab-separated (helper_output.h):
//   object ROLE CHILD_COUNT NAME
//   self   STATE FOCUS
//   child  ID ROLE STATE X Y WIDTH HEIGHT HIT NEXT NAME DEFAULT_ACTION
// where STATE is the object's own state and FOCUS the child that has the keyboard (accFocus: 0 the
// object itself, -1 none); a child line for every child, where X..HEIGHT is its screen rectangle (accLocation), HIT the child that a hit
// test at its centre finds and NEXT the child after it (accNavigate), 0 for none. With CHILD_ID it
// then asks for that child's default action and writes
//   action ID HRESULT
// Exit code 0 once written; 2 when the window or its object cannot be had.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "helper_output.h"

namespace {

using helper_output::Escaped;
using helper_output::Utf8;
using helper_output::Wide;

VARIANT Child(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

long AsId(const VARIANT& v) { return v.vt == VT_I4 ? v.lVal : 0; }

std::string TextOf(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), IAccessible* object, long id) {
  BSTR text = nullptr;
  std::string out;
  if ((object->*get)(Child(id), &text) == S_OK) out = Utf8(text);
  SysFreeString(text);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string path = argv[1];
  const HWND window = FindWindowW(nullptr, Wide(argv[2]).c_str());
  if (!window) return 2;
  CoInitialize(nullptr);
  IAccessible* object = nullptr;
  // __uuidof rather than IID_IAccessible, which the x86_64 MinGW-w64 oleacc import library exports
  // as a function: a 64-bit helper would pass its import thunk's address as the interface's id.
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object))) ||
      !object) {
    return 2;
  }
  FILE* out = helper_output::Open(path);
  if (!out) return 2;
  VARIANT role;
  VariantInit(&role);
  object->get_accRole(Child(CHILDID_SELF), &role);
  LONG count = 0;
  object->get_accChildCount(&count);
  std::fprintf(out, "object\t%ld\t%ld\t%s\n", AsId(role), static_cast<long>(count),
               Escaped(TextOf(&IAccessible::get_accName, object, CHILDID_SELF)).c_str());
  VARIANT own_state, focus;
  VariantInit(&own_state);
  VariantInit(&focus);
  object->get_accState(Child(CHILDID_SELF), &own_state);
  const long focused = object->get_accFocus(&focus) == S_OK && focus.vt == VT_I4 ? focus.lVal : -1;
  std::fprintf(out, "self\t%ld\t%ld\n", AsId(own_state), focused);
  for (long id = 1; id <= count; ++id) {
    VARIANT child_role, state, hit, next;
    VariantInit(&child_role);
    VariantInit(&state);
    VariantInit(&hit);
    VariantInit(&next);
    object->get_accRole(Child(id), &child_role);
    object->get_accState(Child(id), &state);
    LONG x = 0, y = 0, w = 0, h = 0;
    object->accLocation(&x, &y, &w, &h, Child(id));
    object->accHitTest(x + w / 2, y + h / 2, &hit);
    object->accNavigate(NAVDIR_NEXT, Child(id), &next);
    std::fprintf(out, "child\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%s\t%s\n", id, AsId(child_role),
                 AsId(state), static_cast<long>(x), static_cast<long>(y), static_cast<long>(w), static_cast<long>(h),
                 AsId(hit), AsId(next), Escaped(TextOf(&IAccessible::get_accName, object, id)).c_str(),
                 Escaped(TextOf(&IAccessible::get_accDefaultAction, object, id)).c_str());
  }
  if (argc > 3) {
    const long id = std::strtol(argv[3], nullptr, 10);
    std::fprintf(out, "action\t%ld\t%ld\n", id, static_cast<long>(object->accDoDefaultAction(Child(id))));
  }
  object->Release();
  return helper_output::Publish(out, path) ? 0 : 2;
}
