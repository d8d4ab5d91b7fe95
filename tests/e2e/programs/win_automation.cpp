// A console helper that reads another program's window as a UI Automation client does, through the
// flat client calls of uiautomationcore from outside its process, for the e2e tests.
//
//   win_automation.exe OUT_FILE TITLE
//
// Finds the top-level window titled TITLE, takes its UI Automation element and writes, in UTF-8,
// tab-separated (helper_output.h):
//   root    CONTROL_TYPE HAS_KEYBOARD_FOCUS NAME
//   element INDEX CONTROL_TYPE ENABLED OFFSCREEN PARENT_TYPE RUNTIME_ID NAME
// an element line for each child of the root, first to last (UiaNavigate), where PARENT_TYPE is
// the control type of the element its parent navigation reaches and RUNTIME_ID its runtime id's
// numbers joined by dots; -1 for a value not had. This Wine's client reads neither bounding
// rectangles nor patterns (it has no type for their properties, and its pattern calls are stubs
// that end the process): frame_automation.exe asks those of its own provider. Exit code 0 once
// written; 2 when the window, its element or the calls cannot be had.
#include <windows.h>
// After <windows.h>, which it needs.
#include <oleauto.h>

#include <cstdio>
#include <string>

#include "helper_output.h"

namespace {

using helper_output::Escaped;
using helper_output::Utf8;
using helper_output::Wide;

// The flat client calls, which the mingw-w64 headers do not declare.
DECLARE_HANDLE(Node);
struct Condition {
  int type;  // ConditionType_True: 0
};
struct CacheRequest {
  Condition* view;
  int scope;  // TreeScope_Element: 1
  int* properties;
  int property_count;
  int* patterns;
  int pattern_count;
  int element_mode;  // AutomationElementMode_Full: 1
};
constexpr int kNavigateParent = 0, kNavigateNextSibling = 1, kNavigateFirstChild = 3;
constexpr int kControlType = 30003, kName = 30005, kHasKeyboardFocus = 30008, kIsEnabled = 30010, kIsOffscreen = 30022;

struct Calls {
  HRESULT(WINAPI* node_from_handle)(HWND, Node*);
  BOOL(WINAPI* node_release)(Node);
  HRESULT(WINAPI* get_property_value)(Node, int, VARIANT*);
  HRESULT(WINAPI* navigate)(Node, int, Condition*, CacheRequest*, SAFEARRAY**, BSTR*);
  HRESULT(WINAPI* node_from_variant)(VARIANT*, Node*);
  HRESULT(WINAPI* get_runtime_id)(Node, SAFEARRAY**);
};

template <typename Call>
void FindCall(HMODULE library, const char* name, Call* call) {
  *call = reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

bool Load(Calls* c) {
  const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
  if (!core) return false;
  FindCall(core, "UiaNodeFromHandle", &c->node_from_handle);
  FindCall(core, "UiaNodeRelease", &c->node_release);
  FindCall(core, "UiaGetPropertyValue", &c->get_property_value);
  FindCall(core, "UiaNavigate", &c->navigate);
  FindCall(core, "UiaHUiaNodeFromVariant", &c->node_from_variant);
  FindCall(core, "UiaGetRuntimeId", &c->get_runtime_id);
  return c->node_from_handle && c->node_release && c->get_property_value && c->navigate && c->node_from_variant &&
         c->get_runtime_id;
}

Calls uia;

long IntOf(Node node, int property) {
  VARIANT v;
  VariantInit(&v);
  long out = -1;
  if (SUCCEEDED(uia.get_property_value(node, property, &v))) {
    if (v.vt == VT_I4) out = v.lVal;
    if (v.vt == VT_BOOL) out = v.boolVal ? 1 : 0;
  }
  VariantClear(&v);
  return out;
}

std::string TextOf(Node node, int property) {
  VARIANT v;
  VariantInit(&v);
  std::string out;
  if (SUCCEEDED(uia.get_property_value(node, property, &v)) && v.vt == VT_BSTR) out = Utf8(v.bstrVal);
  VariantClear(&v);
  return out;
}

std::string RuntimeIdOf(Node node) {
  SAFEARRAY* id = nullptr;
  std::string out;
  if (FAILED(uia.get_runtime_id(node, &id)) || !id) return out;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(id, 1, &lower);
  SafeArrayGetUBound(id, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    int value = 0;
    SafeArrayGetElement(id, &i, &value);
    if (!out.empty()) out += '.';
    out += std::to_string(value);
  }
  SafeArrayDestroy(id);
  return out;
}

// The element in `direction` from `node`, null for none.
Node Navigate(Node node, int direction) {
  Condition all = {0};
  CacheRequest request = {&all, 1, nullptr, 0, nullptr, 0, 1};
  SAFEARRAY* data = nullptr;
  BSTR tree = nullptr;
  Node found = nullptr;
  if (SUCCEEDED(uia.navigate(node, direction, &all, &request, &data, &tree)) && data) {
    LONG at[2] = {0, 0};
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(SafeArrayGetElement(data, at, &v))) uia.node_from_variant(&v, &found);
    // The node now belongs to `found`: the variant is not cleared, which would release it.
    SafeArrayDestroy(data);
  }
  SysFreeString(tree);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string path = argv[1];
  const HWND window = FindWindowW(nullptr, Wide(argv[2]).c_str());
  if (!window || !Load(&uia)) return 2;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  Node root = nullptr;
  if (FAILED(uia.node_from_handle(window, &root)) || !root) return 2;
  FILE* out = helper_output::Open(path);
  if (!out) return 2;
  std::fprintf(out, "root\t%ld\t%ld\t%s\n", IntOf(root, kControlType), IntOf(root, kHasKeyboardFocus),
               Escaped(TextOf(root, kName)).c_str());
  Node child = Navigate(root, kNavigateFirstChild);
  for (long index = 0; child; ++index) {
    const Node parent = Navigate(child, kNavigateParent);
    const long parent_type = parent ? IntOf(parent, kControlType) : -1;
    if (parent) uia.node_release(parent);
    std::fprintf(out, "element\t%ld\t%ld\t%ld\t%ld\t%ld\t%s\t%s\n", index, IntOf(child, kControlType),
                 IntOf(child, kIsEnabled), IntOf(child, kIsOffscreen), parent_type, RuntimeIdOf(child).c_str(),
                 Escaped(TextOf(child, kName)).c_str());
    const Node next = Navigate(child, kNavigateNextSibling);
    uia.node_release(child);
    child = next;
  }
  uia.node_release(root);
  return helper_output::Publish(out, path) ? 0 : 2;
}
