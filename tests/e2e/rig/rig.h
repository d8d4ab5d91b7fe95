// The e2e rig: runs Windows programs under Wine on a private Xvfb and drives and reads the screen.
//
// One Session is one Xvfb display (1024x768, 24-bit) with its own copy of the Wine prefix
// (virtual desktop, code page 936), so sessions can run side by side. It starts programs with
// `wine prog.exe`, finds their windows by title, reads exact screen pixels, moves and presses the
// real pointer and keys through XTest, answers message boxes, sends the window manager's close
// request and collects exit codes. Its destructor ends everything it started: the programs, the
// prefix's wineserver and the display, also when a test failed or threw.
//
// Colours are 0x00BBGGRR (red in the low byte), as the kit and GDI take them, so that tests
// compare screen pixels with the program's own colour constants. Coordinates are screen
// (root window) pixels unless a name says otherwise; the virtual desktop covers the screen from
// (0, 0), so they are also Windows' screen coordinates.
//
// Xlib's headers are kept out of this one: their macros (None, Bool, Status...) break other
// headers, GoogleTest's among them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct _XDisplay;

namespace rig {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

using Color = uint32_t;  // 0x00BBGGRR
using XWindow = unsigned long;

// "0x00BBGGRR" with its bytes spelled out, for failure messages.
std::string ColorName(Color color);
constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

struct Point {
  int x = 0;
  int y = 0;
};

// A rectangle as position plus size; x + width is the first column outside it.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  Point Center() const { return {x + width / 2, y + height / 2}; }
};
std::string RectName(const Rect& rect);

// The screen of every session: Xvfb's one screen, which the prefix's virtual desktop
// (make-prefix.sh) covers from (0, 0), so that it is also Windows' whole screen.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr Rect kScreen{0, 0, kScreenWidth, kScreenHeight};

// Raised when the rig itself cannot do what was asked (no display, a timeout on a required step).
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Polls `condition` every `poll` until it holds or `timeout` passed; true when it held.
bool WaitUntil(const std::function<bool()>& condition, Millis timeout, Millis poll = 10ms);

// A piece of the screen as it was at one moment.
class Capture {
 public:
  Capture() = default;
  Capture(Rect area, std::vector<Color> pixels) : area_(area), pixels_(std::move(pixels)) {}
  const Rect& area() const { return area_; }
  // By screen coordinates; outside the captured area it throws.
  Color At(int x, int y) const;
  // By coordinates relative to the captured area's top-left corner.
  Color AtLocal(int x, int y) const { return At(area_.x + x, area_.y + y); }
  // Writes the capture as an 8-bit RGB PNG.
  void SavePng(const std::string& path) const;

 private:
  Rect area_;
  std::vector<Color> pixels_;
};

// The pointer's image as the X server shows it (XFixes).
struct CursorImage {
  int width = 0;
  int height = 0;
  int xhot = 0;
  int yhot = 0;
  unsigned long serial = 0;    // changes whenever the cursor changes
  std::string name;            // the cursor's name when it has one (often empty under Wine)
  std::vector<uint32_t> argb;  // width * height pixels, 0xAARRGGBB, premultiplied
  bool SameImage(const CursorImage& other) const {
    return width == other.width && height == other.height && xhot == other.xhot && yhot == other.yhot &&
           argb == other.argb;
  }
};

// A window as Windows itself sees it (listed by the win_inspect.exe helper in the session's
// prefix): top-level windows and their child controls, rectangles in screen coordinates.
struct NativeWindow {
  bool top_level = false;
  uintptr_t hwnd = 0;
  uintptr_t parent = 0;  // child controls: the window they belong to
  unsigned long pid = 0;  // top-level windows: the Windows process id
  int id = 0;             // child controls: the control id
  uint32_t style = 0;
  uint32_t exstyle = 0;
  Rect rect;    // the whole window
  Rect client;  // top-level windows: the client area
  std::string class_name;
  std::string text;  // title or control text, UTF-8
  bool foreground = false;  // top-level windows: the foreground window, which takes the keys
  bool focused = false;     // child controls: holds the keyboard focus of the thread they belong to
};

// One look at the desktop from Windows' side: its windows, and the colours the system draws a
// caption in while its window is active and while it is not.
struct Inspection {
  std::vector<NativeWindow> windows;
  Color active_caption = 0;
  Color inactive_caption = 0;
};

// A message box: its caption, text and push buttons, read from Windows' side.
struct MessageBoxInfo {
  std::string caption;
  std::string text;
  struct Button {
    std::string text;  // without the '&' of a mnemonic
    Rect rect;
    int id = 0;            // the control id: IDOK 1, IDCANCEL 2...
    bool focused = false;  // holds the keyboard focus of the box's thread
  };
  std::vector<Button> buttons;  // left to right
  Rect rect;
  Rect client;              // the box's client area: its caption lies above it, within rect
  bool foreground = false;  // the foreground window, which takes the keys
};
// The message box with that caption among the inspected windows, once it has its buttons.
std::optional<MessageBoxInfo> FindMessageBox(const Inspection& inspection, const std::string& caption);

// Where the win32 build put its programs (TARNWICK_WIN32_DIR, or the build's setting), and the
// path of one of the e2e programs built there.
std::string Win32Dir();
std::string E2eProgram(const std::string& exe_name);
// The architecture of the sessions' Wine prefix: that of the Windows build whose programs they run,
// told by its launcher (launch.exe in Win32Dir()): "win64" for the 64-bit build's, which a 32-bit
// prefix cannot start, else "win32", the product's. Each has a template prefix of its own.
std::string WineArch();
// Whether the Windows program's file is a 64-bit one (PE32+) rather than a 32-bit one (PE32), from
// its headers; throws Error when the file is neither.
bool Is64BitProgram(const std::string& exe);
// A Linux path as a Windows program of the session names it (the prefix's Z: drive is /).
std::string WindowsPath(const std::string& linux_path);

// Undoes the escapes of tab, newline, return and backslash in a field of a line that one of the
// rig's Windows helpers wrote (tests/e2e/programs/helper_output.h).
std::string Unescaped(const std::string& field);
// A line such a helper wrote, split at its tabs, each field unescaped.
std::vector<std::string> Fields(const std::string& line);

// One `wine prog.exe` process.
// A program the session started. It runs under the rig's launcher (launch.exe), which writes the
// exit code Windows reports for it to `report`; the status is read from there when it is written.
class Program {
 public:
  Program(pid_t pid, std::string exe, std::string report)
      : pid_(pid), exe_(std::move(exe)), report_(std::move(report)) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  pid_t pid() const { return pid_; }
  const std::string& exe() const { return exe_; }
  bool Running();
  // Waits for the program to end and returns what a shell would see as its status: its exit
  // code's low byte (as Windows reports it to a parent), or 128 + signal number when a signal
  // ended the launcher before the program had ended; nullopt on timeout.
  std::optional<int> WaitForExit(Millis timeout);
  // Kills the process (and its process group) and reaps it.
  void Kill();
  // Whether Wine itself failed to start the launcher: the process ended and the launcher, which
  // reports every end of the program it ran, reported none (on a loaded machine Wine sometimes
  // ends at once with "ShellExecuteEx failed", none of the program run).
  bool NeverStarted();

 private:
  bool Reap(bool block);
  // The status of the ended launcher, or the program's exit code when the launcher reported it.
  int Settled(int launcher_status) const;
  pid_t pid_;
  std::string exe_;
  std::string report_;
  std::optional<int> status_;
};

struct SessionOptions {
  // The template prefix, the script that makes and copies it, and the folder for the session's
  // files; empty means the defaults the build configured (or the TARNWICK_E2E_* environment).
  std::string template_dir;
  std::string make_prefix_script;
  std::string work_dir;
  // The first session may have to build the template (~10 s for win32, ~25 s for win64).
  Millis start_timeout = 120s;
};

class Session {
 public:
  // Timing of input that the program's side needs (measured under Wine 8): a press held
  // shorter than a polling thread's 10 ms period can be missed, and two presses less than
  // 500 ms apart pair into a double click.
  static constexpr Millis kPressHold = 120ms;
  static constexpr Millis kClickSpacing = 650ms;
  static constexpr Millis kDoubleClickGap = 80ms;
  static constexpr Millis kSettle = 30ms;  // after a move, before a press: the motion lands first
  static constexpr Millis kGlideStep = 15ms;  // between two motions of a glide or a drag
  static constexpr Millis kDefaultTimeout = 10s;

  explicit Session(SessionOptions options = {});
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  int display_number() const { return display_number_; }
  std::string display_name() const;  // ":N"
  const std::string& prefix() const { return prefix_; }
  const std::string& wine_log() const { return wine_log_; }
  _XDisplay* x_display() const { return display_; }
  // The environment programs run with (DISPLAY, WINEPREFIX, locale, Wine switches), "K=V" each.
  std::vector<std::string> WineEnvironment() const;

  // ---- Programs ----
  // Starts `wine exe args...`; the session owns the process and kills it at teardown.
  Program& Run(const std::string& exe, const std::vector<std::string>& args = {});

  // ---- Windows ----
  // Viewable windows whose name is exactly `title` (UTF-8), topmost last.
  std::vector<XWindow> FindWindows(const std::string& title);
  // The window, once it is viewable; throws on timeout.
  XWindow WaitForWindow(const std::string& title, Millis timeout = kDefaultTimeout);
  // Viewable windows of a program started by Run (Wine names each window's X class after the
  // .exe), leaving out Wine's 1x1 helper windows; topmost last.
  std::vector<XWindow> FindProgramWindows(const Program& program);
  XWindow WaitForProgramWindow(const Program& program, Millis timeout = kDefaultTimeout);
  // True once no viewable window has that title.
  bool WaitForNoWindow(const std::string& title, Millis timeout = kDefaultTimeout);
  // Position relative to the root (the virtual desktop sits at (0, 0)) and size; throws when the
  // window is gone.
  Rect Geometry(XWindow window);
  bool Exists(XWindow window);
  bool Viewable(XWindow window);  // exists and is mapped, with all its ancestors
  std::string Title(XWindow window);
  // True once the window is destroyed or unmapped.
  bool WaitForGone(XWindow window, Millis timeout = kDefaultTimeout);

  // ---- Pixels ----
  Color Pixel(int x, int y);
  Capture Grab(const Rect& area);
  Capture GrabScreen();
  bool WaitForPixel(int x, int y, Color color, Millis timeout = kDefaultTimeout);
  // True once the area has stayed the same for `quiet` (the program is done painting it).
  bool WaitForStill(const Rect& area, Millis quiet = 300ms, Millis timeout = kDefaultTimeout);
  void SaveScreenshot(const std::string& path);
  // Fills `area` (the window's own coordinates) of the window with the colour from the X side,
  // behind the program's back: Windows is not told, so only the program's own painting covers it.
  void Scribble(XWindow window, const Rect& area, Color color);

  // ---- Pointer and keys (XTest) ----
  void MoveTo(int x, int y);
  Point PointerPosition();
  // A press waits out the click spacing after the previous release, then holds the button for
  // kPressHold before returning. Buttons: 1 left, 2 middle, 3 right.
  void Press(int button = 1);
  void Release(int button = 1);
  // Move, settle, press and hold (as Press holds it).
  void PressAt(int x, int y, int button = 1);
  // Move, settle, press, hold, release.
  void Click(int x, int y, int button = 1);
  // Two clicks paired into one double click (spaced like xdotool's --repeat 2 --delay 80).
  void DoubleClick(int x, int y);
  // The same with the second press held: the program gets no release, and no message at all
  // while the pointer stays put, until Release.
  void DoubleClickAndHold(int x, int y);
  // Moves in `steps` equal motions from the current position, kGlideStep apart, without touching
  // the buttons (a held button stays held): paced like a hand, so that a thread polling every
  // 10 ms sees the way.
  void Glide(int x, int y, int steps);
  // Presses the left button, glides with it held, settles and releases it.
  void DragTo(int x, int y, int steps = 10);
  // Presses and releases a key by its X keysym name ("Escape", "Return", "c", "F4").
  void Key(const std::string& keysym);
  // Holds the modifiers (e.g. {"Control_L"}) around one key.
  void KeyCombo(const std::vector<std::string>& modifiers, const std::string& keysym);

  // ---- Windows' own view ----
  // Every visible top-level window of the desktop with its controls (takes a few hundred ms:
  // it runs a helper program in the prefix).
  std::vector<NativeWindow> InspectWindows(Millis timeout = kDefaultTimeout);
  // The same look, with the system's caption colours.
  Inspection Inspect(Millis timeout = kDefaultTimeout);

  // ---- Message boxes ----
  XWindow WaitForMessageBox(const std::string& caption, Millis timeout = kDefaultTimeout);
  // Waits for a dialog box with that caption and reads its text and buttons.
  MessageBoxInfo ReadMessageBox(const std::string& caption, Millis timeout = kDefaultTimeout);
  // Clicks the button with that text (as ReadMessageBox gives it) and waits for the box to go.
  void ClickMessageBoxButton(const std::string& caption, const std::string& button,
                             Millis timeout = kDefaultTimeout);
  // Presses a key (Return: the default button; Escape: Cancel) and waits for the box to go.
  void AnswerMessageBoxWithKey(XWindow box, const std::string& keysym, Millis timeout = kDefaultTimeout);

  // ---- Closing ----
  // The window manager's close request (WM_PROTOCOLS / WM_DELETE_WINDOW): Wine turns it into
  // SC_CLOSE and so WM_CLOSE. The window is never destroyed from the X side.
  void RequestClose(XWindow window);

  // ---- Cursor ----
  CursorImage Cursor();

  // Tears everything down now (the destructor does the same); idempotent.
  void Shutdown();

 private:
  void StartDisplay(Millis timeout);
  void MakePrefix(const SessionOptions& options, Millis timeout);
  void WaitOutClickSpacing();
  void Sync();
  void RunWineserver(const std::string& argument, Millis timeout);
  // The topmost of the windows `find` lists, once it lists one; throws on timeout, naming `what`
  // was waited for.
  XWindow WaitForTopmost(const std::function<std::vector<XWindow>()>& find, const std::string& what,
                         Millis timeout);
  // Viewable windows anywhere in the tree, in stacking order (topmost last), that `keep` accepts;
  // it gets each window with its width and height.
  std::vector<XWindow> FindViewable(const std::function<bool(XWindow, int, int)>& keep);

  std::string work_dir_;
  std::string session_dir_;
  std::string prefix_;
  std::string wine_log_;
  std::string wine_arch_;  // WineArch(), read once as the session starts
  pid_t xvfb_pid_ = -1;
  int display_number_ = -1;
  _XDisplay* display_ = nullptr;
  std::vector<std::unique_ptr<Program>> programs_;
  Clock::time_point last_release_{};
  bool started_wine_ = false;
  int inspections_ = 0;
  bool shut_down_ = false;
};

// The folder where failing tests leave screenshots and logs; made on demand.
std::string FailureDir();

}  // namespace rig
