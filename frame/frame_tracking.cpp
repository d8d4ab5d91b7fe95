// The mouse tracking thread of a frame window: puts the buttons' faces, runs their actions on
// release, drags the window by its bar, maximizes on a double click, resizes from the corner,
// shows the window menu and does what it chooses, tells the kit the caption's parts, and makes the
// frame follow the native window when the system changes its size or show state. For a program
// that opts in, it also hands on the mouse messages the frame does not use and asks the program
// about the system's close request.
#include "frame/frame_tracking_internal.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_menu.h"

std::atomic<uint8_t> tracking_stopped{1};
FrameWindow* tracked_window = nullptr;
std::atomic<HANDLE> tracker_thread{nullptr};

namespace {

// Whether a tracking thread runs, which thread it is, and the signal of its end; never
// destroyed, like the frame lock, since the process may end while the thread runs.
struct TrackerLife {
  std::mutex lock;
  std::condition_variable ended;
  bool running = false;
  std::thread::id thread;  // set by the thread once it runs
};

TrackerLife& Life() {
  static TrackerLife* const life = new TrackerLife;
  return *life;
}

// Set as the tracking thread takes its first message that puts faces; cleared as a thread starts.
std::atomic<bool> faces_shown{false};

// The first thing the tracking thread does.
void NoteTrackingStarted() {
  std::lock_guard<std::mutex> hold(Life().lock);
  Life().thread = std::this_thread::get_id();
}

// The last thing the tracking thread does.
void NoteTrackingEnded() {
  {
    std::lock_guard<std::mutex> hold(Life().lock);
    Life().running = false;
    Life().thread = std::thread::id();
  }
  Life().ended.notify_all();
}

// What the thread keeps for itself from its start.
struct Tracker {
  FrameWindow* window;
  HWND native;
  HCURSOR arrow_cursor;
  HCURSOR sizing_cursor;
  int32_t normal_width;   // the size to restore to: followed while the window is normal
  int32_t normal_height;
  // The show state as this thread last knew it: read at every message, and again right after
  // each show-state change of its own. A change it did not make itself came from the system.
  UINT seen_show_cmd;
};

// The part of a mouse message the thread acts on: its code, canvas point and right button.
struct Message {
  uint32_t code;
  int16_t x;
  int16_t y;
  bool rbutton;
};

// The frame lock as the tracking thread holds it: released around every wait and callback.
using Hold = std::unique_lock<std::mutex>;

Message Take(const KitMouseMessage& m) { return Message{m.message, m.x, m.y, m.rbutton}; }

bool StrictlyInside(const Rect& r, const Message& m) {
  return r.left < m.x && m.x < r.right && r.top < m.y && m.y < r.bottom;
}

void PutFace(const TitleButton& button, FaceIndex face) {
  KitPutImage(button.rect.left, button.rect.top, &button.faces[face], KIT_SRCCOPY);
}

// Waits for the next message without holding the frame lock.
Message TakeFollowUp(Hold& hold) {
  hold.unlock();
  Message next = Take(KitNextMouseMessage());
  hold.lock();
  return next;
}

// While a callback runs, this thread's input is attached to the kit window thread's, which owns
// the window the user has just clicked: Windows (and Wine) makes a window the foreground window,
// with the keyboard and an active caption, only on a thread that shares input with the foreground
// one. Measured under Wine 8: without it a message box that a callback made on this thread opened
// with an inactive caption and became the foreground window only after it was on the screen (the
// demo asks the kit's window thread for its box instead, KitMessageBox, which opens it sooner).
// Attached, the two threads share the active window, the focus and the key state, nothing else:
// between callbacks this thread holds no window, so the window thread's input keeps flowing even
// while a callback waits without reading messages (measured: clicks reach a window whose thread
// has an attached thread asleep), and a callback that never returns leaves the attachment in
// place and no harm beyond the buttons that no longer answer. Detached right after the callback.
class SharedInput {
 public:
  explicit SharedInput(HWND native)
      : thread_(GetCurrentThreadId()), window_thread_(GetWindowThreadProcessId(native, nullptr)) {
    attached_ = window_thread_ != 0 && window_thread_ != thread_ && AttachThreadInput(thread_, window_thread_, TRUE);
  }
  ~SharedInput() {
    if (attached_) AttachThreadInput(thread_, window_thread_, FALSE);
  }
  SharedInput(const SharedInput&) = delete;
  SharedInput& operator=(const SharedInput&) = delete;

 private:
  DWORD thread_;
  DWORD window_thread_;
  bool attached_;
};

// This thread runs no message loop of its own, yet any program can post it a WM_QUIT, which would
// wait in its queue and end the first modal loop a callback runs: measured under Wine 8, a message
// box made on this thread closed at once and returned IDOK, as if OK had been chosen. Quits posted
// before a callback are dropped; one posted while a callback's box is open is its caller's to see
// (the box's loop posts it again).
void DropPostedQuits() {
  MSG quit;
  while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// Defined with the show state's reading, below.
void NoteOwnShowState(Tracker* t);

// Runs a callback of the program's that may wait (the close confirmation box): without holding the
// frame lock, with this thread's input shared with the window thread's. Whatever it did to the
// window's show state is the program's own doing, as the built-in actions' is: the next message
// must not take it for the system's.
template <typename Call>
void RunCallback(Tracker* t, Call call, Hold& hold) {
  hold.unlock();
  DropPostedQuits();
  {
    const SharedInput shared(t->native);
    call();
  }
  hold.lock();
  NoteOwnShowState(t);
}

// A button's action: the program's callback for it, the one that takes the record first; or
// without either the built-in action, under the lock.
template <typename BuiltIn>
void RunAction(Tracker* t, FrameWindowCallback with_record, FrameCallback plain, BuiltIn built_in, Hold& hold) {
  if (with_record) {
    RunCallback(t, [t, with_record] { with_record(t->window); }, hold);
  } else if (plain) {
    RunCallback(t, plain, hold);
  } else {
    built_in();
  }
}

// Readies this thread for its callbacks, as it starts, so that the first callback does not pay
// for Wine's first times. A thread's first window opens the thread's own connection to the X
// server, which makes that window, and a first message box made on this thread, slower than any
// later one; a hidden window of the dialog class, the system's own (so that this loads nothing a
// box would not), is made and destroyed here. And the thread's input is attached to the window
// thread's once and detached: a first attachment made at the first callback delayed the demo's
// first box behind a plain-GDI program's.
void PrepareForCallbacks() {
  HWND prepared = CreateWindowExA(0, "#32770", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (prepared) DestroyWindow(prepared);
  const SharedInput once(static_cast<HWND>(KitWindowHandle()));
}

// The show state as GetWindowPlacement's showCmd gives it (which Windows works out from the same
// two state bits), and 0 for a window that is gone, whose placement cannot be had. It is read at
// every mouse message: under Wine, GetWindowPlacement of a maximized window works out the
// monitor's work area, where IsIconic and IsZoomed read two bits.
UINT ReadShowCmd(HWND native) {
  if (!IsWindow(native)) return 0;
  if (IsIconic(native)) return SW_SHOWMINIMIZED;
  if (IsZoomed(native)) return SW_SHOWMAXIMIZED;
  return SW_SHOWNORMAL;
}

// Called right after the thread changed the show state itself, so that the next message does not
// take the change for the system's.
void NoteOwnShowState(Tracker* t) { t->seen_show_cmd = ReadShowCmd(t->native); }

// The native window's outer size, wide enough for any rectangle the system reports.
struct OuterSize {
  bool known;
  int64_t width;
  int64_t height;
};

OuterSize ReadOuterSize(HWND native) {
  RECT r = {};
  if (!GetWindowRect(native, &r)) return OuterSize{false, 0, 0};
  return OuterSize{true, static_cast<int64_t>(r.right) - r.left, static_cast<int64_t>(r.bottom) - r.top};
}

// Takes the last normal size the program itself had, on the canvas and the native window.
void ReturnToNormalSize(Tracker* t) {
  t->window->width = t->normal_width;
  t->window->height = t->normal_height;
  ApplyFrameSize(t->window);
}

// Makes the frame match a native window that the system changed behind the program's back (a
// restore from the taskbar or the keyboard, another program's ShowWindow or SetWindowPos), so
// that the canvas, the bar and the buttons lie where the window is. Runs before the normal size
// is taken from the record: a record left at the maximized size by a system restore must not
// become the size to restore to.
void FollowNativeWindow(Tracker* t, UINT show_cmd, const OuterSize& outer) {
  FrameWindow* window = t->window;
  const UINT seen = t->seen_show_cmd;
  t->seen_show_cmd = show_cmd;
  // A minimized window's rectangle is the system's small bar or icon, nothing the frame can take.
  if (show_cmd != SW_SHOWNORMAL && show_cmd != SW_SHOWMAXIMIZED) return;
  if (show_cmd == SW_SHOWNORMAL && (seen == SW_SHOWMINIMIZED || seen == SW_SHOWMAXIMIZED)) {
    // The system restored the window to its own idea of the normal rectangle; the program's
    // normal size is the one to come back to, as its own restore does.
    ReturnToNormalSize(t);
    return;
  }
  if (!outer.known) return;
  if (outer.width == window->width + kNativeOverCanvas && outer.height == window->height + kNativeOverCanvas) {
    // The window has the record's size; the canvas may not, when the memory for it ran out as
    // it was last sized: it is sized again now, so that the bar lies where the window is.
    int canvas_width = 0, canvas_height = 0;
    KitGetCanvasSize(&canvas_width, &canvas_height);
    if (canvas_width != window->width || canvas_height != window->height) ApplyFrameSize(window);
    return;
  }
  // This also takes the system's clamp of a size the program asked for: under Wine a maximized
  // window asked to be 1025 x 807 is held at 1025 x 780, and the frame then takes 1024 x 779, so
  // that its border and its corner lie at the window's real edge rather than below the screen.
  window->width = CanvasLengthFor(outer.width, FrameLeastWidth(window));
  window->height = CanvasLengthFor(outer.height, FrameLeastHeight(window));
  FollowFrameSize(window);
}

// The window moved to a display of another scale and took the size the system suggests there:
// the frame lays itself out again at the new DPI. A maximized or minimized window's normal size,
// the one to restore to, is kept in the new scale, so that it comes back as large on the new
// display as it was on the old; a normal window's is the size the system gave it.
void FollowDpiChange(Tracker* t, int32_t dpi, UINT show_cmd) {
  FrameWindow* window = t->window;
  const int32_t old_dpi = window->dpi;
  ApplyFrameDpi(window, dpi);
  if (show_cmd == SW_SHOWNORMAL) {
    t->normal_width = window->width;
    t->normal_height = window->height;
  } else {
    t->normal_width = std::max<int32_t>(RescaleForDpi(t->normal_width, old_dpi, window->dpi),
                                        SaturatedInt32(FrameLeastWidth(window)));
    t->normal_height = std::max<int32_t>(RescaleForDpi(t->normal_height, old_dpi, window->dpi),
                                         SaturatedInt32(FrameLeastHeight(window)));
  }
}

// The button whose faces stand for maximize/restore in this show state, or none.
const TitleButton* ShownMaxButton(const FrameWindow* window, UINT show_cmd) {
  if (show_cmd == SW_SHOWNORMAL || show_cmd == SW_SHOWMINIMIZED) return &window->max_button;
  if (show_cmd == SW_SHOWMAXIMIZED) return &window->restore_button;
  return nullptr;
}

// Puts a button's faces for the message: the hover face, and on a press the pressed face, after
// which the press's follow-up stands for the message. Outside the button, the normal face.
// Returns whether the message that stands is a release: the moment the button acts (wherever a
// release right after a press lies). A null `shown` puts no face but acts the same.
bool TrackButton(const Rect& hit, const TitleButton* shown, Message* m, Hold& hold) {
  if (!StrictlyInside(hit, *m)) {
    if (shown) PutFace(*shown, kFaceNormal);
    return false;
  }
  if (shown) PutFace(*shown, kFaceHover);
  if (m->code == WM_LBUTTONDOWN) {
    if (shown) PutFace(*shown, kFacePressed);
    *m = TakeFollowUp(hold);
  }
  return m->code == WM_LBUTTONUP;
}

// The buttons' actions on release, which the window menu's items share.
void CloseAction(Tracker* t, Hold& hold) {
  RunAction(t, t->window->on_close_window, t->window->on_close, CloseFrameWindow, hold);
}

// Returns a maximized or minimized window to its last normal size.
void RestoreFrameWindow(Tracker* t) {
  ShowWindow(t->native, SW_SHOWNORMAL);
  NoteOwnShowState(t);
  ReturnToNormalSize(t);
}

// Maximizes a normal window, restores a maximized or minimized one.
void MaximizeOrRestoreAction(Tracker* t, UINT show_cmd, Hold& hold) {
  FrameWindow* window = t->window;
  RunAction(t, window->on_maximize_window, window->on_maximize, [t, window, show_cmd] {
    if (show_cmd == SW_SHOWNORMAL) {
      MaximizeFrameWindow(window);
      NoteOwnShowState(t);
    } else if (show_cmd == SW_SHOWMINIMIZED || show_cmd == SW_SHOWMAXIMIZED) {
      RestoreFrameWindow(t);
    }
  }, hold);
}

void MinimizeAction(Tracker* t, Hold& hold) {
  RunAction(t, t->window->on_minimize_window, t->window->on_minimize, [t] {
    ShowWindow(t->native, SW_SHOWMINIMIZED);
    NoteOwnShowState(t);
  }, hold);
}

void TrackCloseButton(Tracker* t, Message* m, Hold& hold) {
  FrameWindow* window = t->window;
  if (!TrackButton(window->close_button.rect, &window->close_button, m, hold)) return;
  CloseAction(t, hold);
}

// Maximize/restore button: hit-tested on max_button's rectangle in every show state. Over the
// button of a window that is not resizable nothing happens at all: no face, no follow-up.
void TrackMaxButton(Tracker* t, Message* m, UINT show_cmd, Hold& hold) {
  FrameWindow* window = t->window;
  if (!ActionsFor(show_cmd, window->resizable).max_button && StrictlyInside(window->max_button.rect, *m)) return;
  if (!TrackButton(window->max_button.rect, ShownMaxButton(window, show_cmd), m, hold)) return;
  MaximizeOrRestoreAction(t, show_cmd, hold);
}

void TrackMinButton(Tracker* t, Message* m, Hold& hold) {
  FrameWindow* window = t->window;
  if (!TrackButton(window->min_button.rect, &window->min_button, m, hold)) return;
  MinimizeAction(t, hold);
}

// Does the window menu's command as the buttons do theirs, callbacks included; a move or a size
// is the system's keyboard loop. The show state is read again: it may have changed while the menu
// was open, and a command it no longer allows does nothing.
void RunMenuCommand(Tracker* t, int command, Hold& hold) {
  const UINT show_cmd = ReadShowCmd(t->native);
  const unsigned allowed = WindowMenuItems(show_cmd, t->window->resizable);
  switch (command) {
    case SC_CLOSE:
      CloseAction(t, hold);
      break;
    case SC_MINIMIZE:
      if (allowed & KIT_MENU_MINIMIZE) MinimizeAction(t, hold);
      break;
    case SC_MAXIMIZE:
      if (allowed & KIT_MENU_MAXIMIZE) MaximizeOrRestoreAction(t, show_cmd, hold);
      break;
    case SC_RESTORE:
      if (allowed & KIT_MENU_RESTORE) MaximizeOrRestoreAction(t, show_cmd, hold);
      break;
    case SC_MOVE:
      if (allowed & KIT_MENU_MOVE) PostMessageA(t->native, WM_SYSCOMMAND, SC_MOVE, 0);
      break;
    case SC_SIZE:
      if (allowed & KIT_MENU_SIZE) PostMessageA(t->native, WM_SYSCOMMAND, SC_SIZE, 0);
      break;
    default:
      break;  // dismissed
  }
}

// The icon's place in the bar, as PaintTitleBar puts it.
Rect IconRect(const FrameWindow* window) {
  const int64_t left = int64_t{window->bar.left} + FrameIconInset(window);
  const int64_t top = int64_t{window->bar.top} + FrameIconInset(window);
  return Rect{SaturatedInt32(left), SaturatedInt32(top), SaturatedInt32(left + window->icon.Width()),
              SaturatedInt32(top + window->icon.Height())};
}

// Whether the message lies on the shown icon and on no button: in a window so narrow that they
// meet, the buttons, drawn over the icon, keep their press.
bool OnIconAlone(const FrameWindow* window, const Message& m) {
  if (!window->show_icon || !StrictlyInside(IconRect(window), m)) return false;
  for (const TitleButton* button : {&window->close_button, &window->max_button, &window->min_button}) {
    if (StrictlyInside(button->rect, m)) return false;
  }
  return true;
}

// Shows the window menu with its top-left at the client point (x, y) and does what it chooses.
// The menu is shown without the frame lock held, so the frame loop goes on painting meanwhile.
void ShowWindowMenu(Tracker* t, int x, int y, UINT show_cmd, Hold& hold) {
  const unsigned enabled = WindowMenuItems(show_cmd, t->window->resizable);
  hold.unlock();
  const int command = KitWindowMenu(x, y, enabled);
  hold.lock();
  RunMenuCommand(t, command, hold);
}

// The window menu from the mouse, as a native caption gives it: a right-click on the bar (press and
// release, the pointer may move between them) opens it at the release, a press on the icon (while
// it is shown) below the bar's left end. A right press on the bar takes its follow-ups, so that a
// release queued while this thread worked is not dropped; a follow-up that is no release on the
// bar stands for the message. Returns whether the menu opened: nothing else then acts on the
// message.
bool TrackWindowMenu(Tracker* t, Message* m, UINT show_cmd, Hold& hold) {
  FrameWindow* window = t->window;
  int x = window->bar.left, y = window->bar.bottom;
  if (m->code == WM_RBUTTONDOWN && StrictlyInside(window->bar, *m)) {
    do {
      *m = TakeFollowUp(hold);
    } while (m->code == WM_MOUSEMOVE && m->rbutton);
    if (m->code != WM_RBUTTONUP || !StrictlyInside(window->bar, *m)) return false;
    x = m->x;
    y = m->y;
  } else if (!(m->code == WM_LBUTTONDOWN && OnIconAlone(window, *m))) {
    return false;
  }
  ShowWindowMenu(t, x, y, show_cmd, hold);
  return true;
}

// The work area and the whole area of the display the window is on, for placing it.
struct Display {
  RECT work;
  RECT whole;
};
Display DisplayOf(HWND native) {
  MONITORINFO on = {};
  on.cbSize = sizeof on;
  const HMONITOR monitor = MonitorFromWindow(native, MONITOR_DEFAULTTONEAREST);
  if (!monitor || !GetMonitorInfoA(monitor, &on)) {
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return Display{screen, screen};
  }
  return Display{on.rcWork, on.rcMonitor};
}

// Where a maximized window pressed on its bar at `m` goes as it comes back to its normal size:
// the pressed point of the bar stays under the pointer, at the same share of the bar's width, and
// the bar stays on the work area (the whole bar where it fits, its left end where it does not).
POINT NormalPlaceUnderPress(const Tracker* t, const Message& m, const RECT& outer, const RECT& work) {
  const FrameWindow* window = t->window;
  const int64_t bar_width = std::max<int64_t>(int64_t{window->bar.right} - window->bar.left, 1);
  const int64_t into_bar = std::clamp<int64_t>(int64_t{m.x} - window->bar.left, 0, bar_width);
  const int64_t into_normal_bar = into_bar * t->normal_width / bar_width;
  const int64_t width = int64_t{t->normal_width} + kNativeOverCanvas;
  const int64_t bar_height = int64_t{window->bar.bottom};
  int64_t left = int64_t{outer.left} + m.x - into_normal_bar;
  int64_t top = int64_t{outer.top};
  left = std::max<int64_t>(std::min<int64_t>(left, int64_t{work.right} - width), work.left);
  top = std::max<int64_t>(std::min<int64_t>(top, int64_t{work.bottom} - bar_height), work.top);
  return POINT{SaturatedInt32(left), SaturatedInt32(top)};
}

// A press on the bar of a maximized window: the window becomes normal again, at its normal size,
// under the pointer as NormalPlaceUnderPress says, so that the system's move loop, which leaves a
// maximized window where it is, then drags it. The show state and the place change in one step
// (SetWindowPlacement, whose normal rectangle is in the work area's coordinates), with no stop at
// the normal place of before.
void RestoreUnderPress(Tracker* t, const Message& m) {
  RECT outer = {};
  if (!GetWindowRect(t->native, &outer)) return;
  const Display display = DisplayOf(t->native);
  const POINT at = NormalPlaceUnderPress(t, m, outer, display.work);
  const int32_t width = SaturatedInt32(int64_t{t->normal_width} + kNativeOverCanvas);
  const int32_t height = SaturatedInt32(int64_t{t->normal_height} + kNativeOverCanvas);
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (GetWindowPlacement(t->native, &placement)) {
    const LONG to_workspace_x = display.work.left - display.whole.left;
    const LONG to_workspace_y = display.work.top - display.whole.top;
    placement.flags = 0;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = RECT{at.x - to_workspace_x, at.y - to_workspace_y,
                                      SaturatedInt32(int64_t{at.x} - to_workspace_x + width),
                                      SaturatedInt32(int64_t{at.y} - to_workspace_y + height)};
    SetWindowPlacement(t->native, &placement);
  }
  if (IsZoomed(t->native)) ShowWindow(t->native, SW_SHOWNORMAL);
  // A system whose placement is not in those coordinates (or that refused it) has put the window
  // elsewhere: it goes where the press wants it.
  RECT now = {};
  if (GetWindowRect(t->native, &now) && (now.left != at.x || now.top != at.y)) {
    SetWindowPos(t->native, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  NoteOwnShowState(t);
  ReturnToNormalSize(t);
}

// Title bar: a press drags the window (a maximized one comes back to its normal size and state
// under the pointer first); a double click maximizes. Any press strictly inside the bar starts a
// drag: there is no guard comparing the press with a screen position.
void TrackTitleBar(Tracker* t, const Message& m, UINT show_cmd) {
  FrameWindow* window = t->window;
  if (!StrictlyInside(window->bar, m)) return;
  if (m.code == WM_LBUTTONDOWN) {
    if (show_cmd == SW_SHOWMAXIMIZED) RestoreUnderPress(t, m);
    PostMessageA(t->native, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(m.x, m.y));
  } else if (m.code == WM_LBUTTONDBLCLK) {
    MaximizeFrameWindow(window);
    NoteOwnShowState(t);
  }
}

// GetAsyncKeyState's top bit: the key is down now (its low bit, a press since the last call, is
// not to be relied on).
constexpr int kKeyIsDown = 0x8000;

// The physical button that is the user's left one. GetAsyncKeyState reads the physical buttons
// whatever the user's swap of them says, and a left-handed user's left button is the physical
// right one.
int LeftButtonKey() { return GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

bool KeyDown(int key) { return (GetAsyncKeyState(key) & kKeyIsDown) != 0; }

// The corner resize's pause between two looks at the cursor; the frame lock is free during it.
constexpr DWORD kResizePollMs = 10;

// Resizes the window with the cursor while the left button stays down, polling every
// kResizePollMs and applying a size only when the cursor moved; the size never goes below the
// limits. `left_button` is the key of the user's left button.
void ResizeFromCorner(Tracker* t, int left_button, Hold& hold) {
  FrameWindow* window = t->window;
  // Both the anchor and the cursor are screen positions: the size changes by the cursor's travel.
  POINT anchor;
  GetCursorPos(&anchor);
  const int32_t start_width = window->width;
  const int32_t start_height = window->height;
  POINT last = anchor;
  // The resize also ends when the thread is told to stop: the program's shutdown waits for this
  // thread, and must not wait for a button that someone keeps holding down.
  while (KeyDown(left_button) && tracking_stopped != 1) {
    hold.unlock();
    Sleep(kResizePollMs);
    POINT now;
    GetCursorPos(&now);
    hold.lock();
    if (now.x == last.x && now.y == last.y) continue;
    // In 64 bits: the cursor's travel and the size it asks for may both be more than an int holds.
    const int64_t new_width = int64_t{start_width} + (int64_t{now.x} - anchor.x);
    if (new_width >= FrameLeastWidth(window)) window->width = SaturatedInt32(new_width);
    const int64_t new_height = int64_t{start_height} + (int64_t{now.y} - anchor.y);
    if (new_height >= FrameLeastHeight(window)) window->height = SaturatedInt32(new_height);
    // The window thread sizes the window and shows the step's picture; the step does not wait.
    ApplyFrameSizeWithFlush(window);
    last = now;
  }
  SettleFrameSize(window);
}

// Whether the point lies in the resizing corner (of any window: only a resizable one resizes).
bool InCorner(const FrameWindow* window, const Message& m) {
  const int64_t width = window->width, height = window->height;  // width - side must not wrap
  const int64_t side = FrameScaled(window, kCornerSide);
  return width - side < m.x && m.x < width && height - side < m.y && m.y < height;
}

// Makes the cursor the window's class cursor. The class is read first and set only when it has
// another cursor: under Wine a read is the process's own, a change a request to the server, made
// at every mouse message otherwise.
void SetClassCursor(HWND native, HCURSOR cursor) {
  const LONG_PTR value = reinterpret_cast<LONG_PTR>(cursor);
  if (GetClassLongPtrA(native, GCLP_HCURSOR) == static_cast<ULONG_PTR>(value)) return;
  SetClassLongPtrA(native, GCLP_HCURSOR, value);
}

// Corner of a resizable window: the sizing cursor there, the arrow elsewhere; a held button
// there resizes.
void TrackCorner(Tracker* t, const Message& m, UINT show_cmd, Hold& hold) {
  FrameWindow* window = t->window;
  if (!ActionsFor(show_cmd, window->resizable).corner) return;
  if (!InCorner(window, m)) {
    SetClassCursor(t->native, t->arrow_cursor);
    return;
  }
  SetClassCursor(t->native, t->sizing_cursor);
  const int left_button = LeftButtonKey();
  if (KeyDown(left_button)) ResizeFromCorner(t, left_button, hold);
}

// The program's callback for the message, or null: a program that opted in takes a message whose
// point lies in the client area, where the frame has nothing to do, and not in the resizing corner
// of a resizable window. No step of an iteration takes a follow-up for such a point (only a press
// on a button does, and the buttons lie in the bar), so it stands as it came through every step.
FrameMouseCallback ProgramTaking(const FrameWindow* window, const Message& m) {
  if (!window->on_client_mouse) return nullptr;
  const Rect client = FrameClientRect(window);
  if (m.x < client.left || m.x >= client.right || m.y < client.top || m.y >= client.bottom) return nullptr;
  if (ResizableSetting(window->resizable) && InCorner(window, m)) return nullptr;
  return window->on_client_mouse;
}

// Hands the message to the program's callback, without the frame lock (it may take it to draw).
void HandToProgram(Tracker* t, FrameMouseCallback program, const KitMouseMessage& message, Hold& hold) {
  hold.unlock();
  program(t->window, &message);
  hold.lock();
  NoteOwnShowState(t);
}

// The system's close request, which the kit hands this thread for a window opened to take it
// (on_close_request set at the opening): the program's answer decides, and a callback cleared since
// leaves the request to close the window, as it asked.
void AnswerCloseRequest(Tracker* t, Hold& hold) {
  FrameWindow* window = t->window;
  const FrameCloseRequestCallback ask = window->on_close_request;
  int accepted = 1;
  if (ask) RunCallback(t, [&accepted, ask, window] { accepted = ask(window); }, hold);
  if (accepted != 0) CloseFrameWindow();
}

Tracker MakeTracker() {
  Tracker t;
  t.window = tracked_window;
  t.native = static_cast<HWND>(KitWindowHandle());
  t.arrow_cursor = LoadCursorA(nullptr, IDC_ARROW);
  t.sizing_cursor = LoadCursorA(nullptr, IDC_SIZENWSE);
  std::lock_guard<std::mutex> hold(FrameLock());
  t.normal_width = t.window->width;
  t.normal_height = t.window->height;
  t.seen_show_cmd = ReadShowCmd(t.native);
  return t;
}

// The buttons' names, as Windows names its caption's buttons in the program's language, in the
// kit's text encoding: the system code page's bytes (code page 936, as the demo's texts), or UTF-8.
struct ButtonNames {
  const char* minimize;
  const char* maximize;
  const char* restore;
  const char* close;
};
constexpr ButtonNames kAnsiNames = {"\xD7\xEE\xD0\xA1\xBB\xAF", "\xD7\xEE\xB4\xF3\xBB\xAF",
                                    "\xCF\xF2\xCF\xC2\xBB\xB9\xD4\xAD", "\xB9\xD8\xB1\xD5"};
constexpr ButtonNames kUtf8Names = {"\xE6\x9C\x80\xE5\xB0\x8F\xE5\x8C\x96", "\xE6\x9C\x80\xE5\xA4\xA7\xE5\x8C\x96",
                                    "\xE5\x90\x91\xE4\xB8\x8B\xE8\xBF\x98\xE5\x8E\x9F", "\xE5\x85\xB3\xE9\x97\xAD"};

// The caption's parts in the order the kit is told them: their index is what an accessibility
// client's default action names.
enum PartIndex { kPartBar = 0, kPartMinimize = 1, kPartMaximize = 2, kPartClose = 3, kPartCount = 4 };

// Tells the kit the caption's parts as they are now (it compares, so this costs little when
// nothing changed): their tooltips and what accessibility clients see. `m` is the message that
// stands, whose point makes a button hot.
void TellParts(const Tracker* t, UINT show_cmd, const Message& m) {
  const FrameWindow* window = t->window;
  const bool maximized = show_cmd == SW_SHOWMAXIMIZED;
  const auto state = [&m](const TitleButton& button, bool available) {
    uint32_t bits = available ? 0u : static_cast<uint32_t>(KIT_STATE_UNAVAILABLE);
    if (available && StrictlyInside(button.rect, m)) bits |= KIT_STATE_HOT;
    return bits;
  };
  const ButtonNames& names = KitGetTextEncoding() == KIT_TEXT_UTF8 ? kUtf8Names : kAnsiNames;
  KitPart parts[kPartCount] = {};
  parts[kPartBar] = KitPart{AsKitRect(window->bar), window->title, KIT_ROLE_TITLEBAR, 0};
  parts[kPartMinimize] = KitPart{AsKitRect(window->min_button.rect), names.minimize, KIT_ROLE_PUSHBUTTON,
                                 state(window->min_button, true)};
  parts[kPartMaximize] = KitPart{AsKitRect(window->max_button.rect), maximized ? names.restore : names.maximize,
                                 KIT_ROLE_PUSHBUTTON, state(window->max_button, ActionsFor(show_cmd, window->resizable).max_button)};
  parts[kPartClose] = KitPart{AsKitRect(window->close_button.rect), names.close, KIT_ROLE_PUSHBUTTON,
                              state(window->close_button, true)};
  KitSetParts(parts, kPartCount);
}

// An accessibility client's default action on a button: what a release on it does, as the window
// menu's command of the same meaning.
void RunPartAction(Tracker* t, int index, UINT show_cmd, Hold& hold) {
  if (index == kPartMinimize) RunMenuCommand(t, SC_MINIMIZE, hold);
  if (index == kPartMaximize && ActionsFor(show_cmd, t->window->resizable).max_button) {
    RunMenuCommand(t, show_cmd == SW_SHOWNORMAL ? SC_MAXIMIZE : SC_RESTORE, hold);
  }
  if (index == kPartClose) RunMenuCommand(t, SC_CLOSE, hold);
}

// No point of the window: for an event that is no mouse message, which makes no part hot.
constexpr Message kNoPoint = Message{0, -1, -1, false};

// What the iteration of every event but the close request begins with, under the frame lock: the
// frame made to follow the native window when the system changed it (its size, its show state),
// and the size to restore to taken while the window is normal. A DPI change is followed before any
// size: the window has the size the system gave it for the new DPI, and the first picture after the
// change is the frame laid out at that DPI, whole. Returns the show state.
UINT FollowTheWindow(Tracker* t, bool dpi_changed) {
  // Read under the lock, so that no size change of the program's lies between them and the
  // comparison; the size first: should the system change the window between the two reads, a
  // maximize is then seen with the old size (and followed at the next message) rather than a
  // maximized size being taken for a normal one.
  const OuterSize outer = ReadOuterSize(t->native);
  const UINT show_cmd = ReadShowCmd(t->native);
  faces_shown = true;
  // The DPI is the system's for the window: the kit queued a change it saw happen.
  const int32_t dpi = dpi_changed ? KitWindowDpi() : t->window->dpi;
  if (dpi != t->window->dpi) {
    t->seen_show_cmd = show_cmd;
    FollowDpiChange(t, dpi, show_cmd);
  } else {
    FollowNativeWindow(t, show_cmd, outer);
  }
  if (show_cmd == SW_SHOWNORMAL) {
    t->normal_width = t->window->width;
    t->normal_height = t->window->height;
  }
  return show_cmd;
}

// What every iteration of the frame's own ends with: the parts told as they are now (`m` is the
// message that stands, whose point makes a button hot), the mouse messages that queued meanwhile
// dropped (a release that came during a callback or a resize must not act later), the canvas
// flushed.
void EndIteration(Tracker* t, const Message& m) {
  TellParts(t, ReadShowCmd(t->native), m);
  KitFlushMouseMessages();
  KitFlushBatch();
}

// A mouse message: every step sees the message that stands after the previous step (a press's
// follow-up replaces it); a message the program takes goes to it last, and keeps what queued
// meanwhile for it: nothing in that iteration waited but the program's callback.
void TrackMouse(Tracker* t, const KitMouseMessage& taken) {
  Hold hold(FrameLock());
  const UINT show_cmd = FollowTheWindow(t, /*dpi_changed=*/false);
  Message m = Take(taken);
  FrameMouseCallback program = nullptr;
  if (!TrackWindowMenu(t, &m, show_cmd, hold)) {
    program = ProgramTaking(t->window, m);
    TrackCloseButton(t, &m, hold);
    TrackMaxButton(t, &m, show_cmd, hold);
    TrackMinButton(t, &m, hold);
    TrackTitleBar(t, m, show_cmd);
    TrackCorner(t, m, show_cmd, hold);
  }
  if (!program) {
    EndIteration(t, m);
    return;
  }
  TellParts(t, ReadShowCmd(t->native), m);
  HandToProgram(t, program, taken, hold);
  KitFlushBatch();
}

// The system's close request: the program's answer, or the close.
void AnswerCloseRequestEvent(Tracker* t) {
  Hold hold(FrameLock());
  AnswerCloseRequest(t, hold);
  KitFlushMouseMessages();
  KitFlushBatch();
}

// The window's DPI changed, or the system's sizing loop gave it a size: the frame follows it, and a
// size it lays out puts the buttons' faces where the bar now has them.
void FollowTheSystem(Tracker* t, bool dpi_changed) {
  Hold hold(FrameLock());
  FollowTheWindow(t, dpi_changed);
  EndIteration(t, kNoPoint);
}

// The keyboard's request for the window menu: below the bar's left end.
void ShowWindowMenuFromKeyboard(Tracker* t) {
  Hold hold(FrameLock());
  const UINT show_cmd = FollowTheWindow(t, /*dpi_changed=*/false);
  ShowWindowMenu(t, t->window->bar.left, t->window->bar.bottom, show_cmd, hold);
  EndIteration(t, kNoPoint);
}

// An accessibility client's default action on a part.
void RunPartActionEvent(Tracker* t, int32_t part) {
  Hold hold(FrameLock());
  const UINT show_cmd = FollowTheWindow(t, /*dpi_changed=*/false);
  RunPartAction(t, part, show_cmd, hold);
  EndIteration(t, kNoPoint);
}

// One event of the window's, each kind to the function named for what it does; a kind the kit
// adds and this switch does not handle fails the build (-Werror=switch). Returns false when the
// window is gone: the kit then gives KIT_EVENT_NONE instead of waiting for ever.
bool TrackOneEvent(Tracker* t) {
  const KitEvent event = KitNextEvent();
  switch (event.kind) {
    case KIT_EVENT_NONE:
      return false;
    case KIT_EVENT_WAKE:
      return true;  // a stop's wake-up: the loop looks at tracking_stopped
    case KIT_EVENT_MOUSE:
      TrackMouse(t, event.mouse);
      return true;
    case KIT_EVENT_CLOSE_REQUEST:
      AnswerCloseRequestEvent(t);
      return true;
    case KIT_EVENT_SYSTEM_SIZE:
      FollowTheSystem(t, /*dpi_changed=*/false);
      return true;
    case KIT_EVENT_DPI_CHANGE:
      FollowTheSystem(t, /*dpi_changed=*/true);
      return true;
    case KIT_EVENT_MENU_KEY:
      ShowWindowMenuFromKeyboard(t);
      return true;
    case KIT_EVENT_PART_ACTION:
      RunPartActionEvent(t, event.part);
      return true;
  }
  return true;
}

}  // namespace

bool FrameFacesShown() { return faces_shown.load(); }

bool StartFrameTracking(FrameWindow* window) {
  tracked_window = window;
  faces_shown = false;
  {
    std::lock_guard<std::mutex> hold(Life().lock);
    Life().running = true;
  }
  tracker_thread = CreateThread(nullptr, 0, TrackFrameMouse, nullptr, 0, nullptr);
  if (tracker_thread.load()) return true;
  std::lock_guard<std::mutex> hold(Life().lock);
  Life().running = false;
  return false;
}

bool OnTrackingThread() {
  std::lock_guard<std::mutex> hold(Life().lock);
  return Life().running && Life().thread == std::this_thread::get_id();
}

void EndFrameTracking() {
  {
    std::lock_guard<std::mutex> hold(Life().lock);
    if (!Life().running) return;
  }
  // A thread waiting for an event needs one to see the flag: the kit wakes it. (A closed window's
  // closing has woken it already.)
  KitWakeEventReader();
  std::unique_lock<std::mutex> hold(Life().lock);
  Life().ended.wait(hold, [] { return !Life().running; });
}

void StopFrameTracking() {
  tracking_stopped = 1;
  // From a callback: the thread cannot wait for its own end, which comes once the callback
  // returns and its iteration is done.
  if (OnTrackingThread()) return;
  EndFrameTracking();
}

DWORD WINAPI TrackFrameMouse(LPVOID) {
  NoteTrackingStarted();
  // The window's mouse queue is this thread's alone: a program's thread that read it would take
  // the frame's clicks and close requests.
  KitClaimMouseQueue();
  PrepareForCallbacks();
  Tracker t = MakeTracker();
  {
    // The parts are known before the first message: a screen reader may look at once.
    std::lock_guard<std::mutex> hold(FrameLock());
    TellParts(&t, t.seen_show_cmd, Message{0, -1, -1, false});
  }
  while (tracking_stopped != 1) {
    if (!TrackOneEvent(&t)) break;
  }
  KitReleaseMouseQueue();
  NoteTrackingEnded();
  return 0;
}
