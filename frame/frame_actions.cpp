// The tracking thread's actions: the buttons' built-in actions and the program's callbacks in
// their place, the window menu and what it chooses, an accessibility client's default actions, the
// system's close request and the mouse messages handed to the program. The rule it keeps: the
// program's code runs without the frame lock held, with this thread's input shared with the window
// thread's, and whatever it did to the show state is the program's own doing, not the system's.
#include <chrono>

#include "frame/frame_caption.h"
#include "frame/frame_lifecycle.h"
#include "frame/frame_size.h"
#include "frame/frame_tracker.h"

namespace frame_tracker {
namespace {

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

// Returns a maximized or minimized window to its last normal size.
void RestoreFrameWindow(Tracker* t) {
  ShowWindow(t->native, SW_SHOWNORMAL);
  NoteOwnShowState(t);
  ReturnToNormalSize(t);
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

// Shows the window menu with its top-left at the client point (x, y) and gives the command chosen,
// 0 when it was dismissed. The menu is shown without the frame lock held, so the frame loop goes
// on painting meanwhile.
int ChooseFromWindowMenu(Tracker* t, int x, int y, UINT show_cmd, Hold& hold) {
  const unsigned enabled = WindowMenuItems(show_cmd, t->window->resizable);
  hold.unlock();
  const int command = KitWindowMenu(x, y, enabled);
  hold.lock();
  return command;
}

// Whether a left press or double click on the shown icon waits in the queue: the press that
// dismissed the icon's menu, which the kit queues before the menu's call returns.
bool IconPressQueued(const FrameWindow* window) {
  KitEvent queued[KIT_MOUSE_QUEUE_CAPACITY];
  const int count = KitPeekEvents(queued, KIT_MOUSE_QUEUE_CAPACITY);
  for (int i = 0; i < count; ++i) {
    const KitMouseMessage& m = queued[i].mouse;
    if (queued[i].kind != KIT_EVENT_MOUSE || (m.message != WM_LBUTTONDOWN && m.message != WM_LBUTTONDBLCLK)) continue;
    if (CaptionPartsAt(window, m.x, m.y) & kOnIcon) return true;
  }
  return false;
}

}  // namespace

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

// The buttons' actions on release, which the window menu's items share.
void CloseAction(Tracker* t, Hold& hold) {
  RunAction(t, t->window->on_close_window, t->window->on_close, CloseFrameWindow, hold);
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

void ShowWindowMenu(Tracker* t, int x, int y, UINT show_cmd, Hold& hold) {
  RunMenuCommand(t, ChooseFromWindowMenu(t, x, y, show_cmd, hold), hold);
}

void ShowIconMenu(Tracker* t, UINT show_cmd, Hold& hold) {
  // The second press may have come before the menu could open.
  if (IconPressQueued(t->window)) {
    CloseAction(t, hold);
    return;
  }
  const auto opened = std::chrono::steady_clock::now();
  const int command = ChooseFromWindowMenu(t, t->window->bar.left, t->window->bar.bottom, show_cmd, hold);
  const auto double_click = std::chrono::milliseconds(GetDoubleClickTime());
  if (command == 0 && std::chrono::steady_clock::now() - opened <= double_click && IconPressQueued(t->window)) {
    CloseAction(t, hold);
    return;
  }
  RunMenuCommand(t, command, hold);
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

}  // namespace frame_tracker
