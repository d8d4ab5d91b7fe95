// The caption's parts as Microsoft Active Accessibility children of the kit window's client area.
// Each part is a simple element (child id = its index + 1) with its role, its name, its state, its
// screen rectangle, hit testing, navigation among its siblings and, for an available push button,
// a default action, "按" ("Press" outside Chinese), which queues KIT_EVENT_PART_ACTION for the
// program (the frame's tracking thread does what a click does). The object reads the parts afresh
// at every call, so a client sees the caption as it is now (the maximize button named as the
// restore button while maximized); it keeps only the window's handle, and answers nothing once the
// window is gone. UI Automation clients have a provider of their own (kit_win32_automation).
#include "platform/win32/kit_win32_accessible.h"

#include <oleacc.h>

#include <atomic>
#include <cstring>
#include <new>

#include "platform/kit/kit_parts.h"
#include "platform/win32/kit_win32_libraries.h"
#include "platform/win32/kit_win32_tooltips.h"

namespace kit_win32 {

using namespace kit;  // the kit's core, whose parts these serve

namespace {

// The accessibility libraries' calls. An object exists only once AnswerGetObject had them, so
// every call it makes finds them.
const AccessibilityCalls& Com() { return *Accessibility(); }

// The interface's id as the header declares it. Not IID_IAccessible: the x86_64 MinGW-w64 oleacc
// import library exports that name as a function, so the 64-bit program linked the address of its
// import thunk as the id, and no client could reach the object (the i686 library has no such
// export, and libuuid's GUID is taken there).
const IID& AccessibleId() { return __uuidof(IAccessible); }

// A push button's default action, named as the system names its own buttons': "按" where the
// user's language is Chinese (the caption's names are), "Press" elsewhere.
const wchar_t* PressInTheProgramsLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? L"\u6309" : L"Press";
}

BSTR NameOf(const StoredPart& part) {
  wchar_t name[KIT_MAX_PART_NAME + 1];
  PartNameWide(part, name, KIT_MAX_PART_NAME + 1);
  return Com().sys_alloc_string(name);
}

class CaptionAccessible final : public IAccessible {
 public:
  explicit CaptionAccessible(HWND hwnd) : hwnd_(hwnd) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, AccessibleId())) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: clients of MSAA call the IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!IsWindow(hwnd_)) return E_FAIL;
    return Com().accessible_object_from_window(hwnd_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = CurrentParts().count;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    StoredPart part;
    return PartOf(child, &part) ? S_FALSE : E_INVALIDARG;  // simple elements: no object of their own
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (IsSelf(child)) {
      wchar_t title[256] = {};
      GetWindowTextW(hwnd_, title, 256);
      *name = Com().sys_alloc_string(title);
      return S_OK;
    }
    StoredPart part;
    if (!PartOf(child, &part)) return E_INVALIDARG;
    *name = NameOf(part);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return Nothing(child, value); }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override { return Nothing(child, text); }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    Com().variant_init(role);
    StoredPart part;
    if (!IsSelf(child) && !PartOf(child, &part)) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = IsSelf(child) ? ROLE_SYSTEM_CLIENT : part.role;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    Com().variant_init(state);
    StoredPart part;
    if (!IsSelf(child) && !PartOf(child, &part)) return E_INVALIDARG;
    state->vt = VT_I4;
    // The client area takes the keyboard, as a native window's does.
    const LONG own = STATE_SYSTEM_FOCUSABLE | (GetFocus() == hwnd_ ? STATE_SYSTEM_FOCUSED : 0);
    state->lVal = IsSelf(child) ? own : static_cast<LONG>(part.state);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return Nothing(child, help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override { return Nothing(child, keys); }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    Com().variant_init(focus);
    if (GetFocus() != hwnd_) return S_FALSE;
    focus->vt = VT_I4;
    focus->lVal = CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    Com().variant_init(selection);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!action) return E_POINTER;
    *action = nullptr;
    StoredPart part;
    if (IsSelf(child)) return S_FALSE;
    if (!PartOf(child, &part)) return E_INVALIDARG;
    if (!IsAvailablePushButton(part)) return S_FALSE;
    *action = Com().sys_alloc_string(PressInTheProgramsLanguage());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* width, LONG* height, VARIANT child) override {
    if (!x || !y || !width || !height) return E_POINTER;
    *x = *y = *width = *height = 0;
    RECT r = {};
    if (IsSelf(child)) {
      if (!GetClientRect(hwnd_, &r)) return E_FAIL;
    } else {
      StoredPart part;
      if (!PartOf(child, &part)) return E_INVALIDARG;
      r = RECT{part.rect.left, part.rect.top, part.rect.right, part.rect.bottom};
    }
    POINT origin = {0, 0};
    if (!ClientToScreen(hwnd_, &origin)) return E_FAIL;
    *x = r.left + origin.x;
    *y = r.top + origin.y;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    Com().variant_init(end);
    const int count = CurrentParts().count;
    long next = 0;  // a child id, 0 for none
    if (IsSelf(start)) {
      if (direction == NAVDIR_FIRSTCHILD) next = count > 0 ? 1 : 0;
      if (direction == NAVDIR_LASTCHILD) next = count;
    } else {
      StoredPart part;
      if (!PartOf(start, &part)) return E_INVALIDARG;
      const long id = start.lVal;
      if (direction == NAVDIR_NEXT && id < count) next = id + 1;
      if (direction == NAVDIR_PREVIOUS && id > 1) next = id - 1;
    }
    if (next == 0) return S_FALSE;
    end->vt = VT_I4;
    end->lVal = next;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    Com().variant_init(hit);
    POINT p = {x, y};
    RECT client = {};
    if (!ScreenToClient(hwnd_, &p) || !GetClientRect(hwnd_, &client) || !PtInRect(&client, p)) return S_FALSE;
    hit->vt = VT_I4;
    hit->lVal = PartIndexAt(CurrentParts(), p.x, p.y) + 1;  // CHILDID_SELF (0) where no part lies
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    StoredPart part;
    if (IsSelf(child)) return DISP_E_MEMBERNOTFOUND;
    if (!PartOf(child, &part)) return E_INVALIDARG;
    return PressPart(static_cast<int>(child.lVal - 1)) ? S_OK : DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  static bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
  // The part a child id names, as it is now.
  static bool PartOf(const VARIANT& child, StoredPart* part) {
    if (child.vt != VT_I4 || child.lVal < 1) return false;
    const PartList parts = CurrentParts();
    if (child.lVal > parts.count) return false;
    *part = parts.parts[child.lVal - 1];
    return true;
  }
  // A text the parts do not have: none, for the object and every child.
  static HRESULT Nothing(const VARIANT& child, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    StoredPart part;
    if (!IsSelf(child) && !PartOf(child, &part)) return E_INVALIDARG;
    return S_FALSE;
  }

  HWND hwnd_;
  std::atomic<ULONG> references_{1};
};

}  // namespace

LRESULT AnswerGetObject(HWND hwnd, WPARAM wparam, LPARAM lparam, bool* answered) {
  *answered = false;
  if (static_cast<LONG>(lparam) != static_cast<LONG>(OBJID_CLIENT) || CurrentParts().count == 0) return 0;
  // The libraries come at the first request, which is the first a screen reader makes.
  const AccessibilityCalls* com = Accessibility();
  if (!com || !ComReadyOnWindowThread()) return 0;
  CaptionAccessible* object = new (std::nothrow) CaptionAccessible(hwnd);
  if (!object) return 0;
  const LRESULT result = com->lresult_from_object(AccessibleId(), wparam, object);
  object->Release();
  *answered = result >= 0;
  return result;
}

void TellAccessibilityClients(HWND hwnd) {
  PartEvent events[kMaxPartEvents];
  const int count = TakePartEvents(events);
  for (int i = 0; i < count; ++i) {
    DWORD event = EVENT_OBJECT_REORDER;
    switch (events[i].change) {
      case PartChange::kName:
        event = EVENT_OBJECT_NAMECHANGE;
        break;
      case PartChange::kState:
        event = EVENT_OBJECT_STATECHANGE;
        break;
      case PartChange::kLocation:
        event = EVENT_OBJECT_LOCATIONCHANGE;
        break;
      case PartChange::kReorder:
        event = EVENT_OBJECT_REORDER;
        break;
    }
    NotifyWinEvent(event, hwnd, OBJID_CLIENT, events[i].child);
  }
}

void TellFocus(HWND hwnd) { NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF); }

}  // namespace kit_win32
