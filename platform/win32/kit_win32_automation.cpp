// The caption's parts as UI Automation elements: a fragment root hosted by the kit window (a
// window element, named by the window's title) whose children are the parts, in the order given.
// Each part is a title bar, a button or, for any other role, a custom control, named as the
// accessible object names it; it is enabled unless unavailable, off screen (with an empty
// rectangle) while the window is minimized, and a push button has the Invoke pattern, which does
// what the accessible object's default action does: KIT_EVENT_PART_ACTION is queued, and the
// program does what a click does (the close button asks). An element keeps only the window's
// handle and the part's index and reads the parts afresh at every call, so a client sees the
// caption as it is now; once the part or the window is gone, it answers
// UIA_E_ELEMENTNOTAVAILABLE.
//
// The rule it keeps: an element's call may come on any thread, while the window thread waits for
// anything (the provider does not ask for COM threading: its calls would then wait for the window
// thread, which is itself waiting when UI Automation navigates from it, and neither would go on).
// So a call reads the parts under their lock, the window's place, title and keyboard focus without
// a message to it, and queues what it asks the program to do.
#include "platform/win32/kit_win32_automation.h"

#include <atomic>
#include <new>

#include "platform/kit/kit_parts.h"
#include "platform/win32/kit_win32_libraries.h"
#include "platform/win32/kit_win32_tooltips.h"

namespace kit_win32 {

// The Invoke pattern's interface, which the mingw-w64 headers do not declare.
struct InvokeProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
constexpr IID kInvokeProviderId = {0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};

using namespace kit;  // the kit's core, whose parts these serve

namespace {

// What the mingw-w64 headers lack of UI Automation's client-side definitions.
constexpr PROPERTYID kControlType = 30003, kName = 30005, kHasKeyboardFocus = 30008, kIsKeyboardFocusable = 30009,
                     kIsEnabled = 30010, kIsOffscreen = 30022, kIsInvokePatternAvailable = 30031;
constexpr PATTERNID kInvokePattern = 10000;
constexpr CONTROLTYPEID kButton = 50000, kCustom = 50025, kWindow = 50032, kTitleBar = 50037;
constexpr HRESULT kElementNotEnabled = kUiaElementNotEnabled;
constexpr HRESULT kElementNotAvailable = kUiaElementNotAvailable;

constexpr int kRoot = -1;  // the index that names the fragment root

bool given = false;  // whether UI Automation was given a provider for the window; the window thread's

const AutomationCalls& Uia() { return *Automation(); }

void SetBool(VARIANT* out, bool value) {
  out->vt = VT_BOOL;
  out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetInt(VARIANT* out, int value) {
  out->vt = VT_I4;
  out->lVal = value;
}

HRESULT SetText(VARIANT* out, const wchar_t* text) {
  out->bstrVal = Uia().sys_alloc_string(text);
  if (!out->bstrVal) return E_OUTOFMEMORY;
  out->vt = VT_BSTR;
  return S_OK;
}

CONTROLTYPEID ControlTypeOf(const StoredPart& part) {
  if (part.role == KIT_ROLE_TITLEBAR) return kTitleBar;
  if (part.role == KIT_ROLE_PUSHBUTTON) return kButton;
  return kCustom;
}

class Element final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IRawElementProviderFragmentRoot,
                      public InvokeProvider {
 public:
  Element(HWND hwnd, int index) : hwnd_(hwnd), index_(index) {}

  // Returns: a new element for the part at `index` (kRoot: the fragment root) into `out`.
  static HRESULT Give(HWND hwnd, int index, IRawElementProviderFragment** out) {
    *out = nullptr;
    Element* element = new (std::nothrow) Element(hwnd, index);
    if (!element) return E_OUTOFMEMORY;
    *out = static_cast<IRawElementProviderFragment*>(element);
    return S_OK;
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(IRawElementProviderSimple))) {
      *out = static_cast<IRawElementProviderSimple*>(this);
    } else if (IsEqualIID(riid, __uuidof(IRawElementProviderFragment))) {
      *out = static_cast<IRawElementProviderFragment*>(this);
    } else if (index_ == kRoot && IsEqualIID(riid, __uuidof(IRawElementProviderFragmentRoot))) {
      *out = static_cast<IRawElementProviderFragmentRoot*>(this);
    } else if (index_ != kRoot && IsEqualIID(riid, kInvokeProviderId)) {
      *out = static_cast<InvokeProvider*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(enum ProviderOptions* options) override {
    if (!options) return E_POINTER;
    *options = ProviderOptions_ServerSideProvider;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    StoredPart part;
    const HRESULT there = Look(&part);
    if (FAILED(there) || index_ == kRoot) return there;
    if (pattern == kInvokePattern && part.role == KIT_ROLE_PUSHBUTTON) {
      *out = static_cast<InvokeProvider*>(this);
      AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
    if (!value) return E_POINTER;
    value->vt = VT_EMPTY;
    StoredPart part;
    const HRESULT there = Look(&part);
    if (FAILED(there)) return there;
    return index_ == kRoot ? RootProperty(property, value) : PartProperty(part, property, value);
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
    if (!host) return E_POINTER;
    *host = nullptr;
    // The root stands for the window: the system's own provider for the window comes with it.
    if (index_ != kRoot) return S_OK;
    return IsWindow(hwnd_) ? Uia().host_provider_from_hwnd(hwnd_, host) : kElementNotAvailable;
  }

  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE Navigate(enum NavigateDirection direction, IRawElementProviderFragment** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    StoredPart part;
    const HRESULT there = Look(&part);
    if (FAILED(there)) return there;
    const int count = CurrentParts().count;
    int next = kNone;
    if (index_ == kRoot) {
      // The root's parent, the desktop, is the system's to give.
      if (direction == NavigateDirection_FirstChild && count > 0) next = 0;
      if (direction == NavigateDirection_LastChild && count > 0) next = count - 1;
    } else {
      if (direction == NavigateDirection_Parent) next = kRoot;
      if (direction == NavigateDirection_NextSibling && index_ + 1 < count) next = index_ + 1;
      if (direction == NavigateDirection_PreviousSibling && index_ > 0) next = index_ - 1;
    }
    return next == kNone ? S_OK : Give(hwnd_, next, out);
  }
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) override {
    if (!id) return E_POINTER;
    *id = nullptr;
    StoredPart part;
    const HRESULT there = Look(&part);
    // The root takes the window's own id, which the system gives it.
    if (FAILED(there) || index_ == kRoot) return there;
    SAFEARRAY* array = Uia().safe_array_create_vector(VT_I4, 0, 2);
    if (!array) return E_OUTOFMEMORY;
    int values[2] = {kUiaAppendRuntimeId, index_ + 1};
    for (LONG i = 0; i < 2; ++i) Uia().safe_array_put_element(array, &i, &values[i]);
    *id = array;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(struct UiaRect* out) override {
    if (!out) return E_POINTER;
    *out = UiaRect{0, 0, 0, 0};
    StoredPart part;
    const HRESULT there = Look(&part);
    if (FAILED(there)) return there;
    RECT r = {};
    if (index_ == kRoot) {
      if (!GetClientRect(hwnd_, &r)) return kElementNotAvailable;
    } else {
      if (part.state & KIT_STATE_INVISIBLE) return S_OK;  // nowhere on the screen
      r = RECT{part.rect.left, part.rect.top, part.rect.right, part.rect.bottom};
    }
    POINT origin = {0, 0};
    if (!ClientToScreen(hwnd_, &origin)) return kElementNotAvailable;
    *out = UiaRect{static_cast<double>(r.left + origin.x), static_cast<double>(r.top + origin.y),
                   static_cast<double>(r.right - r.left), static_cast<double>(r.bottom - r.top)};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override {
    if (!roots) return E_POINTER;
    *roots = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFocus() override {
    StoredPart part;
    const HRESULT there = Look(&part);
    if (FAILED(there)) return there;
    // The parts never take the keyboard; the window does, as its client area, once it is the
    // active window.
    if (index_ == kRoot) SetForegroundWindow(hwnd_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override {
    if (!root) return E_POINTER;
    *root = nullptr;
    if (!IsWindow(hwnd_)) return kElementNotAvailable;
    Element* element = new (std::nothrow) Element(hwnd_, kRoot);
    if (!element) return E_OUTOFMEMORY;
    *root = static_cast<IRawElementProviderFragmentRoot*>(element);
    return S_OK;
  }

  // IRawElementProviderFragmentRoot
  HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    POINT p = {static_cast<LONG>(x), static_cast<LONG>(y)};
    RECT client = {};
    if (!IsWindow(hwnd_)) return kElementNotAvailable;
    if (!ScreenToClient(hwnd_, &p) || !GetClientRect(hwnd_, &client) || !PtInRect(&client, p)) return S_OK;
    const int at = PartIndexAt(CurrentParts(), p.x, p.y);
    return Give(hwnd_, at < 0 ? kRoot : at, out);
  }
  HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;  // the keyboard is on the root, or elsewhere: no part takes it
    return IsWindow(hwnd_) ? S_OK : kElementNotAvailable;
  }

  // InvokeProvider
  HRESULT STDMETHODCALLTYPE Invoke() override {
    StoredPart part;
    const HRESULT there = Look(&part);
    if (FAILED(there)) return there;
    return PressPart(index_) ? S_OK : kElementNotEnabled;
  }

 private:
  static constexpr int kNone = -2;

  // The element's part as it is now (nothing for the root): UIA_E_ELEMENTNOTAVAILABLE once the
  // window or the part is gone.
  HRESULT Look(StoredPart* part) const {
    if (!IsWindow(hwnd_)) return kElementNotAvailable;
    if (index_ == kRoot) return S_OK;
    const PartList parts = CurrentParts();
    if (index_ >= parts.count) return kElementNotAvailable;
    *part = parts.parts[index_];
    return S_OK;
  }

  // Whether the window has the keyboard, asked of its thread's input (GetFocus answers for the
  // calling thread's alone).
  bool HasKeyboard() const {
    GUITHREADINFO input = {};
    input.cbSize = sizeof input;
    return GetGUIThreadInfo(GetWindowThreadProcessId(hwnd_, nullptr), &input) && input.hwndFocus == hwnd_;
  }

  HRESULT RootProperty(PROPERTYID property, VARIANT* value) const {
    switch (property) {
      case kControlType:
        SetInt(value, kWindow);
        return S_OK;
      case kName: {
        wchar_t title[256] = {};
        InternalGetWindowText(hwnd_, title, 256);
        return SetText(value, title);
      }
      case kIsKeyboardFocusable:
        SetBool(value, true);
        return S_OK;
      case kHasKeyboardFocus:
        SetBool(value, HasKeyboard());
        return S_OK;
      default:
        return S_OK;  // the window's own provider answers the rest
    }
  }

  static HRESULT PartProperty(const StoredPart& part, PROPERTYID property, VARIANT* value) {
    switch (property) {
      case kControlType:
        SetInt(value, ControlTypeOf(part));
        return S_OK;
      case kName: {
        wchar_t name[KIT_MAX_PART_NAME + 1];
        PartNameWide(part, name, KIT_MAX_PART_NAME + 1);
        return SetText(value, name);
      }
      case kIsEnabled:
        SetBool(value, !(part.state & KIT_STATE_UNAVAILABLE));
        return S_OK;
      case kIsOffscreen:
        SetBool(value, (part.state & KIT_STATE_INVISIBLE) != 0);
        return S_OK;
      case kIsKeyboardFocusable:
      case kHasKeyboardFocus:
        SetBool(value, false);
        return S_OK;
      case kIsInvokePatternAvailable:
        SetBool(value, part.role == KIT_ROLE_PUSHBUTTON);
        return S_OK;
      default:
        return S_OK;
    }
  }

  HWND hwnd_;
  int index_;
  std::atomic<ULONG> references_{1};
};

}  // namespace

LRESULT AnswerAutomation(HWND hwnd, WPARAM wparam, LPARAM lparam, bool* answered) {
  *answered = false;
  if (static_cast<LONG>(lparam) != kUiaRootObjectId || CurrentParts().count == 0) return 0;
  // UI Automation comes at the first request, which is the first such a client makes.
  if (!ComReadyOnWindowThread()) return 0;
  IRawElementProviderSimple* root = NewAutomationRoot(hwnd);
  if (!root) return 0;
  const LRESULT result = Uia().return_raw_element_provider(hwnd, wparam, lparam, root);
  root->Release();
  given = true;
  *answered = true;
  return result;
}

IRawElementProviderSimple* NewAutomationRoot(HWND hwnd) {
  if (!Automation()) return nullptr;
  Element* root = new (std::nothrow) Element(hwnd, kRoot);
  return root ? static_cast<IRawElementProviderSimple*>(root) : nullptr;
}

void EndAutomation(HWND hwnd) {
  if (!given) return;
  Uia().return_raw_element_provider(hwnd, 0, 0, nullptr);
  given = false;
}

}  // namespace kit_win32
