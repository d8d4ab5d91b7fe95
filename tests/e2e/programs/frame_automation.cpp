// A frame-window program that reads and drives its own caption through the UI Automation provider
// the kit gives UI Automation, for the e2e tests: what this Wine's UI Automation client cannot reach
// from another process (the bounding rectangles, the element at a point, the Invoke pattern) asked
// of the provider itself, with the frame and its tracking thread doing what each Invoke asks.
//
//   frame_automation.exe LOG
//
// Its second thread writes to the log, one line a thing, as it goes (frame_automation_layout.h),
// then closes the window through the close button's Invoke. Exit code 0 once the script ran to its
// end; frame_automation::kExit* otherwise.
#include <windows.h>
// After <windows.h>, which it needs.
#include <uiautomationcore.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_tracking.h"
#include "frame/frame_window.h"
#include "frame_automation_layout.h"
#include "helper_output.h"
#include "platform/win32/kit_win32_automation.h"

// The Invoke pattern's interface as a client declares it: the mingw-w64 headers lack it. Not in an
// unnamed namespace: no class of this file implements it, and the compiler would take a call
// through it for one that cannot happen.
namespace frame_automation {
struct InvokeProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
constexpr IID kInvokeProviderId = {0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};
}  // namespace frame_automation

namespace {

using namespace frame_automation;
constexpr PROPERTYID kControlType = 30003, kName = 30005, kIsEnabled = 30010, kIsOffscreen = 30022,
                     kIsInvokePatternAvailable = 30031;
constexpr PATTERNID kInvokePattern = 10000;

FILE* log_file = nullptr;
std::mutex log_lock;
std::atomic<int> closes{0};
std::atomic<bool> script_done{false};

void Log(const char* format, ...) {
  std::lock_guard<std::mutex> hold(log_lock);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(log_file, format, arguments);
  va_end(arguments);
  std::fputc('\n', log_file);
  std::fflush(log_file);
}

// The close button's action: counted, and the window closed from the second on.
void OnClose() {
  const int n = ++closes;
  Log("close\t%d", n);
  if (n >= 2) CloseFrameWindow();
}

bool WaitFor(const std::function<bool()>& condition) {
  for (int waited = 0; waited < kWaitMilliseconds; waited += 10) {
    if (condition()) return true;
    Sleep(10);
  }
  return condition();
}

template <typename Interface>
Interface* As(IUnknown* object, const IID& id) {
  void* out = nullptr;
  return object && SUCCEEDED(object->QueryInterface(id, &out)) ? static_cast<Interface*>(out) : nullptr;
}

// The element's property, as a client reads it: VT_EMPTY when it has none, and the call's result.
HRESULT PropertyOf(IUnknown* element, PROPERTYID property, VARIANT* value) {
  VariantInit(value);
  auto* simple = As<IRawElementProviderSimple>(element, __uuidof(IRawElementProviderSimple));
  if (!simple) return E_NOINTERFACE;
  const HRESULT result = simple->GetPropertyValue(property, value);
  simple->Release();
  return result;
}

// A number's or a truth's property; -1 when it has none.
long IntOf(IUnknown* element, PROPERTYID property) {
  VARIANT v;
  long out = -1;
  if (PropertyOf(element, property, &v) == S_OK) {
    if (v.vt == VT_I4) out = v.lVal;
    if (v.vt == VT_BOOL) out = v.boolVal ? 1 : 0;
  }
  VariantClear(&v);
  return out;
}

std::string NameOf(IUnknown* element) {
  VARIANT v;
  std::string out;
  if (PropertyOf(element, kName, &v) == S_OK && v.vt == VT_BSTR) out = helper_output::Utf8(v.bstrVal);
  VariantClear(&v);
  return out;
}

// The root's children, first to last, through the fragments' navigation; each a reference of the
// caller's.
int Children(IRawElementProviderFragment* root, IRawElementProviderFragment* (&out)[kParts]) {
  int count = 0;
  IRawElementProviderFragment* child = nullptr;
  root->Navigate(NavigateDirection_FirstChild, &child);
  while (child && count < kParts) {
    out[count++] = child;
    IRawElementProviderFragment* next = nullptr;
    child->Navigate(NavigateDirection_NextSibling, &next);
    child = next;
  }
  return count;
}

// The index of a part's element, its runtime id's last number less one; -1 for none.
int IndexOf(IRawElementProviderFragment* element) {
  SAFEARRAY* id = nullptr;
  if (!element || FAILED(element->GetRuntimeId(&id)) || !id) return -1;
  LONG last = 1;
  int value = 0;
  SafeArrayGetElement(id, &last, &value);
  SafeArrayDestroy(id);
  return value - 1;
}

void LogElement(int index, IRawElementProviderFragment* element) {
  UiaRect r = {};
  element->get_BoundingRectangle(&r);
  Log("element\t%d\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%s", index, IntOf(element, kControlType),
      IntOf(element, kIsEnabled), IntOf(element, kIsOffscreen), IntOf(element, kIsInvokePatternAvailable),
      static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.width), static_cast<long>(r.height),
      helper_output::Escaped(NameOf(element)).c_str());
}

// Invokes the child through its Invoke pattern, as a client does: the pattern's provider first.
HRESULT InvokeChild(IRawElementProviderFragment* element) {
  auto* simple = As<IRawElementProviderSimple>(element, __uuidof(IRawElementProviderSimple));
  IUnknown* pattern = nullptr;
  HRESULT result = simple->GetPatternProvider(kInvokePattern, &pattern);
  simple->Release();
  if (FAILED(result)) return result;
  InvokeProvider* invoke = As<InvokeProvider>(pattern, kInvokeProviderId);
  if (pattern) pattern->Release();
  if (!invoke) return E_NOINTERFACE;
  result = invoke->Invoke();
  invoke->Release();
  return result;
}

// Invokes the child until what it asks for has come, three times at most: the frame drops an action
// that comes while it is still busy with the one before, as it drops a click then. Each try waits
// for it as long as WaitFor does. Returns: the last Invoke's result.
HRESULT InvokeUntil(IRawElementProviderFragment* child, const std::function<bool()>& came) {
  HRESULT result = E_FAIL;
  for (int tries = 0; tries < 3; ++tries) {
    result = InvokeChild(child);
    if (FAILED(result) || WaitFor(came)) break;
  }
  return result;
}

void Script(HWND hwnd) {
  IRawElementProviderSimple* root_simple = kit_win32::NewAutomationRoot(hwnd);
  IRawElementProviderFragment* root =
      As<IRawElementProviderFragment>(root_simple, __uuidof(IRawElementProviderFragment));
  IRawElementProviderFragmentRoot* fragment_root =
      As<IRawElementProviderFragmentRoot>(root_simple, __uuidof(IRawElementProviderFragmentRoot));
  if (!root || !fragment_root) {
    Log("no-root");
    return;
  }
  Log("root\t%ld\t%s", IntOf(root, kControlType), helper_output::Escaped(NameOf(root)).c_str());
  // The frame tells the kit its parts as its tracking thread starts.
  IRawElementProviderFragment* children[kParts] = {};
  int count = 0;
  WaitFor([&] {
    for (int i = 0; i < count; ++i) children[i]->Release();
    count = Children(root, children);
    return count == kParts;
  });
  Log("children\t%d", count);
  for (int i = 0; i < count; ++i) LogElement(i, children[i]);
  for (int i = 0; i < count; ++i) {
    UiaRect r = {};
    children[i]->get_BoundingRectangle(&r);
    IRawElementProviderFragment* found = nullptr;
    fragment_root->ElementProviderFromPoint(r.left + r.width / 2, r.top + r.height / 2, &found);
    Log("point\t%d\t%d", i, IndexOf(found));
    if (found) found->Release();
  }
  if (count != kParts) return;

  auto* bar = As<IRawElementProviderSimple>(children[kBar], __uuidof(IRawElementProviderSimple));
  IUnknown* bar_pattern = nullptr;
  bar->GetPatternProvider(kInvokePattern, &bar_pattern);
  Log("bar-pattern\t%d", bar_pattern ? 1 : 0);
  if (bar_pattern) bar_pattern->Release();
  bar->Release();

  Log("invoke\t%d\t%ld", kMinimize,
      static_cast<long>(InvokeUntil(children[kMinimize], [&] { return IsIconic(hwnd) != 0; })));
  Log("minimized\t%d", IsIconic(hwnd) ? 1 : 0);
  WaitFor([&] { return IntOf(children[kMinimize], kIsOffscreen) == 1; });
  LogElement(kMinimize, children[kMinimize]);
  ShowWindow(hwnd, SW_RESTORE);
  WaitFor([&] { return !IsIconic(hwnd) && IntOf(children[kMinimize], kIsOffscreen) == 0; });

  const auto maximized = [&] { return IsZoomed(hwnd) != 0 && NameOf(children[kMaximize]) != kMaximizeName; };
  Log("invoke\t%d\t%ld", kMaximize, static_cast<long>(InvokeUntil(children[kMaximize], maximized)));
  Log("maximized\t%d", maximized() ? 1 : 0);
  LogElement(kMaximize, children[kMaximize]);
  const auto restored = [&] { return IsZoomed(hwnd) == 0 && NameOf(children[kMaximize]) == kMaximizeName; };
  Log("invoke\t%d\t%ld", kMaximize, static_cast<long>(InvokeUntil(children[kMaximize], restored)));
  Log("restored\t%d", restored() ? 1 : 0);

  const auto asked = [] { return closes.load() == 1; };
  Log("invoke\t%d\t%ld", kClose, static_cast<long>(InvokeUntil(children[kClose], asked)));
  Log("asked\t%d", asked() ? 1 : 0);
  Log("open\t%d", IsWindow(hwnd) ? 1 : 0);
  const auto closed = [&] { return IsWindow(hwnd) == 0; };
  Log("invoke\t%d\t%ld", kClose, static_cast<long>(InvokeUntil(children[kClose], closed)));
  Log("closed\t%d", closed() ? 1 : 0);

  // An element a client still holds once the window is gone.
  VARIANT name;
  Log("gone\t%ld\t%ld", static_cast<long>(PropertyOf(children[kClose], kName, &name)),
      static_cast<long>(InvokeChild(children[kClose])));
  VariantClear(&name);
  for (int i = 0; i < count; ++i) children[i]->Release();
  fragment_root->Release();
  root->Release();
  root_simple->Release();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 2 || !(log_file = std::fopen(__argv[1], "w"))) return kExitNoLog;
  FrameWindow window;
  InitFrameWindow(&window, kWidth, kHeight, kTitle, /*resizable=*/1, /*show_border=*/1);
  window.show_icon = 0;
  window.client_color = 0xFFFFFF;
  window.on_close = OnClose;
  const HWND hwnd = OpenFrameWindow(&window);
  if (!hwnd) return kExitNoWindow;
  std::thread script([hwnd] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Script(hwnd);
    Log("end");
    script_done = true;
    CoUninitialize();
  });
  while (!script_done) {
    {
      std::lock_guard<std::mutex> hold(FrameLock());
      if (IsWindow(hwnd)) PaintClientArea(&window);
      KitFlushBatch();
    }
    Sleep(10);
  }
  script.join();
  StopFrameTracking();
  std::fclose(log_file);
  return 0;
}
