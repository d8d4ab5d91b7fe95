// The mouse tracking thread of a frame window: its life, its dispatch on each kind of the window's
// events, and the steps it takes for a mouse message: the buttons' faces and their actions on
// release, the window menu from the mouse, the bar's drag and double click, the corner's cursor and
// resize, and the program's share of the client area. The rule it keeps: every step of a mouse
// message sees the message that stands after the step before (a press's follow-up replaces it),
// and what queued while an iteration of the frame's own ran is dropped. The actions and the
// program's callbacks are frame_actions.cpp's, following the system frame_follow.cpp's, what lies
// under a point frame_caption.cpp's.
#include "frame/frame_tracking_internal.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_caption.h"
#include "frame/frame_size.h"
#include "frame/frame_tracker.h"

std::atomic<uint8_t> tracking_stopped{1};
FrameWindow* tracked_window = nullptr;
std::atomic<HANDLE> tracker_thread{nullptr};

namespace frame_tracker {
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

// The part of a mouse message the thread acts on: its code, canvas point and right button.
struct Message {
  uint32_t code;
  int16_t x;
  int16_t y;
  bool rbutton;
};

Message Take(const KitMouseMessage& m) { return Message{m.message, m.x, m.y, m.rbutton}; }

// Defined with the parts' telling, below.
void TellParts(const Tracker* t, UINT show_cmd, const Message& m, unsigned pressed);

// The caption's parts under the message's point.
unsigned PartsUnder(const FrameWindow* window, const Message& m) { return CaptionPartsAt(window, m.x, m.y); }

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
bool TrackButton(const Tracker* t, UINT show_cmd, unsigned part, const TitleButton* shown, Message* m, Hold& hold) {
  if (!(PartsUnder(t->window, *m) & part)) {
    if (shown) PutFace(*shown, kFaceNormal);
    return false;
  }
  if (shown) PutFace(*shown, kFaceHover);
  if (m->code == WM_LBUTTONDOWN) {
    if (shown) PutFace(*shown, kFacePressed);
    TellParts(t, show_cmd, *m, part);  // held: a screen reader sees it pressed until the follow-up
    *m = TakeFollowUp(hold);
  }
  return m->code == WM_LBUTTONUP;
}

void TrackCloseButton(Tracker* t, Message* m, UINT show_cmd, Hold& hold) {
  FrameWindow* window = t->window;
  if (!TrackButton(t, show_cmd, kOnClose, &window->close_button, m, hold)) return;
  CloseAction(t, hold);
}

// Maximize/restore button: hit-tested on max_button's rectangle in every show state. Over the
// button of a window that is not resizable nothing happens at all: no face, no follow-up.
void TrackMaxButton(Tracker* t, Message* m, UINT show_cmd, Hold& hold) {
  FrameWindow* window = t->window;
  if (!ActionsFor(show_cmd, window->resizable).max_button && (PartsUnder(window, *m) & kOnMaximize)) return;
  if (!TrackButton(t, show_cmd, kOnMaximize, ShownMaxButton(window, show_cmd), m, hold)) return;
  MaximizeOrRestoreAction(t, show_cmd, hold);
}

void TrackMinButton(Tracker* t, Message* m, UINT show_cmd, Hold& hold) {
  FrameWindow* window = t->window;
  if (!TrackButton(t, show_cmd, kOnMinimize, &window->min_button, m, hold)) return;
  MinimizeAction(t, hold);
}

// The window menu and the icon from the mouse, as a native caption gives them: a right-click on the
// bar (press and release, the pointer may move between them) opens the menu at the release; a
// press on the icon (while it is shown) opens it below the bar's left end, and the icon's double
// click closes the window as the close button does (also when its second press ends that menu). A
// right press on the bar takes its follow-ups, so that a release queued while this thread worked
// is not dropped; a follow-up that is no release on the bar stands for the message. Returns
// whether the menu or the icon took the message: nothing else then acts on it.
bool TrackWindowMenu(Tracker* t, Message* m, UINT show_cmd, Hold& hold) {
  FrameWindow* window = t->window;
  const bool on_icon = (PartsUnder(window, *m) & kOnIcon) != 0;
  if (m->code == WM_LBUTTONDOWN && on_icon) {
    ShowIconMenu(t, show_cmd, hold);
    return true;
  }
  if (m->code == WM_LBUTTONDBLCLK && on_icon) {
    CloseAction(t, hold);
    return true;
  }
  if (m->code != WM_RBUTTONDOWN || !(PartsUnder(window, *m) & kOnBar)) return false;
  do {
    *m = TakeFollowUp(hold);
  } while (m->code == WM_MOUSEMOVE && m->rbutton);
  if (m->code != WM_RBUTTONUP || !(PartsUnder(window, *m) & kOnBar)) return false;
  ShowWindowMenu(t, m->x, m->y, show_cmd, hold);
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
  if (!(PartsUnder(window, m) & kOnBar)) return;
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
  if (!(PartsUnder(window, m) & kOnCorner)) {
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
  const unsigned under = PartsUnder(window, m);
  if (!(under & kOnClient)) return nullptr;
  if (ResizableSetting(window->resizable) && (under & kOnCorner)) return nullptr;
  return window->on_client_mouse;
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

// Tells the kit the caption's parts as they are now (it compares, so this costs little when
// nothing changed): their tooltips, what accessibility clients see and what the system's hit test
// names, with the sizing band of a window that keeps the system's frame. `m` is the message that
// stands, whose point makes a button hot.
void TellParts(const Tracker* t, UINT show_cmd, const Message& m, unsigned pressed) {
  KitPart parts[kPartCount] = {};
  DescribeCaption(t->window, show_cmd, m.x, m.y, pressed, parts);
  KitSetParts(parts, kPartCount);
  const SizingBand sizing = SizingBandOf(t->window);
  KitSetSizingFrame(sizing.band, sizing.corner);
}

// No point of the window: for an event that is no mouse message, which makes no part hot.
constexpr Message kNoPoint = Message{0, -1, -1, false};

// What every iteration of an event but the close request begins with, under the frame lock: the
// frame made to follow the window (frame_follow.cpp); from the first such event on, the buttons'
// faces are on the canvas. Returns the show state.
UINT BeginIteration(Tracker* t, bool dpi_changed) {
  faces_shown = true;
  return FollowTheWindow(t, dpi_changed);
}

// What every iteration of the frame's own ends with: the parts told as they are now (`m` is the
// message that stands, whose point makes a button hot), the mouse messages that queued meanwhile
// dropped (a release that came during a callback or a resize must not act later), the canvas
// flushed.
void EndIteration(Tracker* t, const Message& m) {
  TellParts(t, ReadShowCmd(t->native), m, 0);
  KitFlushMouseMessages();
  KitFlushBatch();
}

// A mouse message: every step sees the message that stands after the previous step (a press's
// follow-up replaces it); a message the program takes goes to it last, and keeps what queued
// meanwhile for it: nothing in that iteration waited but the program's callback.
void TrackMouse(Tracker* t, const KitMouseMessage& taken) {
  Hold hold(FrameLock());
  const UINT show_cmd = BeginIteration(t, /*dpi_changed=*/false);
  Message m = Take(taken);
  FrameMouseCallback program = nullptr;
  if (!TrackWindowMenu(t, &m, show_cmd, hold)) {
    program = ProgramTaking(t->window, m);
    TrackCloseButton(t, &m, show_cmd, hold);
    TrackMaxButton(t, &m, show_cmd, hold);
    TrackMinButton(t, &m, show_cmd, hold);
    TrackTitleBar(t, m, show_cmd);
    TrackCorner(t, m, show_cmd, hold);
  }
  if (!program) {
    EndIteration(t, m);
    return;
  }
  TellParts(t, ReadShowCmd(t->native), m, 0);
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
  BeginIteration(t, dpi_changed);
  EndIteration(t, kNoPoint);
}

// The keyboard's request for the window menu: below the bar's left end.
void ShowWindowMenuFromKeyboard(Tracker* t) {
  Hold hold(FrameLock());
  const UINT show_cmd = BeginIteration(t, /*dpi_changed=*/false);
  ShowWindowMenu(t, t->window->bar.left, t->window->bar.bottom, show_cmd, hold);
  EndIteration(t, kNoPoint);
}

// An accessibility client's default action on a part.
void RunPartActionEvent(Tracker* t, int32_t part) {
  Hold hold(FrameLock());
  const UINT show_cmd = BeginIteration(t, /*dpi_changed=*/false);
  RunPartAction(t, part, show_cmd, hold);
  EndIteration(t, kNoPoint);
}

// The window was activated or deactivated: the caption's look follows, at once.
void FollowTheActivation(Tracker* t) {
  Hold hold(FrameLock());
  FollowActivation(t);
  KitFlushBatch();
}

// The system's colours or high contrast changed: the caption's look follows, at once.
void FollowTheSystemsColors(Tracker* t) {
  Hold hold(FrameLock());
  FollowSystemColors(t);
  KitFlushBatch();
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
    case KIT_EVENT_ACTIVATION:
      FollowTheActivation(t);
      return true;
    case KIT_EVENT_SYSTEM_COLORS:
      FollowTheSystemsColors(t);
      return true;
  }
  return true;
}

}  // namespace
}  // namespace frame_tracker

using namespace frame_tracker;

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
    TellParts(&t, t.seen_show_cmd, kNoPoint, 0);
  }
  while (tracking_stopped != 1) {
    if (!TrackOneEvent(&t)) break;
  }
  KitReleaseMouseQueue();
  NoteTrackingEnded();
  return 0;
}
