// The simulated window manager: the Windows calls of native_window.h and the scripting and
// read-back API of sim.h, over one process-wide state.
//
// Locking: the state's mutex is never held while calling into the kit core (namespace kit), while
// a MessageBoxA waits for its answer, or while sleeping. The kit core calls the host with its own
// locks held (HostMeasureText and HostRenderText under the kit lock, HostPresent under the front
// buffer's lock and maybe the kit lock), and those take the state's mutex, so the only order ever
// taken is kit lock, front buffer's lock, then state mutex.
//
// The call log holds every native call the program makes except Sleep: the tracking thread and
// the frame loop sleep every 10 ms, and logging that would grow the log without bound.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/kit/kit_hit_test.h"
#include "platform/kit/kit_host.h"
#include "platform/kit/kit_parts.h"
#include "platform/kit/kit_testing.h"
#include "platform/native_window.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_state.h"

namespace sim_internal {

// Allocated once and never destroyed: a system close ends the process with std::exit while the
// frame loop and the tracking thread still run, and no exit-time destructor may pull the state
// from under them.
SimState& State() {
  static SimState* const state = [] {
    SimState* made = new SimState;
    made->calls.reserve(kLogReserve);
    made->sizings.reserve(kLogReserve);
    return made;
  }();
  return *state;
}

// The handle when it names the live kit window.
SimWindow* LiveWindow(SimState& state, HWND handle) {
  if (handle == nullptr || handle != state.window || !handle->exists) return nullptr;
  return handle;
}

// Clamps an outer width to [0, SM_CXMAXTRACK].
int ClampWidth(int width) { return std::min(std::max(width, 0), kMaxTrackWidth); }

// Clamps an outer height to [0, SM_CYMAXTRACK].
int ClampHeight(int height) { return std::min(std::max(height, 0), kMaxTrackHeight); }

int ClampWidth(const SimWindow& window, int width) {
  width = ClampWidth(width);
  if (window.show_cmd == SW_SHOWMINIMIZED || window.least_client_width <= 0) return width;
  return std::max(width, ClampWidth(OuterWidth(window, window.least_client_width)));
}

int ClampHeight(const SimWindow& window, int height) {
  height = ClampHeight(height);
  if (window.show_cmd == SW_SHOWMINIMIZED || window.least_client_height <= 0) return height;
  return std::max(height, ClampHeight(OuterHeight(window, window.least_client_height)));
}

// System cursors are shared resources; here a cursor's handle is its resource id.
HCURSOR SystemCursor(uintptr_t id) { return reinterpret_cast<HCURSOR>(id); }

}  // namespace sim_internal

using namespace sim_internal;

namespace {

// The non-client insets a style gives a top-level window.
struct Insets {
  int side = 0;     // left, right and bottom frame (the top frame too, above the caption)
  int caption = 0;  // caption height below the top frame
};

// Frame thickness follows the style bits as Windows draws them: a caption (which includes the
// dialog frame) or a dialog frame gives the 3-px fixed frame, a thin border alone 1 px, a sizing
// frame (WS_THICKFRAME) 4 px more; none at all for a window whose procedure keeps its whole
// rectangle as client area (`whole_client`, a window opened with KIT_NATIVE_FRAME).
Insets InsetsOf(LONG style, bool whole_client = false) {
  Insets in;
  if (whole_client) return in;
  if ((style & WS_CAPTION) == WS_CAPTION) in.caption = kCaptionHeight;
  if (style & WS_DLGFRAME) {
    in.side = kFixedFrame;
  } else if (style & WS_BORDER) {
    in.side = 1;
  }
  if (style & WS_THICKFRAME) in.side += kSizingFrame;
  return in;
}
Insets InsetsOf(const SimWindow& w) { return InsetsOf(w.style, w.native_frame); }

}  // namespace

namespace sim_internal {

// Client width plus the frame on both sides.
int OuterWidth(const SimWindow& window, int client_width) {
  return std::max(client_width, 0) + 2 * InsetsOf(window).side;
}

// Client height plus the caption and the frame above and below.
int OuterHeight(const SimWindow& window, int client_height) {
  const Insets in = InsetsOf(window);
  return std::max(client_height, 0) + in.caption + 2 * in.side;
}

int ClientWidth(const SimWindow& window) { return Width(window.rect) - 2 * InsetsOf(window).side; }

int ClientHeight(const SimWindow& window) {
  const Insets in = InsetsOf(window);
  return Height(window.rect) - in.caption - 2 * in.side;
}

// The tracking thread sizes the window on every step of a corner drag, which must not allocate:
// the room is reserved, and ClearCalls keeps it.
void NoteSizing(SimState& state, int width, int height) { state.sizings.push_back(sim::Size{width, height}); }

size_t MonitorIndexOf(const SimState& s, const RECT& window) {
  size_t best = 0;
  int64_t best_area = 0, best_distance = INT64_MAX;
  const int64_t cx = (int64_t{window.left} + window.right) / 2, cy = (int64_t{window.top} + window.bottom) / 2;
  for (size_t i = 0; i < s.monitors.size(); ++i) {
    const RECT& m = s.monitors[i].rect;
    const int64_t w = std::min<int64_t>(window.right, m.right) - std::max<int64_t>(window.left, m.left);
    const int64_t h = std::min<int64_t>(window.bottom, m.bottom) - std::max<int64_t>(window.top, m.top);
    const int64_t area = w > 0 && h > 0 ? w * h : 0;
    const int64_t dx = cx < m.left ? m.left - cx : cx >= m.right ? cx - m.right + 1 : 0;
    const int64_t dy = cy < m.top ? m.top - cy : cy >= m.bottom ? cy - m.bottom + 1 : 0;
    const int64_t distance = dx * dx + dy * dy;
    if (area > best_area || (best_area == 0 && area == 0 && distance < best_distance)) {
      best = i;
      best_area = area;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace sim_internal

void DefaultSysColors(uint32_t (&colors)[32]) {
  std::fill(std::begin(colors), std::end(colors), 0u);
  colors[COLOR_ACTIVECAPTION] = 0xD1B499;
  colors[COLOR_INACTIVECAPTION] = 0xDBCDBF;
  colors[COLOR_WINDOWFRAME] = 0x646464;
  colors[COLOR_CAPTIONTEXT] = 0x000000;
  colors[COLOR_HIGHLIGHT] = 0xFF9933;
  colors[COLOR_INACTIVECAPTIONTEXT] = 0x544E43;
}

std::vector<sim::Monitor> DefaultMonitors() {
  return {sim::Monitor{RECT{0, 0, sim::kScreenWidth, sim::kScreenHeight}, RECT{0, 0, kWorkAreaWidth, kWorkAreaHeight}, 96}};
}

namespace {

// A pointer or handle as the integer the call log records.
int64_t Value(const void* pointer) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
}

// Appends one native call to the log; call with the state's mutex held.
void Log(SimState& s, const char* name, std::initializer_list<int64_t> args,
         const char* text = nullptr) {
  s.calls.emplace_back();
  LoggedCall& call = s.calls.back();
  call.name = name;
  for (const int64_t arg : args) {
    if (call.count == LoggedCall::kMaxArgs) break;
    call.args[call.count++] = arg;
  }
  if (text != nullptr) call.text = text;
}

// A native call from its start to its return: the state's mutex is held and the call is logged.
struct NativeCall {
  NativeCall(const char* name, std::initializer_list<int64_t> args, const char* text = nullptr)
      : s(State()), hold(s.lock) {
    Log(s, name, args, text);
  }
  SimState& s;
  std::unique_lock<std::mutex> hold;
};

// A native call on a window; `w` is the window the handle names while it is the live kit window,
// null otherwise.
struct WindowCall : NativeCall {
  WindowCall(const char* name, HWND window, std::initializer_list<int64_t> args,
             const char* text = nullptr)
      : NativeCall(name, args, text), w(LiveWindow(s, window)) {}
  SimWindow* const w;
};

// The calling thread's id: handed out by CreateThread for the threads it starts, else on the
// thread's first call here. Call with the state's mutex held.
thread_local DWORD this_thread_id = 0;
DWORD ThisThreadId(SimState& s) {
  if (this_thread_id == 0) this_thread_id = s.next_thread_id++;
  return this_thread_id;
}

// A thread id that names a thread: one handed out so far, or the kit window's thread's.
bool KnownThread(const SimState& s, DWORD id) { return id != 0 && id < s.next_thread_id; }

bool Attached(const SimState& s, DWORD a, DWORD b) {
  for (const auto& [thread, to] : s.attached) {
    if ((thread == a && to == b) || (thread == b && to == a)) return true;
  }
  return false;
}

// The oldest WM_QUIT posted to the thread, or the end of the list.
std::vector<SimState::PostedQuit>::iterator PostedQuitOf(SimState& s, DWORD thread) {
  return std::find_if(s.quits.begin(), s.quits.end(), [thread](const SimState::PostedQuit& q) { return q.thread == thread; });
}

// Where a maximized window goes, on the display that holds it: a bordered one to its work area's
// top-left, its frame beyond the work area's edges (at the maximized size on the primary); a
// borderless one, which has no frame to hide off-screen, fills the work area above the taskbar.
RECT MaximizedRect(const SimState& s, const SimWindow& w) {
  const RECT work = s.monitors[MonitorIndexOf(s, w.rect)].work;
  if (w.native_frame) {
    const RECT whole = s.monitors[MonitorIndexOf(s, w.rect)].rect;
    const kit::PixelRect r = kit::MaximizedRect(kit::PixelRect{whole.left, whole.top, whole.right, whole.bottom},
                                                kit::PixelRect{work.left, work.top, work.right, work.bottom},
                                                s.autohide_edges);
    return RECT{r.left, r.top, r.right, r.bottom};
  }
  const Insets in = InsetsOf(w.style);
  if (in.side == 0 && in.caption == 0) return work;
  const int grow_x = kMaximizedWidth - kWorkAreaWidth, grow_y = kMaximizedHeight - kWorkAreaHeight;
  return RECT{work.left, work.top, work.right + grow_x, work.bottom + grow_y};
}

// The cursor in client coordinates when a mouse message would reach the kit window there: the
// window exists, is visible and not minimized, no caption drag runs (it captures the mouse) and
// no box is open (a modal box disables its owner).
bool ClientPointUnderCursor(const SimState& s, POINT* client) {
  const SimWindow* w = s.window;
  if (w == nullptr || !w->exists || !(w->style & WS_VISIBLE)) return false;
  if (w->show_cmd == SW_SHOWMINIMIZED || s.dragging || !s.open_boxes.empty()) return false;
  const Insets in = InsetsOf(*w);
  const int width = ClientWidth(*w);
  const int height = ClientHeight(*w);
  // The cursor may stand anywhere in int, the window far from it.
  const int64_t x = int64_t{s.cursor.x} - (int64_t{w->rect.left} + in.side);
  const int64_t y = int64_t{s.cursor.y} - (int64_t{w->rect.top} + in.side + in.caption);
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  *client = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  return true;
}

// A mouse message as the kit's window thread builds it from a Windows message.
KitMouseMessage MouseMessage(uint32_t code, int x, int y, bool lbutton) {
  KitMouseMessage m{};
  m.message = code;
  m.lbutton = lbutton;
  m.x = static_cast<int16_t>(x);
  m.y = static_cast<int16_t>(y);
  return m;
}

// A posted mouse message as the kit's window procedure reads it: the point packed in lparam
// (signed 16-bit halves, x low), the key state in wparam's MK_ flags, the wheel delta in its
// high half.
KitMouseMessage PostedMouseMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  const WORD keys = GET_KEYSTATE_WPARAM(wparam);
  KitMouseMessage m = MouseMessage(message, static_cast<SHORT>(LOWORD(lparam)),
                                   static_cast<SHORT>(HIWORD(lparam)), (keys & MK_LBUTTON) != 0);
  m.rbutton = (keys & MK_RBUTTON) != 0;
  m.shift = (keys & MK_SHIFT) != 0;
  m.ctrl = (keys & MK_CONTROL) != 0;
  m.mbutton = (keys & MK_MBUTTON) != 0;
  if (message == WM_MOUSEWHEEL) m.wheel = GET_WHEEL_DELTA_WPARAM(wparam);
  return m;
}

// A key message as the kit's window procedure builds it: the modifiers from the window thread's
// key state, the character of WM_CHAR as the code point it was given.
KitKeyMessage KeyMessage(const SimState& s, UINT message, WPARAM wparam, LPARAM lparam) {
  KitKeyMessage k{};
  k.message = message;
  if (message == WM_CHAR) {
    k.character = static_cast<uint32_t>(wparam);
  } else {
    k.key = static_cast<uint32_t>(wparam);
  }
  k.flags = static_cast<uint32_t>(lparam);
  k.shift = s.keys_down[VK_SHIFT];
  k.ctrl = s.keys_down[VK_CONTROL];
  k.alt = s.keys_down[VK_MENU];
  return k;
}

// The context code of a key message's lparam: Alt was down. The system's default window procedure
// answers WM_SYSKEYDOWN of F4 with it as a close request, whoever made the message.
constexpr LPARAM kAltDown = LPARAM{1} << 29;
bool IsAltF4(UINT message, WPARAM wparam, LPARAM lparam) {
  return message == WM_SYSKEYDOWN && wparam == static_cast<WPARAM>(VK_F4) && (lparam & kAltDown) != 0;
}

// The system's close request at the kit window, as its procedure answers WM_CLOSE: queued for a
// program that takes it; else, from the user (the window manager, Alt+F4), the window closes and
// the process ends with exit code 0, while one posted by a program is only logged (see sim.h).
void CloseRequestAtWindow(bool from_user) {
  if (kit::QueueCloseRequest() || !from_user) return;
  kit::HostCloseWindow(true);
  std::exit(0);
}

// What the kit's window thread queues: a mouse message, or an event of another kind.
void Queue(const KitMouseMessage& message) { kit::QueueMouseMessage(message); }
void Queue(const KitEvent& event) { kit::QueueEvent(event); }

// Input reaches the kit in the order it was made. `step` runs with the state's mutex held and
// gives the mouse message or the event, if any, that the kit's window thread would queue for it;
// that is queued once the mutex is released, with the input order still held so that no other
// input overtakes it in between.
template <typename Step>
void QueueInOrder(Step step) {
  SimState& s = State();
  std::lock_guard<std::mutex> order(s.input_order);
  decltype(step(s)) queued;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    queued = step(s);
  }
  if (queued) Queue(*queued);
}

// An event of the window's that is no mouse message, of the kind, its other fields 0.
KitEvent Event(KitEventKind kind) {
  KitEvent event{};
  event.kind = kind;
  return event;
}

// The system's SC_KEYMENU with no character, which its default window procedure sends as F10 or
// Alt is released after being pressed alone: whether this key message is such a release.
bool IsMenuKeyCommand(const SimState& s, UINT message, WPARAM wparam) {
  const bool release = message == WM_SYSKEYUP || message == WM_KEYUP;
  return release && (wparam == static_cast<WPARAM>(VK_F10) || wparam == static_cast<WPARAM>(VK_MENU)) &&
         s.window != nullptr && s.window->exists;
}

// The system's SC_KEYMENU with that character at the kit window, as its procedure answers it:
// KIT_EVENT_MENU_KEY for a keyboard way into the menu of a window without a system menu.
void PressWindowMenuKeyWith(intptr_t character) {
  QueueInOrder([character](SimState& s) -> std::optional<KitEvent> {
    // A window with a caption of the system's has the system's menu.
    if (s.window == nullptr || !s.window->exists || (s.window->style & WS_CAPTION) == WS_CAPTION) return std::nullopt;
    if (!kit::AsksForWindowMenu(SC_KEYMENU, character)) return std::nullopt;
    return Event(KIT_EVENT_MENU_KEY);
  });
}

// The message a client-area input at the cursor gives, when the cursor is where one reaches the
// window.
std::optional<KitMouseMessage> ClientMouseMessage(const SimState& s, uint32_t code, bool lbutton) {
  POINT client;
  if (!ClientPointUnderCursor(s, &client)) return std::nullopt;
  return MouseMessage(code, client.x, client.y, lbutton);
}

// Whether a press at the cursor now completes a double click with the last client press.
bool PairsWithLastPress(const SimState& s, std::chrono::steady_clock::time_point now) {
  if (!s.last_press.valid) return false;
  if (now - s.last_press.time >= kDoubleClickTime) return false;
  return std::abs(s.cursor.x - s.last_press.at.x) <= kDoubleClickSlop &&
         std::abs(s.cursor.y - s.last_press.at.y) <= kDoubleClickSlop;
}

}  // namespace

// ---- The Windows calls ----

// Only GWL_STYLE is kept; the new style takes effect on the frame at once. A top-level window
// always clips its siblings: Windows adds WS_CLIPSIBLINGS to whatever style is set.
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
  const WindowCall call("SetWindowLongA", window, {Value(window), index, value});
  if (call.w == nullptr || index != GWL_STYLE) return 0;
  const LONG old = call.w->style;
  call.w->style = value | WS_CLIPSIBLINGS;
  if (!(value & WS_VISIBLE)) call.s.dragging = false;
  return old;
}

// Reads the style back; other indexes read as 0.
LONG WINAPI GetWindowLongA(HWND window, int index) {
  const WindowCall call("GetWindowLongA", window, {Value(window), index});
  if (call.w == nullptr || index != GWL_STYLE) return 0;
  return call.w->style;
}

// The z-order is not modelled; the size is clamped to the maximum tracking size, and to the least
// size the window's procedure answers or else to 0.
BOOL WINAPI SetWindowPos(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  const WindowCall call("SetWindowPos", window,
                        {Value(window), Value(insert_after), x, y, cx, cy, flags});
  SimWindow* const w = call.w;
  if (w == nullptr) return FALSE;
  int left = w->rect.left;
  int top = w->rect.top;
  int width = Width(w->rect);
  int height = Height(w->rect);
  if (!(flags & SWP_NOMOVE)) {
    left = x;
    top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    width = ClampWidth(*w, cx);
    height = ClampHeight(*w, cy);
    NoteSizing(call.s, width, height);
  }
  w->rect = RECT{left, top, left + width, top + height};
  return TRUE;
}

// The outer rectangle in screen pixels.
BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
  const WindowCall call("GetWindowRect", window, {Value(window), Value(rect)});
  if (call.w == nullptr || rect == nullptr) return FALSE;
  *rect = call.w->rect;
  return TRUE;
}

// Keeps the window text (what the taskbar shows).
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  const WindowCall call("SetWindowTextA", window, {Value(window), Value(text)}, text);
  if (call.w == nullptr) return FALSE;
  call.w->text = text != nullptr ? text : "";
  call.w->text_wide = false;
  call.w->wide_text.clear();
  return TRUE;
}

namespace {

// Minimizes a window that is not minimized, to the system's small bar, remembering whether a
// restore brings it back maximized; a drag of it ends.
void Minimize(SimState& s, SimWindow* w) {
  if (w->show_cmd != SW_SHOWMINIMIZED) {
    w->restore_to_maximized = w->show_cmd == SW_SHOWMAXIMIZED;
    w->rect = RECT{kMinimizedPosition, kMinimizedPosition, kMinimizedPosition + kMinimizedWidth,
                   kMinimizedPosition + kMinimizedHeight};
    w->show_cmd = SW_SHOWMINIMIZED;
  }
  s.dragging = false;
}

}  // namespace

// Returns whether the window was visible before, as Windows does. The show state is kept apart
// from the style (no WS_MAXIMIZE / WS_MINIMIZE bits), so the style reads back as it was set.
BOOL WINAPI ShowWindow(HWND window, int command) {
  const WindowCall call("ShowWindow", window, {Value(window), command});
  SimWindow* const w = call.w;
  if (w == nullptr) return FALSE;
  const BOOL was_visible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE:
      w->style &= ~WS_VISIBLE;
      call.s.dragging = false;
      return was_visible;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      if (w->show_cmd == SW_SHOWMINIMIZED && w->restore_to_maximized) {
        w->rect = MaximizedRect(call.s, *w);
        w->show_cmd = SW_SHOWMAXIMIZED;
      } else if (w->show_cmd != SW_SHOWNORMAL) {
        w->rect = w->normal;
        w->show_cmd = SW_SHOWNORMAL;
      }
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (w->show_cmd == SW_SHOWNORMAL) w->normal = w->rect;
      Minimize(call.s, w);
      break;
    case SW_SHOWMAXIMIZED:
      // Already maximized: Windows leaves the window where it is, whatever its size now.
      if (w->show_cmd == SW_SHOWNORMAL) w->normal = w->rect;
      if (w->show_cmd != SW_SHOWMAXIMIZED) {
        w->rect = MaximizedRect(call.s, *w);
        w->show_cmd = SW_SHOWMAXIMIZED;
      }
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOW:
    case SW_SHOWNA:
      break;
    default:
      return was_visible;
  }
  w->style |= WS_VISIBLE;
  return was_visible;
}

// The fixed metrics of the simulated screen; unknown indexes give 0, as in Windows.
// Not in the call log: a read of a setting, as the double clicks the sim pairs keep it.
UINT WINAPI GetDoubleClickTime() { return static_cast<UINT>(kDoubleClickTime.count()); }

// Not in the call log: the kit window, while it is the active one, as the user left it.
HWND WINAPI GetForegroundWindow() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.window != nullptr && s.window->exists && s.window_active ? s.window : nullptr;
}

// Not in the call log either: reads of the system's colours and settings.
DWORD WINAPI GetSysColor(int index) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return index >= 0 && index < 32 ? s.sys_colors[index] : 0;
}

LSTATUS WINAPI RegGetValueA(HKEY key, LPCSTR sub_key, LPCSTR value, DWORD flags, LPDWORD, void* data, LPDWORD size) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  const bool theme = key == HKEY_CURRENT_USER && sub_key && value &&
                     std::string(sub_key) == "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize" &&
                     std::string(value) == "AppsUseLightTheme" && (flags & RRF_RT_REG_DWORD);
  if (!theme || s.apps_use_light_theme < 0) return ERROR_FILE_NOT_FOUND;
  if (data && size && *size >= sizeof(DWORD)) *static_cast<DWORD*>(data) = static_cast<DWORD>(s.apps_use_light_theme);
  if (size) *size = sizeof(DWORD);
  return ERROR_SUCCESS;
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT parameter, void* value, UINT) {
  if (action != SPI_GETHIGHCONTRAST || value == nullptr || parameter < sizeof(HIGHCONTRASTA)) return FALSE;
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  HIGHCONTRASTA* high = static_cast<HIGHCONTRASTA*>(value);
  high->dwFlags = s.high_contrast ? HCF_HIGHCONTRASTON : 0;
  high->lpszDefaultScheme = nullptr;
  return TRUE;
}

int WINAPI GetSystemMetrics(int index) {
  const NativeCall call("GetSystemMetrics", {index});
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return sim::kScreenWidth;
    case SM_CYSCREEN:
      return sim::kScreenHeight;
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
      return kFixedFrame;
    case SM_CYFULLSCREEN:
      return kFullScreenHeight;
    case SM_SWAPBUTTON:
      return call.s.swap_buttons ? TRUE : FALSE;
    case SM_CXMAXIMIZED:
      return kMaximizedWidth;
    case SM_CYMAXIMIZED:
      return kMaximizedHeight;
    case SM_CXMAXTRACK:
      return kMaxTrackWidth;
    case SM_CYMAXTRACK:
      return kMaxTrackHeight;
    default:
      return 0;
  }
}

// Windows refuses a record whose length is not sizeof(WINDOWPLACEMENT): 44 on 32-bit and 64-bit
// Windows, which is the value the program sets, and the size of this host's copy too
// (native_names.inc).
BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  const WindowCall call("GetWindowPlacement", window, {Value(window), Value(placement)});
  const SimWindow* const w = call.w;
  if (w == nullptr || placement == nullptr) return FALSE;
  if (placement->length != sizeof(WINDOWPLACEMENT)) return FALSE;
  placement->flags = 0;
  placement->showCmd = w->show_cmd;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // Workspace coordinates equal screen coordinates with the taskbar at the bottom.
  placement->rcNormalPosition = w->show_cmd == SW_SHOWNORMAL ? w->rect : w->normal;
  return TRUE;
}

// Sets the normal rectangle (in workspace coordinates, which equal screen coordinates here, as for
// GetWindowPlacement) and the show state at once: a normal window takes the rectangle, held to its
// least size as SetWindowPos holds it; a maximized or minimized one keeps it for its restore.
BOOL WINAPI SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  const WindowCall call("SetWindowPlacement", window,
                        {Value(window), placement ? static_cast<int64_t>(placement->showCmd) : -1});
  SimWindow* const w = call.w;
  if (w == nullptr || placement == nullptr) return FALSE;
  if (placement->length != sizeof(WINDOWPLACEMENT)) return FALSE;
  const RECT& asked = placement->rcNormalPosition;
  const int width = ClampWidth(*w, Width(asked)), height = ClampHeight(*w, Height(asked));
  w->normal = RECT{asked.left, asked.top, asked.left + width, asked.top + height};
  switch (placement->showCmd) {
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      w->rect = w->normal;
      w->show_cmd = SW_SHOWNORMAL;
      w->restore_to_maximized = false;
      NoteSizing(call.s, width, height);
      break;
    case SW_SHOWMAXIMIZED:
      w->rect = MaximizedRect(call.s, *w);
      w->show_cmd = SW_SHOWMAXIMIZED;
      break;
    case SW_SHOWMINIMIZED:
      Minimize(call.s, w);
      break;
    default:
      break;
  }
  w->style |= WS_VISIBLE;
  return TRUE;
}

// The show state as GetWindowPlacement gives it; a window that is gone is neither.
BOOL WINAPI IsWindow(HWND window) {
  const WindowCall call("IsWindow", window, {Value(window)});
  return call.w != nullptr ? TRUE : FALSE;
}

// A monitor's handle is its number from 1; a handle of no display gives nothing.
HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags) {
  const WindowCall call("MonitorFromWindow", window, {Value(window), flags});
  if (call.w == nullptr) return flags == MONITOR_DEFAULTTONULL ? nullptr : reinterpret_cast<HMONITOR>(uintptr_t{1});
  return reinterpret_cast<HMONITOR>(MonitorIndexOf(call.s, call.w->rect) + 1);
}

HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags) {
  const NativeCall call("MonitorFromPoint", {point.x, point.y, flags});
  for (size_t i = 0; i < call.s.monitors.size(); ++i) {
    const RECT& m = call.s.monitors[i].rect;
    if (point.x >= m.left && point.x < m.right && point.y >= m.top && point.y < m.bottom) {
      return reinterpret_cast<HMONITOR>(i + 1);
    }
  }
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  return reinterpret_cast<HMONITOR>(MonitorIndexOf(call.s, RECT{point.x, point.y, point.x + 1, point.y + 1}) + 1);
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  const NativeCall call("GetMonitorInfoA", {static_cast<int64_t>(reinterpret_cast<uintptr_t>(monitor))});
  const uintptr_t number = reinterpret_cast<uintptr_t>(monitor);
  if (info == nullptr || info->cbSize != sizeof(MONITORINFO) || number == 0 || number > call.s.monitors.size()) {
    return FALSE;
  }
  const sim::Monitor& m = call.s.monitors[number - 1];
  info->rcMonitor = m.rect;
  info->rcWork = m.work;
  info->dwFlags = number == 1 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL WINAPI IsIconic(HWND window) {
  const WindowCall call("IsIconic", window, {Value(window)});
  return call.w != nullptr && call.w->show_cmd == SW_SHOWMINIMIZED ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND window) {
  const WindowCall call("IsZoomed", window, {Value(window)});
  return call.w != nullptr && call.w->show_cmd == SW_SHOWMAXIMIZED ? TRUE : FALSE;
}

// The simulated cursor in screen pixels.
BOOL WINAPI GetCursorPos(LPPOINT point) {
  const NativeCall call("GetCursorPos", {Value(point)});
  if (point == nullptr) return FALSE;
  *point = call.s.cursor;
  return TRUE;
}

// Only the user's left button is simulated, and GetAsyncKeyState reads the physical buttons: with
// the buttons swapped, that is the right one. Bit 15 (the sign bit of SHORT) means down now.
SHORT WINAPI GetAsyncKeyState(int key) {
  const NativeCall call("GetAsyncKeyState", {key});
  const int physical = call.s.swap_buttons ? VK_RBUTTON : VK_LBUTTON;
  if (key == physical && call.s.left_down) return static_cast<SHORT>(-0x8000);
  return 0;
}

// System cursors only: an instance handle names an application's resources, of which the
// simulated program has none.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(name);
  const NativeCall call("LoadCursorA", {Value(instance), static_cast<int64_t>(id)});
  if (instance != nullptr || name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  return SystemCursor(id);
}

// Only GCLP_HCURSOR is kept: the class cursor; other indexes read as 0.
ULONG_PTR WINAPI GetClassLongPtrA(HWND window, int index) {
  const WindowCall call("GetClassLongPtrA", window, {Value(window), index});
  if (call.w == nullptr || index != GCLP_HCURSOR) return 0;
  return reinterpret_cast<ULONG_PTR>(call.w->class_cursor);
}

// Only GCLP_HCURSOR is kept; returns the previous class cursor. The value is as wide as a
// pointer, as on 64-bit Windows; 32-bit Windows' SetClassLongPtrA is SetClassLongA, whose LONG is
// as wide as its pointers too.
ULONG_PTR WINAPI SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
  const WindowCall call("SetClassLongPtrA", window, {Value(window), index, static_cast<int64_t>(value)});
  if (call.w == nullptr || index != GCLP_HCURSOR) return 0;
  const ULONG_PTR old = reinterpret_cast<ULONG_PTR>(call.w->class_cursor);
  call.w->class_cursor = reinterpret_cast<HCURSOR>(value);
  return old;
}

// A posted message reaches the kit window's procedure like any other. A mouse message is queued
// by the kit as if the mouse had made it, even while a box is open or the window is minimized:
// those stop input, not posted messages. Of what the kit hands on to the default window
// procedure only a caption press does something here: with the left button down it starts the
// system's move loop, in which the window follows the cursor until the button is released.
// Other messages are only logged.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  BOOL posted = FALSE;
  std::optional<KitKeyMessage> key;
  bool close_request = false;
  QueueInOrder([&](SimState& s) -> std::optional<KitMouseMessage> {
    Log(s, "PostMessageA",
        {Value(window), message, static_cast<int64_t>(wparam), static_cast<int64_t>(lparam)});
    SimWindow* w = LiveWindow(s, window);
    if (w == nullptr) return std::nullopt;
    posted = TRUE;
    // The system's move loop leaves a maximized window where it is, as Windows (and Wine) do.
    if (message == WM_NCLBUTTONDOWN && wparam == HTCAPTION && s.left_down && !s.dragging &&
        (w->style & WS_VISIBLE) && w->show_cmd != SW_SHOWMINIMIZED && w->show_cmd != SW_SHOWMAXIMIZED) {
      s.dragging = true;
      s.drag_cursor = s.cursor;
      s.drag_window = POINT{w->rect.left, w->rect.top};
    }
    if (kit::IsKeyMessage(message)) key = KeyMessage(s, message, wparam, lparam);
    close_request = message == WM_CLOSE || IsAltF4(message, wparam, lparam);
    if (message < WM_MOUSEFIRST || message > WM_MOUSEWHEEL) return std::nullopt;
    return PostedMouseMessage(message, wparam, lparam);
  });
  // Outside the state's mutex, as every call into the kit's queues is made.
  if (key) kit::QueueKeyMessage(*key);
  if (close_request) CloseRequestAtWindow(/*from_user=*/false);
  return posted;
}

namespace sim_internal {

// Answers at once with a preset answer, else waits until AnswerBox, with the state's mutex
// released meanwhile. A WM_QUIT posted to the thread, before the box or while it is open, ends it
// instead, returning IDOK and leaving the quit posted, as Wine 8's box does.
int ShowBox(SimState& s, std::unique_lock<std::mutex>& hold, DWORD thread, HWND owner, LPCSTR text, LPCSTR caption,
            UINT type, bool wide, bool* ended_by_quit) {
  *ended_by_quit = false;
  // The kit window is the foreground window while it exists: see sim::Box.
  const bool kit_window = s.window != nullptr && s.window->exists;
  const bool active = kit_window && (thread == sim::kWindowThreadId || Attached(s, thread, sim::kWindowThreadId));
  // A null caption shows as "Error", as in Windows.
  s.boxes.push_back(sim::Box{owner, text != nullptr ? text : "", caption != nullptr ? caption : "Error", type,
                             active, false, wide});
  const size_t index = s.boxes.size() - 1;
  const uint64_t generation = s.generation;
  const auto ended = [&] {
    if (s.generation == generation && index < s.boxes.size()) s.boxes[index].ended_by_quit = true;
    *ended_by_quit = true;
    return IDOK;
  };
  if (PostedQuitOf(s, thread) != s.quits.end()) return ended();
  if (!s.answers.empty()) {
    const int answer = s.answers.front();
    s.answers.pop_front();
    return answer;
  }
  OpenBox box;
  s.open_boxes.push_back(&box);
  s.changed.notify_all();
  // A Reset drops the box from the list unanswered: a program thread left in a box from an
  // earlier test then stays in it, rather than running on into the next test.
  s.changed.wait(hold, [&] { return box.answered || PostedQuitOf(s, thread) != s.quits.end(); });
  if (box.answered) return box.answer;
  s.open_boxes.erase(std::remove(s.open_boxes.begin(), s.open_boxes.end(), &box), s.open_boxes.end());
  return ended();
}

}  // namespace sim_internal

// The box of the calling thread.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  NativeCall call("MessageBoxA", {Value(owner), Value(text), Value(caption), type}, text);
  bool ended_by_quit = false;
  return ShowBox(call.s, call.hold, ThisThreadId(call.s), owner, text, caption, type, /*wide=*/false, &ended_by_quit);
}

// Of the messages only a WM_QUIT posted to the thread is simulated (PostQuit): found when the
// range takes it (0, 0 takes every message) and no window is named, as a thread's own message has
// none; taken from the queue with PM_REMOVE.
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  NativeCall call("PeekMessageA", {Value(message), Value(window), first, last, remove});
  SimState& s = call.s;
  const bool in_range = (first == 0 && last == 0) || (first <= WM_QUIT && WM_QUIT <= last);
  if (message == nullptr || window != nullptr || !in_range) return FALSE;
  const auto quit = PostedQuitOf(s, ThisThreadId(s));
  if (quit == s.quits.end()) return FALSE;
  *message = MSG{nullptr, WM_QUIT, quit->code, 0, 0, POINT{0, 0}};
  if (remove & PM_REMOVE) s.quits.erase(quit);
  return TRUE;
}

// A window of a system class, of which the simulation knows the dialog class alone (the class
// names compare without case, as Windows compares them); any other class is not registered and
// gives no window. The window is not shown: the frame makes only hidden ones. The log keeps the
// styles, position, size and parent, with the class name as the text.
HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
  static_cast<void>(menu);
  static_cast<void>(instance);
  static_cast<void>(parameter);
  const bool named = class_name != nullptr && !IS_INTRESOURCE(class_name);
  NativeCall call("CreateWindowExA", {ex_style, style, x, y, width, height, Value(parent)}, named ? class_name : "");
  SimState& s = call.s;
  if (!named) return nullptr;
  std::string name = class_name;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name != "#32770") return nullptr;
  s.windows.emplace_back();
  SimWindow* w = &s.windows.back();
  w->exists = true;
  w->style = static_cast<LONG>(style & ~static_cast<DWORD>(WS_VISIBLE));
  w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  w->text = window_name != nullptr ? window_name : "";
  w->made = true;
  w->class_name = class_name;
  w->thread = ThisThreadId(s);
  s.made_windows.push_back(w);
  return w;
}

// Only a window made by CreateWindowExA, by the calling thread: Windows refuses to destroy
// another thread's window, and the kit window belongs to the kit's window thread.
BOOL WINAPI DestroyWindow(HWND window) {
  NativeCall call("DestroyWindow", {Value(window)});
  SimState& s = call.s;
  const auto made = std::find(s.made_windows.begin(), s.made_windows.end(), window);
  if (made == s.made_windows.end() || !window->exists || window->thread != ThisThreadId(s)) return FALSE;
  window->exists = false;
  return TRUE;
}

// The kit window belongs to the kit's window thread (sim::kWindowThreadId), a made window to the
// thread that made it; the process is the simulation's one.
DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD process_id) {
  constexpr DWORD kProcessId = 4;
  NativeCall call("GetWindowThreadProcessId", {Value(window), Value(process_id)});
  SimState& s = call.s;
  DWORD thread = 0;
  if (LiveWindow(s, window) != nullptr) {
    thread = sim::kWindowThreadId;
  } else if (std::find(s.made_windows.begin(), s.made_windows.end(), window) != s.made_windows.end() &&
             window->exists) {
    thread = window->thread;
  }
  if (thread != 0 && process_id != nullptr) *process_id = kProcessId;
  return thread;
}

DWORD WINAPI GetCurrentThreadId() {
  NativeCall call("GetCurrentThreadId", {});
  return ThisThreadId(call.s);
}

// Attaches one thread's input to another's, or detaches it, as Windows does: both must be
// threads, and not the same one; a detach needs the attachment. Attached, the two share the
// active window and the keyboard: a box shown by either opens as the foreground window's thread's
// would (sim::Box).
BOOL WINAPI AttachThreadInput(DWORD thread, DWORD to_thread, BOOL attach) {
  NativeCall call("AttachThreadInput", {thread, to_thread, attach});
  SimState& s = call.s;
  if (!KnownThread(s, thread) || !KnownThread(s, to_thread) || thread == to_thread) return FALSE;
  const auto pair = std::find(s.attached.begin(), s.attached.end(), std::make_pair(thread, to_thread));
  if (attach) {
    if (pair == s.attached.end()) s.attached.emplace_back(thread, to_thread);
    return TRUE;
  }
  if (pair == s.attached.end()) return FALSE;
  s.attached.erase(pair);
  return TRUE;
}

// Starts a real detached thread running routine(parameter) at once.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack_size,
                           LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags,
                           LPDWORD thread_id) {
  const NativeCall call("CreateThread",
                        {Value(security), static_cast<int64_t>(stack_size),
                         static_cast<int64_t>(reinterpret_cast<intptr_t>(routine)),
                         Value(parameter), flags, Value(thread_id)});
  SimState& s = call.s;
  if (routine == nullptr) return nullptr;
  if (s.fail_next_thread) {
    s.fail_next_thread = false;
    return nullptr;
  }
  const uint64_t generation = s.generation;
  const DWORD id = s.next_thread_id;
  try {
    std::thread([routine, parameter, generation, id] {
      this_thread_id = id;
      routine(parameter);
      SimState& state = State();
      {
        std::lock_guard<std::mutex> done(state.lock);
        if (state.generation == generation) --state.threads_running;
      }
      state.changed.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  ++s.next_thread_id;
  ++s.threads_started;
  ++s.threads_running;
  s.thread_ids.push_back(id);
  s.thread_handles.emplace_back();
  if (thread_id != nullptr) *thread_id = id;
  return &s.thread_handles.back();
}

// Releases a thread handle; the thread runs on. A handle is closed once.
BOOL WINAPI CloseHandle(HANDLE handle) {
  const NativeCall call("CloseHandle", {Value(handle)});
  for (SimObject& object : call.s.thread_handles) {
    if (&object == handle && object.open) {
      object.open = false;
      return TRUE;
    }
  }
  return FALSE;
}

// A real pause, not logged (see the top of this file).
void WINAPI Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  State().sleeps.fetch_add(1);
}

// ---- Scripting and reading back ----

namespace sim {

// Back to the start for the next test; see sim.h.
void Reset() {
  SimState& s = State();
  {
    std::lock_guard<std::mutex> order(s.input_order);
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.window != nullptr) s.window->exists = false;
    s.window = nullptr;
    s.cursor = POINT{0, 0};
    s.left_down = false;
    s.swap_buttons = false;
    s.monitors = DefaultMonitors();
    s.autohide_edges = 0;
    s.high_contrast = false;
    s.window_active = true;
    s.apps_use_light_theme = -1;
    DefaultSysColors(s.sys_colors);
    s.fail_next_window = false;
    s.fail_next_thread = false;
    s.dragging = false;
    std::fill(std::begin(s.keys_down), std::end(s.keys_down), false);
    s.last_press = LastPress{};
    s.calls.clear();
    s.sizings.clear();
    s.boxes.clear();
    s.answers.clear();
    s.open_boxes.clear();
    s.menus.clear();
    s.menu_answers.clear();
    s.menu_answerer = nullptr;
    s.parts_changes = 0;
    s.part_events.clear();
    s.canvas.clear();
    s.canvas_width = s.canvas_height = 0;
    s.presents = 0;
    s.presents_logged = 0;
    s.threads_started = 0;
    s.threads_running = 0;
    s.thread_ids.clear();
    s.attached.clear();
    s.quits.clear();
    for (SimWindow* made : s.made_windows) made->exists = false;
    s.made_windows.clear();
    ++s.generation;
    s.sleeps = 0;
  }
  s.changed.notify_all();
  kit::Reset();
}

// Queues exactly the given message; only the left-button flag is filled in.
// Whether the left button is held as a mouse message of that code says: down at a press, up at
// its release, else as it is.
bool LeftHeldAt(const SimState& s, uint32_t message) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) return true;
  if (message == WM_LBUTTONUP) return false;
  return s.left_down;
}

void QueueMouse(uint32_t message, int x, int y) {
  QueueInOrder([&](const SimState& s) -> std::optional<KitMouseMessage> {
    return MouseMessage(message, x, y, LeftHeldAt(s, message));
  });
}

// Moves the cursor, and the window with it while a caption drag runs.
void MoveCursor(int x, int y) {
  QueueInOrder([&](SimState& s) {
    s.cursor = POINT{x, y};
    SimWindow* w = s.window;
    if (s.dragging && w != nullptr && w->exists) {
      // The move loop keeps the window's offset from the cursor as it was when the drag began.
      const int left = s.drag_window.x + (x - s.drag_cursor.x);
      const int top = s.drag_window.y + (y - s.drag_cursor.y);
      w->rect = RECT{left, top, left + Width(w->rect), top + Height(w->rect)};
    }
    return ClientMouseMessage(s, WM_MOUSEMOVE, s.left_down);
  });
}

WPARAM HitTest(int x, int y) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  const SimWindow* w = s.window;
  if (w == nullptr || !w->exists) return HTNOWHERE;
  if (w->show_cmd == SW_SHOWMINIMIZED) return HTCAPTION;
  if (x < 0 || y < 0 || x >= ClientWidth(*w) || y >= ClientHeight(*w)) return HTNOWHERE;
  const bool sizable = w->native_frame && w->show_cmd == SW_SHOWNORMAL;
  return static_cast<WPARAM>(kit::HitAt(x, y, ClientWidth(*w), ClientHeight(*w), sizable));
}

void QueueNonClientMouse(uint32_t message, int x, int y) {
  const WPARAM hit = HitTest(x, y);
  QueueInOrder([&](const SimState& s) -> std::optional<KitMouseMessage> {
    const uint32_t code = kit::ClientMessageForNonClient(message, static_cast<int32_t>(hit));
    if (code == 0) return std::nullopt;
    return MouseMessage(code, x, y, LeftHeldAt(s, code));
  });
}

void LeaveNonClient() {
  QueueInOrder([](const SimState& s) -> std::optional<KitMouseMessage> {
    const SimWindow* w = s.window;
    if (w == nullptr || !w->exists) return std::nullopt;
    const Insets in = InsetsOf(*w);
    const int64_t x = int64_t{s.cursor.x} - (int64_t{w->rect.left} + in.side);
    const int64_t y = int64_t{s.cursor.y} - (int64_t{w->rect.top} + in.side + in.caption);
    return MouseMessage(WM_MOUSEMOVE, static_cast<int>(x), static_cast<int>(y), s.left_down);
  });
}

// A press while the button is already down is no press at all, as with a real mouse.
void PressLeft() {
  QueueInOrder([](SimState& s) -> std::optional<KitMouseMessage> {
    if (s.left_down) return std::nullopt;
    s.left_down = true;
    POINT client;
    if (!ClientPointUnderCursor(s, &client)) {
      s.last_press.valid = false;
      return std::nullopt;
    }
    const auto now = std::chrono::steady_clock::now();
    uint32_t code = WM_LBUTTONDOWN;
    if (s.window->double_clicks && PairsWithLastPress(s, now)) {
      // The press after a double click starts a new pair.
      code = WM_LBUTTONDBLCLK;
      s.last_press.valid = false;
    } else {
      s.last_press = LastPress{true, now, s.cursor};
    }
    return MouseMessage(code, client.x, client.y, true);
  });
}

// Ends a caption drag without a message, as the move loop eats the release.
void ReleaseLeft() {
  QueueInOrder([](SimState& s) -> std::optional<KitMouseMessage> {
    if (!s.left_down) return std::nullopt;
    s.left_down = false;
    if (s.dragging) {
      s.dragging = false;
      return std::nullopt;
    }
    return ClientMouseMessage(s, WM_LBUTTONUP, false);
  });
}

void SwapButtons(bool swapped) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.swap_buttons = swapped;
}

void SetDpi(int dpi) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.monitors[0].dpi = dpi;
}

void SetHighContrast(bool on) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.high_contrast = on;
}

void SetAppsUseLightTheme(int value) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.apps_use_light_theme = value;
}

void SetSysColor(int index, uint32_t color) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (index >= 0 && index < 32) s.sys_colors[index] = color;
}

void ChangeSystemColors() {
  QueueInOrder([](SimState& s) -> std::optional<KitEvent> {
    if (s.window == nullptr || !s.window->exists) return std::nullopt;
    return Event(KIT_EVENT_SYSTEM_COLORS);
  });
}

void Activate(bool active) {
  QueueInOrder([active](SimState& s) -> std::optional<KitEvent> {
    if (s.window == nullptr || !s.window->exists) return std::nullopt;
    s.window_active = active;
    KitEvent event = Event(KIT_EVENT_ACTIVATION);
    event.active = active ? 1 : 0;
    return event;
  });
}

void SetAutoHideTaskbar(unsigned edges) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.autohide_edges = edges;
}

void SetMonitors(const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return;
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.monitors = monitors;
}

void FailNextWindowCreation() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.fail_next_window = true;
}

void FailNextThreadCreation() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.fail_next_thread = true;
}

// Queues an answer for a later MessageBoxA.
void SetNextBoxAnswer(int answer) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.answers.push_back(answer);
}

// Waits until some MessageBoxA is blocked for an answer.
bool WaitForBox(int timeout_ms) {
  SimState& s = State();
  std::unique_lock<std::mutex> hold(s.lock);
  return s.changed.wait_for(hold, std::chrono::milliseconds(std::max(timeout_ms, 0)),
                            [&] { return !s.open_boxes.empty(); });
}

// Answers the oldest open box; with none open there is nothing to answer.
void AnswerBox(int answer) {
  SimState& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.open_boxes.empty()) return;
    OpenBox* box = s.open_boxes.front();
    s.open_boxes.pop_front();
    box->answer = answer;
    box->answered = true;
  }
  s.changed.notify_all();
}

// Queues the quit for the thread and wakes a box waiting on it.
void PostQuit(DWORD thread_id, int exit_code) {
  SimState& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.quits.push_back(SimState::PostedQuit{thread_id, static_cast<WPARAM>(exit_code)});
  }
  s.changed.notify_all();
}

// The kit window's WM_CLOSE: the window goes, then the normal process exit runs (exit handlers
// included) from this thread while the program's threads are where they are.
void DeliverSystemClose() { CloseRequestAtWindow(/*from_user=*/true); }

// The key state changes as the message is taken, so a Shift's own WM_KEYDOWN has Shift down.
void QueueKey(UINT message, WPARAM wparam, LPARAM lparam) {
  SimState& s = State();
  KitKeyMessage key{};
  bool menu_key = false;
  {
    std::lock_guard<std::mutex> order(s.input_order);
    std::lock_guard<std::mutex> hold(s.lock);
    // Keys go to the active window; without one (none open, or gone) nobody gets them.
    if (s.window == nullptr || !s.window->exists) return;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (message != WM_CHAR) s.keys_down[wparam & 0xFF] = down;
    if (down) kit::NoteKeyDown(static_cast<uint32_t>(wparam), s.keys_down[VK_SHIFT]);
    key = KeyMessage(s, message, wparam, lparam);
    menu_key = IsMenuKeyCommand(s, message, wparam);
  }
  kit::QueueKeyMessage(key);
  if (IsAltF4(message, wparam, lparam)) CloseRequestAtWindow(/*from_user=*/true);
  if (menu_key) PressWindowMenuKeyWith(0);
}

// A snapshot of the kit window as the window manager knows it.
WindowState Window() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  WindowState state;
  const SimWindow* w = s.window;
  if (w == nullptr) return state;
  state.exists = w->exists;
  state.style = w->style;
  state.x = w->rect.left;
  state.y = w->rect.top;
  state.width = Width(w->rect);
  state.height = Height(w->rect);
  state.text = w->text;
  state.text_wide = w->text_wide;
  state.wide_text = w->wide_text;
  state.show_cmd = w->show_cmd;
  state.class_cursor = w->class_cursor;
  state.double_clicks = w->double_clicks;
  return state;
}

// Whether the move loop that a caption press started still runs.
bool IsDragging() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.dragging;
}

// The last presented canvas in the program's colour order.
Picture Presented() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  Picture picture;
  picture.width = s.canvas_width;
  picture.height = s.canvas_height;
  picture.pixels.reserve(s.canvas.size());
  for (uint32_t rgb : s.canvas) {
    // 0x00RRGGBB as the canvas holds it, to 0x00BBGGRR as the program names colours.
    picture.pixels.push_back(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  }
  return picture;
}

// The canvas's size alone, under the state's lock.
Size PresentedSize() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return Size{s.canvas_width, s.canvas_height};
}

// How many presents reached a live window since the last Reset.
uint64_t PresentCount() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.presents;
}

long long Present::Pixels() const {
  long long total = 0;
  for (const RECT& r : rects) total += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  return total;
}

// The logged presents, oldest first.
std::vector<Present> PresentLog() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  const uint64_t kept = std::min<uint64_t>(s.presents_logged, kPresentLogSize);
  std::vector<Present> log;
  for (uint64_t n = s.presents_logged - kept; n < s.presents_logged; ++n) {
    const LoggedPresent& logged = s.present_log[n % kPresentLogSize];
    Present present;
    present.frame_width = logged.frame_width;
    present.frame_height = logged.frame_height;
    present.sleeps = logged.sleeps;
    for (int i = 0; i < logged.count; ++i) {
      const kit::PixelRect& r = logged.rects[i];
      present.rects.push_back(RECT{r.left, r.top, r.right, r.bottom});
    }
    log.push_back(std::move(present));
  }
  return log;
}

void ClearPresentLog() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.presents_logged = 0;
}

// Wipes the client area as shown, then has the kit repaint it. The state's mutex is released
// before the kit is called: the kit's repaint presents, which takes it again.
void Expose() {
  SimState& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.window == nullptr || !s.window->exists) return;
    std::fill(s.canvas.begin(), s.canvas.end(), kUnpaintedPixel);
  }
  kit::PresentNow(kit::PixelRect{0, 0, kScreenWidth, kScreenHeight});
}

// A copy of the call log.
std::vector<Call> Calls() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  std::vector<Call> calls;
  calls.reserve(s.calls.size());
  for (const LoggedCall& logged : s.calls) {
    Call call;
    call.name = logged.name;
    call.args.assign(logged.args, logged.args + logged.count);
    call.text = logged.text;
    calls.push_back(std::move(call));
  }
  return calls;
}

// Empties the call log.
void ClearCalls() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.calls.clear();
  s.sizings.clear();
}

// Every size a sizing call gave the window since the last Reset or ClearCalls.
std::vector<Size> Sizings() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.sizings;
}

// Every box shown since the last Reset, answered or not.
std::vector<Box> Boxes() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.boxes;
}

std::vector<Menu> Menus() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.menus;
}

void SetNextMenuAnswer(int command) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.menu_answers.push_back(command);
}

void SetMenuAnswerer(int (*answerer)(const Menu& menu)) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.menu_answerer = answerer;
}

std::vector<Part> Parts() {
  const kit::PartList list = kit::CurrentParts();
  std::vector<Part> parts;
  for (int i = 0; i < list.count; ++i) {
    const kit::StoredPart& p = list.parts[i];
    parts.push_back(Part{p.rect, p.name, p.role, p.state, p.hit});
  }
  return parts;
}

std::vector<kit::PartEvent> PartEvents() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.part_events;
}

void ClearPartEvents() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.part_events.clear();
}

int PartsChanges() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.parts_changes;
}

void DoDefaultAction(int index) {
  QueueInOrder([&](SimState& s) -> std::optional<KitEvent> {
    const kit::PartList parts = kit::CurrentParts();
    if (s.window == nullptr || !s.window->exists || index < 0 || index >= parts.count ||
        !kit::IsAvailablePushButton(parts.parts[index])) {
      return std::nullopt;
    }
    KitEvent action = Event(KIT_EVENT_PART_ACTION);
    action.part = index;
    return action;
  });
}

void PressWindowMenuKey() { PressWindowMenuKeyWith(' '); }

namespace {

bool OnAnyDisplay(const SimState& s, const RECT& r) {
  for (const sim::Monitor& m : s.monitors) {
    if (r.left < m.rect.right && m.rect.left < r.right && r.top < m.rect.bottom && m.rect.top < r.bottom) return true;
  }
  return false;
}

// What the kit's window procedure does with a WM_DPICHANGED, whoever sent it: the window's DPI is
// the system's (its display's), and the kit judges whether anything changed and what rectangle
// the window takes (kit::JudgeDpiChange). `suggested` is what lParam points at, null when it
// points at nothing readable.
void TakeDpiMessage(const RECT* suggested) {
  QueueInOrder([suggested](SimState& s) -> std::optional<KitEvent> {
    SimWindow* w = s.window;
    if (w == nullptr || !w->exists) return std::nullopt;
    const int system_dpi = s.monitors[MonitorIndexOf(s, w->rect)].dpi;
    kit::PixelRect asked;
    if (suggested) asked = kit::PixelRect{suggested->left, suggested->top, suggested->right, suggested->bottom};
    const kit::DpiChange change =
        kit::JudgeDpiChange(system_dpi, suggested ? &asked : nullptr, suggested && OnAnyDisplay(s, *suggested),
                            kit::PixelRect{w->rect.left, w->rect.top, w->rect.right, w->rect.bottom},
                            w->show_cmd == SW_SHOWMAXIMIZED);
    if (!change.changed) return std::nullopt;
    if (change.size) {
      const int width = ClampWidth(*w, change.rect.right - change.rect.left);
      const int height = ClampHeight(*w, change.rect.bottom - change.rect.top);
      w->rect = RECT{change.rect.left, change.rect.top, change.rect.left + width, change.rect.top + height};
      NoteSizing(s, width, height);
    }
    KitEvent event = Event(KIT_EVENT_DPI_CHANGE);
    event.dpi = change.dpi;
    return event;
  });
}

}  // namespace

void DeliverDpiChange(int, const RECT& suggested) { TakeDpiMessage(&suggested); }

void ForgeDpiChange(const RECT* suggested) { TakeDpiMessage(suggested); }

void SizeInSystemLoop(int client_width, int client_height) {
  QueueInOrder([&](SimState& s) -> std::optional<KitEvent> {
    SimWindow* w = s.window;
    if (w == nullptr || !w->exists) return std::nullopt;
    const int width = ClampWidth(*w, OuterWidth(*w, client_width));
    const int height = ClampHeight(*w, OuterHeight(*w, client_height));
    w->rect.right = w->rect.left + width;
    w->rect.bottom = w->rect.top + height;
    KitEvent event = Event(KIT_EVENT_SYSTEM_SIZE);
    event.width = ClientWidth(*w);
    event.height = ClientHeight(*w);
    return event;
  });
}

// Threads CreateThread started since the last Reset, by id.
std::vector<DWORD> ThreadIds() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.thread_ids;
}

bool InputAttached(DWORD thread, DWORD other) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return Attached(s, thread, other);
}

int InputAttachments() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return static_cast<int>(s.attached.size());
}

// Windows of CreateWindowExA since the last Reset.
std::vector<MadeWindow> MadeWindows() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  std::vector<MadeWindow> made;
  for (const SimWindow* w : s.made_windows) {
    made.push_back(MadeWindow{const_cast<SimWindow*>(w), w->class_name, static_cast<DWORD>(w->style), w->thread,
                              w->exists});
  }
  return made;
}

// The sim runs no refresh timer of its own; tests drive the kit's refresh with simulated time.
void RefreshTick(uint64_t now_ms) { kit::RefreshTick(now_ms); }

// Threads CreateThread started since the last Reset.
int ThreadsStarted() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.threads_started;
}

// Waits until every thread started since the last Reset has returned.
bool WaitForThreads(int timeout_ms) {
  SimState& s = State();
  std::unique_lock<std::mutex> hold(s.lock);
  return s.changed.wait_for(hold, std::chrono::milliseconds(std::max(timeout_ms, 0)),
                            [&] { return s.threads_running == 0; });
}

// Sleep calls whose pause has passed since the last Reset.
int SleepCount() { return State().sleeps.load(); }

// The handle LoadCursorA gives for IDC_ARROW.
HCURSOR ArrowCursor() { return SystemCursor(kArrowCursorId); }

// The handle LoadCursorA gives for IDC_SIZENWSE.
HCURSOR SizingCursor() { return SystemCursor(kSizingCursorId); }

}  // namespace sim
