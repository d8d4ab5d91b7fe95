// The simulated window manager's process-wide state, shared by the native calls and the kit host.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/kit_host.h"
#include "platform/native_window.h"
#include "platform/kit/kit_parts.h"
#include "platform/sim/sim.h"

// The one top-level window of the simulation. Once created it is never freed, so a handle kept
// past a close or a Reset still points at memory that says the window is gone.
struct SimWindow {
  bool exists = false;
  LONG style = 0;
  RECT rect{};    // outer rectangle, screen pixels
  RECT normal{};  // where SW_SHOWNORMAL puts it back while maximized or minimized
  // Minimized while maximized: a restore (SW_RESTORE or SW_SHOWNORMAL, as measured under Wine 8)
  // brings it back maximized, not to `normal`.
  bool restore_to_maximized = false;
  std::string text;  // as the program gave it: in the system's code page, or UTF-8 (text_wide)
  // Given through the wide call (the kit's UTF-8 text, KitSetWindowText): the UTF-16 the window
  // holds, as MultiByteToWideChar made it.
  bool text_wide = false;
  std::u16string wide_text;
  UINT show_cmd = SW_SHOWNORMAL;
  HCURSOR class_cursor = nullptr;
  bool double_clicks = false;
  // Opened with KIT_NATIVE_FRAME: the kit's window procedure keeps the whole window as client area
  // (WM_NCCALCSIZE) and answers its maximized place (WM_GETMINMAXINFO).
  bool native_frame = false;
  // The least client area its window procedure answers to WM_GETMINMAXINFO (0: the system's own,
  // which for this style is no size at all); SetWindowPos holds a window that is not minimized to
  // it, as Windows' default WM_WINDOWPOSCHANGING handling does.
  int least_client_width = 0;
  int least_client_height = 0;
  // A window of CreateWindowExA (never the kit window): its class and the thread that made it.
  bool made = false;
  std::string class_name;
  DWORD thread = 0;
};

// The system's colours after a Reset (GetSysColor), those of a common Windows theme.
void DefaultSysColors(uint32_t (&colors)[32]);
// The displays after a Reset: the one screen, its work area above the taskbar, at 100 %.
std::vector<sim::Monitor> DefaultMonitors();

// A thread handle from CreateThread; kept forever so that a second CloseHandle can be refused.
struct SimObject {
  bool open = true;
};

namespace sim_internal {

// Windows' metrics for a 1920 x 1080 screen at 100 %, and the sizes derived from them.
constexpr int kCaptionHeight = 23;
constexpr int kFixedFrame = 3;
constexpr int kSizingFrame = 4;  // SM_CXFRAME: a WS_THICKFRAME window's sizing frame
constexpr int kFullScreenHeight = 1017;
constexpr int kMaximizedWidth = 1936, kMaximizedHeight = 1056;
constexpr int kMaxTrackWidth = sim::kScreenWidth + 12, kMaxTrackHeight = sim::kScreenHeight + 12;
constexpr int kTaskbarHeight = 40;
constexpr int kWorkAreaWidth = sim::kScreenWidth, kWorkAreaHeight = sim::kScreenHeight - kTaskbarHeight;
// Where and how big Windows shows a minimized top-level window.
constexpr int kMinimizedPosition = -32000;
constexpr int kMinimizedWidth = sim::kMinimizedWidth, kMinimizedHeight = sim::kMinimizedHeight;
// The system cursor ids of IDC_ARROW and IDC_SIZENWSE.
constexpr uintptr_t kArrowCursorId = sim_resource::kIDC_ARROW;
constexpr uintptr_t kSizingCursorId = sim_resource::kIDC_SIZENWSE;
// GetDoubleClickTime() and half of SM_CXDOUBLECLK / SM_CYDOUBLECLK.
constexpr std::chrono::milliseconds kDoubleClickTime{500};
constexpr int kDoubleClickSlop = 2;

// A MessageBoxA that waits for AnswerBox; lives on the stack of the thread that shows it.
struct OpenBox {
  int answer = 0;
  bool answered = false;
};

// One logged native call, kept without heap allocations: the name is the literal the call passes,
// the arguments sit in place, and text stays empty (so unallocated) for calls without one. The
// tracking thread logs on every mouse message, and its iterations must not allocate.
struct LoggedCall {
  static constexpr int kMaxArgs = 7;  // SetWindowPos has the most
  const char* name = "";
  int count = 0;
  int64_t args[kMaxArgs] = {};
  std::string text;
};
// Entries the log holds before it first grows; ClearCalls and Reset keep the room.
constexpr size_t kLogReserve = 4096;

// sim::kUnpainted in the canvas's colour order (magenta reads the same both ways).
constexpr uint32_t kUnpaintedPixel = 0xFF00FF;
static_assert(((sim::kUnpainted & 0xFF) << 16 | (sim::kUnpainted & 0xFF00) | (sim::kUnpainted >> 16 & 0xFF)) ==
                  kUnpaintedPixel,
              "the unpainted colour in both orders");

// One present as the log keeps it: fixed storage, as the kit presents on every changed frame and
// must not allocate for it.
struct LoggedPresent {
  int frame_width = 0;
  int frame_height = 0;
  int count = 0;
  kit::PixelRect rects[kit::kMaxPresentRects];
  int sleeps = 0;  // SleepCount() as it was made
};

// The last press that reached the client area, for pairing a double click.
struct LastPress {
  bool valid = false;
  std::chrono::steady_clock::time_point time;
  POINT at{};  // screen position
};

struct SimState {
  std::mutex lock;                  // guards every field below
  std::condition_variable changed;  // a box opened or was answered, or a thread ended
  // Keeps scripted input in the order it was made: a message is queued to the kit after `lock`
  // is released, and two scripting threads must not overtake each other in between.
  std::mutex input_order;

  std::deque<SimWindow> windows;  // every window ever made; a deque never moves its elements
  SimWindow* window = nullptr;    // the kit window, null until one is opened (and after Reset)

  POINT cursor{};
  bool left_down = false;     // the user's left button, which is the physical right one when
  bool swap_buttons = false;  // the buttons are swapped (SM_SWAPBUTTON)
  std::vector<sim::Monitor> monitors = DefaultMonitors();  // the primary first (sim::SetMonitors)
  unsigned autohide_edges = 0;
  bool high_contrast = false;
  bool window_active = true;  // the kit window is the foreground window (sim::Activate); as it opens
  int apps_use_light_theme = -1;  // the registry's AppsUseLightTheme, -1 when absent     // SPI_GETHIGHCONTRAST's HCF_HIGHCONTRASTON (sim::SetHighContrast)
  uint32_t sys_colors[32] = {};   // GetSysColor's, by index (sim::SetSysColor); DefaultSysColors()
  std::vector<kit::PartEvent> part_events;  // what accessibility clients were told (sim::PartEvents)  // where the taskbar auto-hides, kit::ScreenEdge bits (sim::SetAutoHideTaskbar)
  bool fail_next_window = false;  // the next window the kit opens cannot be made
  bool fail_next_thread = false;  // the next CreateThread fails, as when the system has no room for it
  bool dragging = false;  // a caption drag runs: the window follows the cursor
  // The keys down as the kit window's thread knows them from the key messages the user made
  // (sim::QueueKey), which is what GetKeyState gives that thread; indexed by virtual key.
  bool keys_down[256] = {};
  POINT drag_cursor{};    // cursor and window position where the drag started
  POINT drag_window{};
  LastPress last_press;

  std::vector<LoggedCall> calls;
  std::vector<sim::Size> sizings;  // reserved like the log, and cleared with it
  std::vector<sim::Box> boxes;
  std::deque<int> answers;          // preset answers, oldest first
  std::deque<OpenBox*> open_boxes;  // boxes waiting for AnswerBox, oldest first
  std::vector<sim::Menu> menus;
  std::deque<int> menu_answers;  // preset, oldest first
  int (*menu_answerer)(const sim::Menu&) = nullptr;
  int parts_changes = 0;

  std::vector<uint32_t> canvas;  // the canvas as the window shows it, 0x00RRGGBB as the kit holds it
  int canvas_width = 0;
  int canvas_height = 0;
  uint64_t presents = 0;
  LoggedPresent present_log[sim::kPresentLogSize];  // a ring: entry n % size is the nth present
  uint64_t presents_logged = 0;                     // since the log was last emptied

  // Thread ids are handed out once for the process's life (a thread of an earlier test keeps its
  // id), from the one after the kit window's thread's.
  DWORD next_thread_id = sim::kWindowThreadId + 1;
  std::vector<DWORD> thread_ids;                   // of CreateThread, since the last Reset
  std::vector<std::pair<DWORD, DWORD>> attached;   // AttachThreadInput's attachments in force
  struct PostedQuit {
    DWORD thread;
    WPARAM code;
  };
  std::vector<PostedQuit> quits;  // WM_QUITs waiting in threads' queues, oldest first
  std::vector<SimWindow*> made_windows;  // of CreateWindowExA, since the last Reset

  std::deque<SimObject> thread_handles;
  int threads_started = 0;
  int threads_running = 0;
  uint64_t generation = 0;  // bumped by Reset, so threads of an earlier test do not count down

  // Outside `lock`: Sleep runs every 10 ms on two threads and needs nothing else of the state.
  std::atomic<int> sleeps{0};
};

// The display of the window (outer rectangle): the one that holds most of it, else the one nearest
// its centre; its index in the state's monitors.
size_t MonitorIndexOf(const SimState& s, const RECT& window);

// The one state of the process; never destroyed (see the definition).
SimState& State();

// The window the handle names when it is the kit window and still exists; null otherwise.
SimWindow* LiveWindow(SimState& state, HWND handle);

// Width and height of an outer rectangle.
inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

// Outer size clamped as Windows' default WM_WINDOWPOSCHANGING handling clamps a top-level window.
int ClampWidth(int width);
int ClampHeight(int height);
// The same, then held to the least size the window's procedure answers, unless it is minimized.
int ClampWidth(const SimWindow& window, int width);
int ClampHeight(const SimWindow& window, int height);

// The outer width and height the window has around a client area of client_width x client_height,
// as AdjustWindowRect gives them for its style (none at all for a window opened with
// KIT_NATIVE_FRAME, whose procedure keeps its whole rectangle as client area).
int OuterWidth(const SimWindow& window, int client_width);
int OuterHeight(const SimWindow& window, int client_height);
// The client area of the window as its style and outer rectangle give it.
int ClientWidth(const SimWindow& window);
int ClientHeight(const SimWindow& window);

// Notes one size given to the window by a sizing call (sim::Sizings); call with the state's
// mutex held.
void NoteSizing(SimState& state, int width, int height);

// The cursor handle LoadCursorA gives for a system cursor id.
HCURSOR SystemCursor(uintptr_t id);

// A message box shown by `thread` (MessageBoxA's, or the kit's on the window thread), as sim::Box
// describes; call with the state's mutex held in `hold`, which is released while the box waits.
// Returns the answer, or IDOK with *ended_by_quit set when a WM_QUIT posted to the thread ended it.
// wide: shown through MessageBoxW, the kit's UTF-8 texts made UTF-16 (the texts as given are kept).
int ShowBox(SimState& s, std::unique_lock<std::mutex>& hold, DWORD thread, HWND owner, LPCSTR text, LPCSTR caption,
            UINT type, bool wide, bool* ended_by_quit);

}  // namespace sim_internal
