// Test-only API of the simulated host: scripts the simulated window manager and the kit's window
// thread, and reads back what the program did. Linked only into the Linux (sim) builds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_parts.h"
#include "platform/native_window.h"

namespace sim {

// Screen the simulated window manager reports (a 1920 x 1080 screen at 100 %), and where a
// window created at the system's default position is placed (its outer top-left).
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kDefaultX = 100, kDefaultY = 80;

// Puts the simulation back to its start: no window, empty queues and log, cursor at (0, 0),
// button up, no box answers, no posted quits or attached input. Also resets the kit (target, batch mode, queue). Call between tests
// while no program thread is running.
void Reset();

// ---- Scripting ----

// Queues a mouse message exactly as the kit's window thread would (client coordinates).
void QueueMouse(uint32_t message, int x, int y);
// Moves the cursor to a screen position. During a caption drag the window follows the cursor;
// otherwise, when the cursor is over the window's client area and no box is open, a
// WM_MOUSEMOVE with client coordinates is queued, as Windows would deliver it.
void MoveCursor(int x, int y);
// The window's answer to the system's hit test at the client point, as the kit's window procedure
// gives it to WM_NCHITTEST: HTCAPTION while minimized; for a normal window opened with
// KIT_NATIVE_FRAME an edge's or corner's code in the sizing band (KitSetSizingFrame); a caption
// button's code where a part was told with one (KitPart::hit); HTCLIENT elsewhere in the client
// area; HTNOWHERE outside it or with no window.
WPARAM HitTest(int x, int y);
// A non-client mouse message (WM_NCMOUSEMOVE ... WM_NCMBUTTONDBLCLK) at the client point, as Windows
// sends it where the hit test answered a code other than HTCLIENT, that code in its wparam: the kit
// queues the client message it stands for over a caption button, nothing elsewhere.
void QueueNonClientMouse(uint32_t message, int x, int y);
// WM_NCMOUSELEAVE: the pointer left a caption button the system knows; the kit queues a
// WM_MOUSEMOVE at the cursor's client point, wherever the cursor is.
void LeaveNonClient();
// Presses or releases the left button at the cursor. Over the client area (no drag, no box) the
// press or release is queued as a message; the release that ends a caption drag is swallowed.
void PressLeft();
void ReleaseLeft();
// The user's swap of the mouse buttons (SM_SWAPBUTTON): the scripted left button is then the
// physical right one, which GetAsyncKeyState reads as VK_RBUTTON.
void SwapButtons(bool swapped);
// The primary display's scale in dots per inch (96 at 100 %, as after Reset; 144 at 150 %): what
// the kit's KitWindowDpi gives before a window opens, and for a window on that display.
void SetDpi(int dpi);
// The displays, in screen pixels: the first is the primary (it should have its top-left at 0, 0),
// with its work area and its DPI. After Reset there is one, the kScreenWidth x kScreenHeight
// screen at 96 DPI with the taskbar's 40 pixels below its work area. The system's metrics
// (GetSystemMetrics) stay the primary's whatever the others are, as Windows' and Wine's do; a
// window is on the display that holds most of it (the one nearest its centre when none does),
// which MonitorFromWindow names, KitWindowDpi gives the DPI of, and a maximize fills the work
// area of. At least one: an empty list changes nothing.
struct Monitor {
  RECT rect{};
  RECT work{};
  int dpi = 96;
};
void SetMonitors(const std::vector<Monitor>& monitors);
// The edges (kit::ScreenEdge bits) of every display where a taskbar auto-hides, as the system's
// app-bar messages answer the kit's window procedure: a window opened with KIT_NATIVE_FRAME stops
// one pixel short of them maximized. None after Reset.
void SetAutoHideTaskbar(unsigned edges);
// The system's high-contrast setting (SPI_GETHIGHCONTRAST) and its colours (GetSysColor), which a
// program reads; a change is told to the kit window as the window thread hears it
// (ChangeSystemColors: KIT_EVENT_SYSTEM_COLORS, as at WM_SYSCOLORCHANGE). Off and a common
// theme's colours after Reset.
void SetHighContrast(bool on);
// The registry's AppsUseLightTheme (HKEY_CURRENT_USER ...\\Themes\\Personalize): 1 light, 0 dark, -1
// absent (as after Reset), which reads as light.
void SetAppsUseLightTheme(int value);
void SetSysColor(int index, uint32_t color);
void ChangeSystemColors();
// The kit window became the active window or stopped being it (GetForegroundWindow gives it, or
// not), and the window thread hears it at WM_ACTIVATE: KIT_EVENT_ACTIVATION queued. A window opens
// active.
void Activate(bool active);
// The window moved to a display of another scale, as the kit's window thread gets WM_DPICHANGED
// with the DPI in wParam and the rectangle the system suggests (outer, screen pixels): the window
// takes it and the kit queues the change for the program, when the window's DPI (that of the
// display holding it: move the window there first, or change the display's DPI) is not the one the
// program was last told, and the rectangle is sane for the change (the kit judges both, on every
// host alike). `dpi` is what the message says; the kit goes by the display's. Nothing without a
// window.
void DeliverDpiChange(int dpi, const RECT& suggested);
// Another program's WM_DPICHANGED, posted or sent: its lParam points at `suggested` in this
// process (anything: what lay at the address the sender chose), or, null, at nothing readable.
// The kit takes it as it takes the system's (DeliverDpiChange): whatever DPI the sender put in
// wParam, the window's own is the one that counts.
void ForgeDpiChange(const RECT* suggested);
// The next window the kit opens cannot be made, as when CreateWindowEx fails: the kit's host gets
// no window.
void FailNextWindowCreation();
// The next CreateThread fails (returns null), as when the system has no room for another thread.
void FailNextThreadCreation();
// The answer the next MessageBoxA returns at once (IDOK, IDCANCEL or 0); answers queue up in
// order. With none queued, MessageBoxA waits until AnswerBox is called.
void SetNextBoxAnswer(int answer);
// Waits up to timeout_ms for a box to be open; returns whether one is.
bool WaitForBox(int timeout_ms);
// Answers the box that is open (waits for none).
void AnswerBox(int answer);
// Posts WM_QUIT with the exit code to a thread, as another program's PostThreadMessage does. The
// thread's PeekMessageA finds it; a MessageBoxA open on that thread, or the next one it opens,
// ends at once and returns IDOK, and the quit stays posted: Wine 8's box does so (its modal loop
// ends on a WM_QUIT and posts it again, and the box returns IDOK).
void PostQuit(DWORD thread_id, int exit_code);
// The window menu (KitWindowMenu) the kit's window thread shows: each showing is recorded (Menus)
// and answered at once, by the answerer when one is set (called on the caller's thread with the
// simulation unlocked, as the window thread's menu loop runs while the caller waits), else by the
// next preset answer, else 0 (dismissed). Answers are WM_SYSCOMMAND commands (SC_MINIMIZE...).
void SetNextMenuAnswer(int command);
struct Menu;
void SetMenuAnswerer(int (*answerer)(const Menu& menu));
// The user asks for the window menu from the keyboard (Alt+Space): as the kit's window thread,
// queues KIT_EVENT_MENU_KEY when the kit window exists and its style lacks WS_CAPTION. F10 pressed
// and released (QueueKey) does the same, as the system's SC_KEYMENU with no character reaches the
// window; Alt pressed and released alone brings that command too, which opens nothing.
void PressWindowMenuKey();
// One step of the system's own sizing loop (a keyboard size from the window menu): gives the
// kit window an outer size for the client area of client_width x client_height in the frame it
// has, held to its least size as Windows holds it, and queues KIT_EVENT_SYSTEM_SIZE with the
// client size it got,
// as the kit's window thread does while the loop runs.
void SizeInSystemLoop(int client_width, int client_height);
// Delivers a system close request (WM_CLOSE) to the kit window, as the window thread would:
// the kit closes the window and ends the process with exit code 0; or, for a window opened with
// KIT_CLOSE_REQUESTS, queues the request for the program and returns. A WM_CLOSE that the program
// posts (PostMessageA) does the latter too, and for a window without KIT_CLOSE_REQUESTS it is only
// logged: this call stands for the process's end.
void DeliverSystemClose();
// A key or character message that the user's keyboard gives the kit window while it is active, as
// its window thread gets it: message WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP (wparam the
// virtual key) or WM_CHAR (wparam the character, a Unicode code point), lparam the message's flags.
// The key messages keep the thread's key state, which GetKeyState reads and the kit's key messages
// take their modifiers from (VK_SHIFT, VK_CONTROL, VK_MENU). A key message posted to the window
// (PostMessageA) reaches the window procedure the same way but changes no key state, as on Windows.
// A window opened without KIT_KEYS queues none.
void QueueKey(UINT message, WPARAM wparam, LPARAM lparam = 0);

// ---- Reading back ----

struct WindowState {
  bool exists = false;
  LONG style = 0;
  int x = 0, y = 0;            // outer top-left, screen pixels
  int width = 0, height = 0;   // outer size
  std::string text;            // as given: SetWindowTextA's bytes, or KitSetWindowText's UTF-8
  bool text_wide = false;      // given through SetWindowTextW (the kit's UTF-8), as wide_text
  std::u16string wide_text;
  UINT show_cmd = 0;           // 1 normal, 2 minimized, 3 maximized
  HCURSOR class_cursor = nullptr;
  bool double_clicks = false;  // the window's class has CS_DBLCLKS
};
WindowState Window();
// The outer size of a minimized window (show_cmd 2), as Windows gives a top-level window.
constexpr int kMinimizedWidth = 160;
constexpr int kMinimizedHeight = 28;

// Whether a caption drag is running: the system's move loop has the window follow the cursor.
bool IsDragging();

// What the window shows where the kit presented nothing (a new size's first picture before the
// kit sends it, the client area an Expose wiped): magenta, as 0x00BBGGRR, which no test draws.
constexpr uint32_t kUnpainted = 0xFF00FF;

// The canvas as the window shows it, built from every present so far, as 0x00BBGGRR colours, row
// by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Picture Presented();
// The size of the canvas as last presented, without the copy of every pixel that Presented makes
// (for a maximized canvas in the unoptimised sanitizer builds, half a second).
struct Size {
  int width = 0, height = 0;
};
Size PresentedSize();
// How many presents reached a live window since the last Reset; a flush that changed nothing
// presents nothing.
uint64_t PresentCount();

// One present: the size of the kit's frame and the rectangles of it (right and bottom exclusive)
// that were copied to the window.
struct Present {
  int frame_width = 0, frame_height = 0;
  std::vector<RECT> rects;
  // SleepCount() when the present was made, so that a test can tell whether a pause came after
  // this picture: Sleep is in no log of its own.
  int sleeps = 0;
  // How many pixels the present copied.
  long long Pixels() const;
};
// The presents that reached a live window since the last Reset or ClearPresentLog, oldest first;
// past kPresentLogSize of them, the newest kPresentLogSize.
constexpr size_t kPresentLogSize = 64;
std::vector<Present> PresentLog();
void ClearPresentLog();

// The window system asks the kit window to repaint its client area, as an uncovered window or an
// InvalidateRect from another program does: the area loses what it showed (kUnpainted) and the
// kit repaints it as its window procedure does for WM_PAINT, on the calling thread, which stands
// in for the window thread.
void Expose();

// One native call the program made, in order: its name and its arguments as integers
// (handles and pointers as their values, texts in `text`).
struct Call {
  std::string name;
  std::vector<int64_t> args;
  std::string text;
};
std::vector<Call> Calls();
// Clears the log and the sizings.
void ClearCalls();

// Each outer size given to the window by a sizing call, in order: the program's SetWindowPos
// (without SWP_NOSIZE), and the kit's own sizing of its window for the canvas, which is not a
// call of the program's and so not in the log. A size given twice in a row counts twice: under
// Wine each such call reaches the X server.
std::vector<Size> Sizings();

// A box that was shown: owner, text, caption and type, in order of showing; whether it opened as
// the active window, and whether a WM_QUIT ended it (PostQuit) rather than an answer.
//
// The kit window is the foreground window while it exists (the simulation has no other program's
// windows). A box opens active, the foreground window with the keyboard on its default button
// and an active caption, when the thread that shows it is the kit window's thread or shares input
// with it (AttachThreadInput); from any other thread it opens inactive, as measured under Wine 8.
struct Box {
  HWND owner;
  std::string text;  // as given: in the system's code page, or UTF-8 for a wide box
  std::string caption;
  UINT type;
  bool active = false;
  bool ended_by_quit = false;
  bool wide = false;  // shown through MessageBoxW (the kit's UTF-8 texts)
};
std::vector<Box> Boxes();

// A window menu that was shown: its client point and its enabled items (KIT_MENU_*).
struct Menu {
  int x = 0, y = 0;
  unsigned enabled = 0;
};
std::vector<Menu> Menus();

// The caption's parts as the kit was last told them (KitSetParts), and how often they changed
// since the last Reset.
struct Part {
  KitRect rect{};
  std::string name;
  int32_t role = 0;
  uint32_t state = 0;
  int32_t hit = KIT_HIT_CLIENT;
};
std::vector<Part> Parts();
int PartsChanges();
// What accessibility clients were told of the parts' changes since the last Reset or clearing, in
// order, as the win32 host raises them (EVENT_OBJECT_NAMECHANGE, _STATECHANGE, _LOCATIONCHANGE,
// _REORDER with the part's child id).
std::vector<kit::PartEvent> PartEvents();
void ClearPartEvents();
// An accessibility client's default action on the part at `index`, as the win32 host's
// accessible object does it: KIT_EVENT_PART_ACTION with that part is queued, for an available push
// button only.
void DoDefaultAction(int index);

// The thread the kit window belongs to, as GetWindowThreadProcessId gives it: the kit's window
// thread, which the simulation does not run but names, so that input can be attached to it.
// Threads get ids of their own from CreateThread and, on a first call, GetCurrentThreadId.
constexpr DWORD kWindowThreadId = 1;
// The ids of the threads CreateThread started since the last Reset, in order.
std::vector<DWORD> ThreadIds();
// Whether the two threads' input is attached (AttachThreadInput of either to the other).
bool InputAttached(DWORD thread, DWORD other);
// How many AttachThreadInput attachments are in force.
int InputAttachments();

// A window the program made with CreateWindowExA, in order of making: of the system's classes
// the simulation knows the dialog class, "#32770". Such a window is never the kit window, is not
// shown and belongs to the thread that made it, which alone can destroy it.
struct MadeWindow {
  HWND handle = nullptr;
  std::string class_name;
  DWORD style = 0;
  DWORD thread = 0;
  bool exists = false;
};
std::vector<MadeWindow> MadeWindows();

// Runs the kit's automatic refresh as its timer would, at the simulated clock time now_ms.
void RefreshTick(uint64_t now_ms);

// Threads started with CreateThread: how many, and waiting (up to timeout_ms) until every one
// of them has returned from its routine; returns whether they all have.
int ThreadsStarted();
bool WaitForThreads(int timeout_ms);

// Sleep calls made since the last Reset, each counted once its pause has passed. Sleep is not in
// the call log: the frame loop and the tracking thread sleep every 10 ms.
int SleepCount();

// How often the kit has had the sim host measure a text and render a text's mask, since the
// process started (for tests of the kit's text cache: take the difference across the calls).
struct TextCalls {
  uint64_t measures = 0;
  uint64_t renders = 0;
};
TextCalls HostTextCalls();

// Cursor handles the simulation hands out for LoadCursorA.
HCURSOR ArrowCursor();
HCURSOR SizingCursor();

}  // namespace sim
