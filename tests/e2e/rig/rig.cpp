// The e2e rig's implementation.
// Processes, the private Xvfb, the Wine prefix copy, Xlib reads, XTest input, XFixes cursors and
// the win_inspect helper for Windows' own view of its windows.
#include "rig.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

// Runs Windows programs under Wine on a private Xvfb display and lets a test drive and look at
// them as a user would. A Session makes its folder, copies a Wine prefix and starts the display,
// in that order; Run then starts programs through launch.exe, and Shutdown takes everything down
// in reverse. Windows are found and pixels read over one Xlib connection, and input goes out
// through XTest on the same connection. What X cannot tell, such as button texts, comes from
// win_inspect.exe, whose tab-separated listing ParseInspection turns into NativeWindow records.
// Waiting is done by polling against a deadline, in WaitPid for processes and in WaitUntil for
// conditions.
extern char** environ;

namespace fs = std::filesystem;

// Where the build keeps the template prefix, the sessions and failure evidence; a program built
// without them (the run script's runner) passes its own through SessionOptions or the environment.
#ifndef TARNWICK_E2E_TEMPLATE_DIR
#define TARNWICK_E2E_TEMPLATE_DIR ""
#endif
#ifndef TARNWICK_E2E_TEMPLATE_WIN64_DIR
#define TARNWICK_E2E_TEMPLATE_WIN64_DIR ""
#endif
#ifndef TARNWICK_E2E_MAKE_PREFIX_SCRIPT
#define TARNWICK_E2E_MAKE_PREFIX_SCRIPT ""
#endif
#ifndef TARNWICK_E2E_WORK_DIR
#define TARNWICK_E2E_WORK_DIR "/tmp/tarnwick-e2e"
#endif
#ifndef TARNWICK_E2E_FAILURE_DIR
#define TARNWICK_E2E_FAILURE_DIR "/tmp/tarnwick-e2e/failures"
#endif
#ifndef TARNWICK_E2E_WIN32_DIR
#define TARNWICK_E2E_WIN32_DIR ""
#endif

namespace rig {

namespace {

// "1024x768", as Xvfb takes it.
std::string ScreenName() { return std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight); }

// A variable that is set but empty counts as unset, so "NAME= command" gives the fallback just as
// leaving NAME out does.
std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// The highest display number TARNWICK_E2E_DISPLAY_FROM may name: the search goes on from there
// for a hundred numbers, all of them well inside an int.
constexpr long kLastDisplayFrom = 65000;

// The display number the search for a free one starts from: TARNWICK_E2E_DISPLAY_FROM when it is
// set, for a machine whose other X servers sit in the rig's own range; otherwise a random one in
// [200, 800), so that tests run in parallel seldom try the same numbers.
int FirstDisplayNumber(std::mt19937& random) {
  const char* text = std::getenv("TARNWICK_E2E_DISPLAY_FROM");
  // The remainder runs from 0 to 599, so the result runs from 200 to 799.
  if (!text || !*text) return 200 + static_cast<int>(random() % 600);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // strtol reports its failures in three ways: errno for a number too big for a long, end at the
  // start when there are no digits, and end before the terminator when something follows them.
  // "99x" stops at the x and is refused rather than read as 99.
  if (errno != 0 || end == text || *end != '\0' || value < 0 || value > kLastDisplayFrom) {
    throw Error("TARNWICK_E2E_DISPLAY_FROM is a display number from 0 to " + std::to_string(kLastDisplayFrom) +
                ", not '" + text + "'");
  }
  return static_cast<int>(value);
}

void SleepFor(Millis duration) { std::this_thread::sleep_for(duration); }

// A file that cannot be opened reads as an empty string, not as an error. Is64BitProgram relies on
// that to tell that it got nothing; the log readers just show an empty tail.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Keeps the end of the text, where a failing tool's last words are, so that an exception message
// stays readable however long the log grew.
std::string Tail(const std::string& text, size_t max_bytes = 2000) {
  return text.size() <= max_bytes ? text : "..." + text.substr(text.size() - max_bytes);
}

// The environment with `overrides` ("K=V") replacing or adding entries and `removed` names gone.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides,
                                           const std::vector<std::string>& removed = {}) {
  std::vector<std::string> result;
  // Without an '=' find gives npos and substr then returns the whole entry, so such an entry is
  // its own name.
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = name_of(entry);
    bool drop = false;
    // An inherited entry is dropped when an override has its name. Otherwise the child would get
    // the name twice, and which of the two getenv finds depends on their order.
    for (const auto& o : overrides) drop = drop || name_of(o) == name;
    for (const auto& r : removed) drop = drop || r == name;
    if (!drop) result.push_back(entry);
  }
  result.insert(result.end(), overrides.begin(), overrides.end());
  return result;
}

// Starts a process in a process group of its own, output to `log`, killed when this process
// dies (so a test killed by a timeout leaves no Xvfb or program behind). `pass_fd`, when not
// -1, becomes the child's descriptor 3.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
            int pass_fd = -1) {
  // The pointers borrow the strings of argv and env, which outlive the exec. Both arrays are built
  // before the fork, so the child has nothing to allocate; in a process with several threads
  // another thread could hold the heap's lock at the fork.
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw Error("fork failed: " + std::string(std::strerror(errno)));
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal counts from the prctl call on. If the parent died between fork and prctl,
    // no signal would come, but the child then has another parent, and it ends here instead of
    // living on.
    if (getppid() != parent) _exit(127);
    const int null_fd = open("/dev/null", O_RDONLY);
    const int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (null_fd >= 0) dup2(null_fd, 0);
    if (log_fd >= 0) {
      dup2(log_fd, 1);
      dup2(log_fd, 2);
    }
    if (pass_fd >= 0) {
      if (pass_fd == 3) {
        // dup2 of a descriptor onto itself does nothing and leaves its close-on-exec flag set, so
        // for 3 the flag is cleared by hand. In the other case the copy that dup2 makes has the
        // flag off already.
        fcntl(3, F_SETFD, 0);
      } else {
        dup2(pass_fd, 3);
      }
    }
    // Keeps the test's other descriptors, its X connection among them, out of the child, where
    // they would stay open as long as the child lives. Descriptor 3 is spared when it was passed
    // on purpose.
    for (int fd = pass_fd >= 0 ? 4 : 3; fd < 1024; ++fd) close(fd);
    execvpe(args[0], args.data(), envp.data());
    // Reached when the exec failed; 127 is what a shell gives for a command it cannot find. _exit
    // skips the exit handlers and stdio buffers copied from the parent, which would otherwise run
    // or be written twice.
    _exit(127);
  }
  setpgid(pid, pid);  // also from here, so the group exists before anyone signals it
  return pid;
}

// Reaps `pid` within `timeout`; the shell-style status, or nullopt when it still runs.
std::optional<int> WaitPid(pid_t pid, Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  // The process is looked at before the deadline, so a timeout of 0 ms still makes one check,
  // which is how Program::Reap polls. A process ended by SIGKILL (9) gives 128 + 9 = 137.
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return 255;
    }
    if (r < 0) return 255;  // not our child any more (reaped elsewhere)
    if (Clock::now() >= deadline) return std::nullopt;
    SleepFor(5ms);
  }
}

// The group takes in what the process started itself; the second call reaches the process even
// when the group is not there. The guard matters: kill takes 0 as the caller's own group and -1 as
// every process it may signal.
void KillGroup(pid_t pid, int signal) {
  if (pid > 0) {
    kill(-pid, signal);
    kill(pid, signal);
  }
}

// Runs a command to its end within `timeout`; kills it on timeout (and returns nullopt).
std::optional<int> RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                              const std::string& log, Millis timeout) {
  const pid_t pid = Spawn(argv, env, log);
  auto status = WaitPid(pid, timeout);
  if (!status) {
    // The second wait collects the killed process, so it does not stay behind as a zombie.
    KillGroup(pid, SIGKILL);
    WaitPid(pid, 2s);
  }
  return status;
}

// Xlib's own handler ends the whole process on an error such as BadWindow. With this one the
// failing call just returns its failure value, and that is what Exists, Viewable and Geometry go
// by.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }  // windows come and go under our feet

// Tells apart the folders of several sessions in one test process, which share the pid part of the
// name.
std::atomic<int> session_counter{0};

// Session folders ("session-PID-N") of test processes that died without their teardown (killed
// by a CTest timeout, say); their prefix copies are hard links mostly, but not only.
void RemoveStaleSessions(const std::string& work_dir) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(work_dir, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("session-", 0) != 0) continue;
    // "session-" has 8 characters, so the number after it is the pid: "session-4711-0" gives 4711,
    // as atoi stops at the dash. A name with no number there gives 0 and is left alone.
    const pid_t pid = static_cast<pid_t>(std::atoi(name.c_str() + 8));
    // Signal 0 sends nothing and just asks whether the process exists. ESRCH is the answer for a
    // dead one; a live process of another user gives EPERM, and its folder stays.
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ignored);
  }
}

// PNG writing: one IDAT of the zlib-compressed rows, filter type 0.
void PutBe32(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// A chunk is the data's length, the four-letter type, the data and a CRC. The length counts the
// data alone, while the CRC covers type and data, which is why those two are joined in body first.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  PutBe32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

// The shift that brings a colour mask's channel down to bit 0: 0xFF0000 gives 16. The test for a
// zero mask keeps the loop from running forever and gives 0.
int LowestBit(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Converts an XImage's pixels of a TrueColor visual to 0x00BBGGRR.
std::vector<Color> ImageColors(XImage* image) {
  std::vector<Color> out(static_cast<size_t>(image->width) * image->height);
  const int rs = LowestBit(image->red_mask), gs = LowestBit(image->green_mask), bs = LowestBit(image->blue_mask);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const unsigned r = static_cast<unsigned>((p & image->red_mask) >> rs);
      const unsigned g = static_cast<unsigned>((p & image->green_mask) >> gs);
      const unsigned b = static_cast<unsigned>((p & image->blue_mask) >> bs);
      out[static_cast<size_t>(y) * image->width + x] = r | g << 8 | b << 16;
    }
  }
  return out;
}


// Empty fields are kept, so a line with n tabs gives n + 1 fields. ParseInspection tells the lines
// apart by that count, and a window with an empty title must not shift it.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

// Windows gives a rectangle by its edges, Rect by corner and size: 10, 20, 110, 70 becomes 100 x
// 50 at (10, 20). The caller must have checked that four fields start at `at`; text that is no
// number makes std::stoi throw.
Rect RectFromFields(const std::vector<std::string>& f, size_t at) {
  const int l = std::stoi(f[at]), t = std::stoi(f[at + 1]), r = std::stoi(f[at + 2]), b = std::stoi(f[at + 3]);
  return Rect{l, t, r - l, b - t};
}

// Reads the listing line by line; the first field together with the number of fields decides the
// kind. A "colors" line fills the two caption colours and adds no window. Windows keep the
// listing's order, and a child refers to its parent by handle, so FindMessageBox can match them up
// later. An unknown line throws, which shows at once when helper and rig no longer agree on the
// format.
Inspection ParseInspection(const std::string& listing) {
  Inspection inspection;
  std::vector<NativeWindow>& windows = inspection.windows;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const auto f = SplitTabs(line);
    NativeWindow w;
    if (f.size() == 3 && f[0] == "colors") {
      inspection.active_caption = static_cast<Color>(std::stoul(f[1], nullptr, 16));
      inspection.inactive_caption = static_cast<Color>(std::stoul(f[2], nullptr, 16));
      continue;
    }
    // The 16 fields are the tag, four numbers, two rectangles of four fields each (from 5 and from
    // 9), class, text and the foreground flag. A child line has 12: one rectangle, and its parent
    // and id in place of the pid and client area.
    if (f.size() == 16 && f[0] == "top") {
      w.top_level = true;
      w.hwnd = std::stoul(f[1], nullptr, 16);
      w.pid = std::stoul(f[2]);
      w.style = static_cast<uint32_t>(std::stoul(f[3], nullptr, 16));
      w.exstyle = static_cast<uint32_t>(std::stoul(f[4], nullptr, 16));
      w.rect = RectFromFields(f, 5);
      w.client = RectFromFields(f, 9);
      w.class_name = Unescaped(f[13]);
      w.text = Unescaped(f[14]);
      w.foreground = f[15] == "1";
    } else if (f.size() == 12 && f[0] == "child") {
      w.hwnd = std::stoul(f[1], nullptr, 16);
      w.parent = std::stoul(f[2], nullptr, 16);
      w.id = std::stoi(f[3]);
      w.style = static_cast<uint32_t>(std::stoul(f[4], nullptr, 16));
      w.rect = RectFromFields(f, 5);
      w.class_name = Unescaped(f[9]);
      w.text = Unescaped(f[10]);
      w.focused = f[11] == "1";
    } else {
      throw Error("win_inspect wrote a line the rig does not know: \"" + line + "\"");
    }
    windows.push_back(w);
  }
  return inspection;
}

// Gives a button's text as the user sees it: "&Yes" becomes "Yes" and "A && B" becomes "A & B",
// since the character after an ampersand is copied unseen. An ampersand at the very end has
// nothing to mark and stays.
std::string WithoutMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// The box's caption, text and buttons, when the listing holds a dialog with that caption.
}  // namespace

// Goes through the top-level windows for one with the caption and the class #32770, which Windows
// gives its dialogs, then gathers that window's direct children. Buttons are sorted by their left
// edge, so their order is the one on the screen, not the one they were created in. A dialog that
// has no buttons yet is passed over, and ReadMessageBox asks again.
std::optional<MessageBoxInfo> FindMessageBox(const Inspection& inspection, const std::string& caption) {
  const std::vector<NativeWindow>& windows = inspection.windows;
  for (const NativeWindow& top : windows) {
    if (!top.top_level || top.class_name != "#32770" || top.text != caption) continue;
    MessageBoxInfo box;
    box.caption = top.text;
    box.rect = top.rect;
    box.client = top.client;
    box.foreground = top.foreground;
    for (const NativeWindow& child : windows) {
      if (child.top_level || child.parent != top.hwnd) continue;
      if (child.class_name == "Button") {
        box.buttons.push_back({WithoutMnemonic(child.text), child.rect, child.id, child.focused});
      } else if (child.class_name == "Static" && !child.text.empty()) {
        // Static controls without text, as an icon's is, add nothing; several with text are joined
        // by line breaks.
        box.text += (box.text.empty() ? "" : "\n") + child.text;
      }
    }
    std::sort(box.buttons.begin(), box.buttons.end(),
              [](const MessageBoxInfo::Button& a, const MessageBoxInfo::Button& b) { return a.rect.x < b.rect.x; });
    if (box.buttons.empty()) continue;  // still being built
    return box;
  }
  return std::nullopt;
}

// Undoes the escapes of the listing and must come after SplitTabs: a tab inside a window title
// arrives as backslash and t, so it does not split the line. After a backslash, t, n and r give
// tab, line feed and carriage return, and another character stands for itself, so two backslashes
// give one. A single backslash at the end is kept.
std::string Unescaped(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char c = field[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(Unescaped(line.substr(start, tab - start)));
  }
  fields.push_back(Unescaped(line.substr(start)));
  return fields;
}

// The channels are named lowest byte first, as Color holds them: 0x000080FF reads r 255, g 128, b
// 0.
std::string ColorName(Color color) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "0x%08X (r %u g %u b %u)", color, color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return buf;
}

std::string RectName(const Rect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
         std::to_string(r.y);
}

// The condition is tried before the deadline is looked at, so it runs at least once even with a
// timeout of zero, and once more after the last sleep. A condition that is slow itself is not cut
// short, so the wait can outlast the timeout by one run of it and one poll.
bool WaitUntil(const std::function<bool()>& condition, Millis timeout, Millis poll) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    SleepFor(poll);
  }
}

// The folder is made on each call, so a caller can write into it straight away.
std::string FailureDir() {
  const std::string dir = EnvOr("TARNWICK_E2E_FAILURES", TARNWICK_E2E_FAILURE_DIR);
  fs::create_directories(dir);
  return dir;
}

std::string Win32Dir() { return EnvOr("TARNWICK_WIN32_DIR", TARNWICK_E2E_WIN32_DIR); }

std::string E2eProgram(const std::string& exe_name) {
  return (fs::path(Win32Dir()) / "tests" / "e2e" / "programs" / exe_name).string();
}

// Without a launcher the session still starts, in the product's prefix; Run then names the file
// that is missing.
std::string WineArch() {
  const std::string launcher = E2eProgram("launch.exe");
  std::error_code ignored;
  // The existence test has to come first: Is64BitProgram throws for a file it cannot read, while a
  // missing launcher must simply mean win32 here.
  return fs::exists(launcher, ignored) && Is64BitProgram(launcher) ? "win64" : "win32";
}

// The optional header's magic tells the two apart: 0x10b for PE32, 0x20b for PE32+. It follows the
// "PE\0\0" signature, found at the offset the DOS header keeps at 0x3C, and the 20-byte file header.
bool Is64BitProgram(const std::string& exe) {
  const std::string bytes = ReadFile(exe);
  if (bytes.empty()) throw Error("cannot read " + exe);
  // Reads a little-endian number of up to four bytes: 4D 5A, the letters MZ, gives 0x5A4D. The
  // cast through uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher
  // ones. The bounds check covers offsets taken from the file itself, such as pe.
  auto word = [&](size_t at, size_t size) {
    if (at + size > bytes.size()) throw Error(exe + " is too short for a Windows program");
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
  };
  if (word(0, 2) != 0x5A4D) throw Error(exe + " is not a Windows program (no MZ header)");
  const size_t pe = word(0x3C, 4);
  if (word(pe, 4) != 0x00004550) throw Error(exe + " is not a Windows program (no PE signature)");
  const uint32_t magic = word(pe + 4 + 20, 2);
  if (magic != 0x10b && magic != 0x20b) throw Error(exe + " has no PE32 or PE32+ optional header");
  return magic == 0x20b;
}

// Wine maps drive Z: to the Linux root by default, so "/tmp/a.txt" becomes "Z:\tmp\a.txt". The
// path must be absolute; a relative one would be taken from the current folder of drive Z:.
std::string WindowsPath(const std::string& linux_path) {
  std::string path = "Z:" + linux_path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// ---------------------------------------------------------------- Capture

Color Capture::At(int x, int y) const {
  if (!area_.Contains(x, y)) {
    throw Error("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the capture " +
                RectName(area_));
  }
  // Callers give screen coordinates, and the area's corner is taken off to get the index. In a
  // capture 10 wide that starts at (100, 50), the pixel (103, 52) is 2 * 10 + 3 = 23.
  return pixels_[static_cast<size_t>(y - area_.y) * area_.width + (x - area_.x)];
}

// Builds the PNG in memory: rows of red, green and blue bytes, compressed as one block, then the
// signature and the three chunks a plain RGB image needs. Missing parent folders are made. A
// failed compression or write throws, so a screenshot that could not be saved does not pass
// unnoticed.
void Capture::SavePng(const std::string& path) const {
  std::string raw;
  raw.reserve(static_cast<size_t>(area_.height) * (1 + 3 * area_.width));
  for (int y = 0; y < area_.height; ++y) {
    // Each row starts with its filter type, so a row takes 1 + 3 * width bytes, as reserved above.
    raw.push_back(0);
    for (int x = 0; x < area_.width; ++x) {
      const Color c = pixels_[static_cast<size_t>(y) * area_.width + x];
      raw.push_back(static_cast<char>(c & 0xFF));
      raw.push_back(static_cast<char>((c >> 8) & 0xFF));
      raw.push_back(static_cast<char>((c >> 16) & 0xFF));
    }
  }
  // packed_size goes into compress2 as the room there is, the worst case by compressBound, and
  // comes back as the bytes used; the string is cut to that afterwards.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6) != Z_OK) {
    throw Error("compressing " + path + " failed");
  }
  packed.resize(packed_size);
  std::string header;
  PutBe32(header, static_cast<uint32_t>(area_.width));
  PutBe32(header, static_cast<uint32_t>(area_.height));
  // The length is given because the bytes hold zeros: built from the literal alone, the string
  // would end after the second byte.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out) throw Error("cannot write " + path);
}

// ---------------------------------------------------------------- Program

Program::~Program() { Kill(); }

// The status is kept once it is known, because a process can be collected just once; asking again
// would make waitpid fail and WaitPid give 255. Non-blocking it makes a single check, blocking it
// waits up to two seconds.
bool Program::Reap(bool block) {
  if (status_) return true;
  auto status = WaitPid(pid_, block ? 2s : 0ms);
  if (status) status_ = Settled(*status);
  return status_.has_value();
}

bool Program::NeverStarted() {
  return WaitForExit(Millis(0)).has_value() && !fs::exists(report_);
}

// The launcher's report file, when it holds a number, outranks the status of the process itself.
// The low byte is kept, as in a Linux exit status: 259 gives 3. A file that is missing or not a
// number, as after a kill, leaves the launcher's own status.
int Program::Settled(int launcher_status) const {
  std::ifstream report(report_);
  unsigned long code = 0;
  if (report >> code) return static_cast<int>(code & 0xFF);
  return launcher_status;
}

bool Program::Running() { return !Reap(false); }

// On a timeout the result is nullopt and the program goes on running; the caller may wait again or
// kill it.
std::optional<int> Program::WaitForExit(Millis timeout) {
  if (status_) return status_;
  const auto status = WaitPid(pid_, timeout);
  if (status) status_ = Settled(*status);
  return status_;
}

// Does nothing once the program's end is known, since its pid may by then belong to another
// process. Both the destructor and Session::Shutdown can therefore call it.
void Program::Kill() {
  if (status_) return;
  KillGroup(pid_, SIGKILL);
  Reap(true);
}

// ---------------------------------------------------------------- Session: start and end

Session::Session(SessionOptions options) {
  // The order of precedence is the caller's option, then the environment, then the path built in;
  // MakePrefix picks its script and template the same way.
  work_dir_ = options.work_dir.empty() ? EnvOr("TARNWICK_E2E_WORK", TARNWICK_E2E_WORK_DIR) : options.work_dir;
  // RemoveStaleSessions reads the pid back out of this name, so the two must change together.
  session_dir_ = (fs::path(work_dir_) / ("session-" + std::to_string(getpid()) + "-" +
                                         std::to_string(session_counter.fetch_add(1))))
                     .string();
  RemoveStaleSessions(work_dir_);
  // A dead process may have had this same pid and left a folder of this name. RemoveStaleSessions
  // keeps it, as the pid is alive again, so it is cleared here.
  fs::remove_all(session_dir_);
  fs::create_directories(session_dir_);
  wine_log_ = session_dir_ + "/wine.log";
  try {
    // Comes first because MakePrefix chooses the template by it.
    wine_arch_ = WineArch();
    const auto deadline = Clock::now() + options.start_timeout;
    MakePrefix(options, options.start_timeout);
    // The display gets what the prefix left of the time, and ten seconds more: of 60 s with 45 s
    // used, 15 + 10 = 25 s. Even a prefix that took the whole time leaves the display its ten.
    StartDisplay(std::chrono::duration_cast<Millis>(deadline - Clock::now()) + 10s);
  } catch (...) {
    // C++ does not run the destructor of an object whose constructor threw, so a half-started
    // session has to be taken down here.
    Shutdown();
    throw;
  }
}

Session::~Session() { Shutdown(); }

// Has the script make this session's own prefix from the template, so what a test changes in it
// ends with the session. Script and template must both be known. A timeout and a non-zero status
// both throw, with the end of the script's log in the message.
void Session::MakePrefix(const SessionOptions& options, Millis timeout) {
  const std::string script = options.make_prefix_script.empty()
                                 ? EnvOr("TARNWICK_E2E_MAKE_PREFIX", TARNWICK_E2E_MAKE_PREFIX_SCRIPT)
                                 : options.make_prefix_script;
  const char* configured = wine_arch_ == "win64" ? TARNWICK_E2E_TEMPLATE_WIN64_DIR : TARNWICK_E2E_TEMPLATE_DIR;
  // A display of another DPI (TARNWICK_E2E_DPI, 96 without it) has a template of its own beside
  // the 96-DPI one, which stays as it is.
  const std::string dpi = EnvOr("TARNWICK_E2E_DPI", "96");
  std::string templ =
      options.template_dir.empty() ? EnvOr("TARNWICK_E2E_TEMPLATE", configured) : options.template_dir;
  // The suffix goes on whichever template was chosen, also one from the options or the
  // environment: with 144 set, "/t/prefix" becomes "/t/prefix-dpi144".
  if (!templ.empty() && dpi != "96") templ += "-dpi" + dpi;
  if (script.empty() || templ.empty()) {
    throw Error("no " + wine_arch_ + " template prefix or make-prefix.sh configured");
  }
  prefix_ = session_dir_ + "/prefix";
  const std::string log = session_dir_ + "/prefix.log";
  const auto status = RunCommand({"bash", script, templ, prefix_},
                                 MergedEnvironment({"TARNWICK_E2E_WINEARCH=" + wine_arch_, "TARNWICK_E2E_DPI=" + dpi}),
                                 log, timeout);
  if (!status || *status != 0) {
    throw Error("making the Wine prefix failed (" + (status ? "status " + std::to_string(*status) : "timeout") +
                "): " + script + " " + templ + " " + prefix_ + "\n" + Tail(ReadFile(log)));
  }
}

void Session::StartDisplay(Millis timeout) {
  // Display numbers from a random start in a high range, taken the X way: Xvfb creates the
  // display's lock file atomically and ends when another server holds it, and then the next
  // number is tried. (-displayfd would pick a number race-free too, but then Xvfb takes no lock
  // file, and servers started by number elsewhere, xvfb-run's among them, could collide with it.)
  // TARNWICK_E2E_DISPLAY_FROM moves the start; the search and the lock files work as before.
  std::random_device entropy;
  // The pid is mixed in so that processes started together differ even where random_device gives
  // them the same value.
  std::mt19937 random(entropy() ^ static_cast<unsigned>(getpid()));
  const int first = FirstDisplayNumber(random);
  const auto deadline = Clock::now() + timeout;
  const std::string log = session_dir_ + "/xvfb.log";
  for (int n = first; n < first + 100 && Clock::now() < deadline; ++n) {
    std::error_code ignored;
    // Spares the start of an Xvfb that would end at once. It settles nothing, as another server
    // may take the number just after; the lock file Xvfb makes itself decides.
    if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock", ignored) ||
        fs::exists("/tmp/.X11-unix/X" + std::to_string(n), ignored)) {
      continue;
    }
    const pid_t pid = Spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", ScreenName() + "x24", "-nolisten", "tcp",
                             "-noreset"},
                            MergedEnvironment({}), log);
    const std::string name = ":" + std::to_string(n);
    // Ready once it takes connections; gone when the number was taken after all.
    bool ended = false;
    // Waits for whichever comes first, the server's end or a connection to it. Its exit is
    // collected right here, and `ended` records that, so that the clean-up below does not signal a
    // pid that is free for reuse.
    WaitUntil(
        [&] {
          int status = 0;
          if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            return true;
          }
          display_ = XOpenDisplay(name.c_str());
          return display_ != nullptr;
        },
        std::chrono::duration_cast<Millis>(deadline - Clock::now()), 20ms);
    if (display_) {
      xvfb_pid_ = pid;
      display_number_ = n;
      break;
    }
    if (!ended) {
      KillGroup(pid, SIGKILL);
      WaitPid(pid, 2s);
    }
  }
  // xvfb_pid_ is set together with display_, so a negative value means that the numbers or the
  // time ran out. The log's tail then holds what the last servers said.
  if (xvfb_pid_ < 0) throw Error("no Xvfb display could be started: " + Tail(ReadFile(log)));
  XSetErrorHandler(IgnoreXErrors);
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
    throw Error("the display has no XTEST extension");
  }
  if (!XFixesQueryExtension(display_, &event_base, &error_base)) throw Error("the display has no XFIXES extension");
  XTestGrabControl(display_, True);  // fake input goes through even while a client grabs the server
}

std::string Session::display_name() const { return ":" + std::to_string(display_number_); }

// What each Wine process of the session gets, so that they meet on the same display and prefix.
// The DLL overrides keep Wine from offering to install Mono and Gecko and from writing menu
// entries on the host. LC_ALL outranks LANG and the other LC_ variables, so the locale does not
// depend on the machine.
std::vector<std::string> Session::WineEnvironment() const {
  return {"DISPLAY=" + display_name(),
          "WINEPREFIX=" + prefix_,
          "WINEARCH=" + wine_arch_,
          "WINEDEBUG=-all",
          "WINEDLLOVERRIDES=mscoree,mshtml=,winemenubuilder.exe=d",
          "LANG=zh_CN.UTF-8",
          "LC_ALL=zh_CN.UTF-8"};
}

// An inherited WINESERVER could name the server of another Wine installation, so it is removed.
// The outcome is not reported: this serves Shutdown, which goes on either way.
void Session::RunWineserver(const std::string& argument, Millis timeout) {
  RunCommand({"wineserver", argument}, MergedEnvironment(WineEnvironment(), {"WINESERVER"}),
             session_dir_ + "/wineserver.log", timeout);
}

// Undoes the start from the top down and runs once, however often it is called. Programs and the
// Wine server end while their prefix still exists, and the connection is closed before Xvfb is
// stopped, because Xlib ends the process when it finds its server gone. The folder goes last, when
// nothing writes into it any more.
void Session::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  for (auto& program : programs_) program->Kill();
  if (started_wine_) {
    // Kills every process of this prefix (explorer, services...) and the server itself.
    RunWineserver("-k", 10s);
    // -k asks for the end and -w waits for it, so the prefix is not removed under a server that is
    // still saving its registry.
    RunWineserver("-w", 10s);
  }
  if (display_) {
    XCloseDisplay(display_);
    display_ = nullptr;
  }
  if (xvfb_pid_ > 0) {
    // SIGTERM lets Xvfb remove its lock file and socket; a killed one leaves them, and the search
    // in StartDisplay then skips that number. SIGKILL follows if it has not ended within three
    // seconds.
    KillGroup(xvfb_pid_, SIGTERM);
    if (!WaitPid(xvfb_pid_, 3s)) {
      KillGroup(xvfb_pid_, SIGKILL);
      WaitPid(xvfb_pid_, 2s);
    }
    xvfb_pid_ = -1;
  }
  // From here on the references that Run handed out are dangling.
  programs_.clear();
  std::error_code ignored;
  if (!session_dir_.empty()) fs::remove_all(session_dir_, ignored);
}

// ---------------------------------------------------------------- Programs

Program& Session::Run(const std::string& exe, const std::vector<std::string>& args) {
  const std::string launcher = E2eProgram("launch.exe");
  for (const std::string& needed : {exe, launcher}) {
    if (!fs::exists(needed)) {
      throw Error("no such program: " + needed + " (build " + Win32Dir() + " first)");
    }
  }
  // programs_ grows with each start and is emptied at shutdown alone, so its size gives every
  // program a report file of its own.
  const std::string report = session_dir_ + "/exit-" + std::to_string(programs_.size()) + ".txt";
  // The launcher gets the report's path first, then the program's, made absolute because
  // WindowsPath needs that. The caller's arguments follow as they are, so a path among them must
  // already be in Windows form.
  std::vector<std::string> argv = {"wine", launcher, WindowsPath(report), WindowsPath(fs::absolute(exe).string())};
  argv.insert(argv.end(), args.begin(), args.end());
  // Set before the start, so that Shutdown stops the Wine server even if something from here on
  // throws.
  started_wine_ = true;
  const pid_t pid = Spawn(argv, MergedEnvironment(WineEnvironment(), {"WINESERVER"}), wine_log_);
  // The vector holds pointers, so a Program stays where it is when the vector grows, and the
  // reference returned here outlasts later calls of Run.
  programs_.push_back(std::make_unique<Program>(pid, exe, report));
  return *programs_.back();
}

// ---------------------------------------------------------------- Windows

void Session::Sync() { XSync(display_, False); }

// Prefers _NET_WM_NAME, which is UTF-8 and can hold any title, and falls back to the older
// WM_NAME. A window without either, or one that has gone meanwhile, gives an empty title.
std::string Session::Title(XWindow window) {
  Atom net_wm_name = XInternAtom(display_, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // The length is counted in 32-bit units, so 1024 of them allow 4096 bytes of title.
  if (XGetWindowProperty(display_, window, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == utf8) {
    title.assign(reinterpret_cast<char*>(data), count);
  } else {
    char* name = nullptr;
    if (XFetchName(display_, window, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  if (data) XFree(data);
  return title;
}

// Walks the window tree down from the root and collects the viewable windows that `keep` accepts,
// each parent before its children. XQueryTree lists siblings from bottom to top, so later entries
// lie above earlier ones, which WaitForTopmost builds on. Below a window that is not viewable
// nothing can be seen, so that branch is left out.
std::vector<XWindow> Session::FindViewable(const std::function<bool(XWindow, int, int)>& keep) {
  std::vector<XWindow> found;
  std::function<void(Window)> walk = [&](Window w) {
    Window root_return, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, w, &root_return, &parent, &children, &count)) return;
    std::vector<Window> list(children, children + count);
    if (children) XFree(children);
    for (Window child : list) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, child, &attributes) || attributes.map_state != IsViewable) continue;
      if (keep(child, attributes.width, attributes.height)) found.push_back(child);
      walk(child);
    }
  };
  walk(DefaultRootWindow(display_));
  return found;
}

std::vector<XWindow> Session::FindWindows(const std::string& title) {
  return FindViewable([&](XWindow window, int, int) { return Title(window) == title; });
}

XWindow Session::WaitForTopmost(const std::function<std::vector<XWindow>()>& find, const std::string& what,
                               Millis timeout) {
  XWindow window = 0;
  if (!WaitUntil(
          [&] {
            auto list = find();
            // The last match is the topmost one. Until there is a match, window stays 0, which is
            // no valid window id, so it also serves as the sign to go on waiting.
            if (!list.empty()) window = list.back();
            return window != 0;
          },
          timeout)) {
    throw Error("no " + what + " appeared within " + std::to_string(timeout.count()) + " ms");
  }
  return window;
}

XWindow Session::WaitForWindow(const std::string& title, Millis timeout) {
  return WaitForTopmost([&] { return FindWindows(title); }, "window titled \"" + title + "\"", timeout);
}

// Goes by the window's class hint, whose name part must equal the file name of the .exe, so it
// finds windows whatever their title. Windows with a side of one pixel or less are left out, as
// there is nothing in them to see.
std::vector<XWindow> Session::FindProgramWindows(const Program& program) {
  const std::string exe = fs::path(program.exe()).filename().string();
  return FindViewable([&](XWindow window, int width, int height) {
    XClassHint hint = {nullptr, nullptr};
    if (!XGetClassHint(display_, window, &hint)) return false;
    // The comparison is exact, upper and lower case included, and a window with no name in its
    // hint does not match.
    const bool ours = hint.res_name && exe == hint.res_name;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return ours && width > 1 && height > 1;
  });
}

XWindow Session::WaitForProgramWindow(const Program& program, Millis timeout) {
  return WaitForTopmost([&] { return FindProgramWindows(program); }, "window of " + program.exe(), timeout);
}

bool Session::WaitForNoWindow(const std::string& title, Millis timeout) {
  return WaitUntil([&] { return FindWindows(title).empty(); }, timeout);
}

bool Session::Exists(XWindow window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window, &attributes) != 0;
}

bool Session::Viewable(XWindow window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Unmapped counts as gone, not just destroyed: a program may hide its window and keep it, and for
// the user it has vanished all the same.
bool Session::WaitForGone(XWindow window, Millis timeout) {
  return WaitUntil([&] { return !Viewable(window); }, timeout);
}

Rect Session::Geometry(XWindow window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) throw Error("the window is gone");
  int x = 0, y = 0;
  Window child;
  // The attributes give a position relative to the parent, which need not be the root; translating
  // the window's own (0, 0) gives the place on the screen that Grab and Click work with.
  if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child)) {
    throw Error("the window is gone");
  }
  return Rect{x, y, attributes.width, attributes.height};
}

// ---------------------------------------------------------------- Pixels

Capture Session::Grab(const Rect& area) {
  // X refuses an image that reaches beyond the screen, so the area is checked first and the error
  // can name it. An area may end exactly at the edge: x + width equal to kScreenWidth is allowed.
  if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 || area.x + area.width > kScreenWidth ||
      area.y + area.height > kScreenHeight) {
    throw Error("cannot grab " + RectName(area) + ": not on the " + ScreenName() + " screen");
  }
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y,
                            static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (!image) throw Error("XGetImage failed for " + RectName(area));
  Capture capture(area, ImageColors(image));
  XDestroyImage(image);
  return capture;
}

Capture Session::GrabScreen() { return Grab(kScreen); }

Color Session::Pixel(int x, int y) { return Grab(Rect{x, y, 1, 1}).At(x, y); }

bool Session::WaitForPixel(int x, int y, Color color, Millis timeout) {
  return WaitUntil([&] { return Pixel(x, y) == color; }, timeout);
}

// Takes a picture about every 50 ms and restarts the clock whenever one differs from the last.
// With quiet at 300 ms and a change seen at 200 ms, success comes at 500 ms at the earliest. The
// timeout must therefore be longer than quiet, or the result is false even for a picture that
// stands still.
bool Session::WaitForStill(const Rect& area, Millis quiet, Millis timeout) {
  Capture last = Grab(area);
  auto since = Clock::now();
  return WaitUntil(
      [&] {
        Capture now = Grab(area);
        bool same = true;
        for (int y = area.y; same && y < area.y + area.height; ++y) {
          for (int x = area.x; same && x < area.x + area.width; ++x) same = now.At(x, y) == last.At(x, y);
        }
        if (!same) {
          last = std::move(now);
          since = Clock::now();
        }
        return Clock::now() - since >= quiet;
      },
      timeout, 50ms);
}

void Session::SaveScreenshot(const std::string& path) { GrabScreen().SavePng(path); }

// Paints straight onto the window behind the program's back, in the window's own coordinates. The
// colour conversion is the reverse of ImageColors: 0x0000FF, pure red, becomes pixel 0xFF0000
// where the red mask is 0xFF0000. The final Sync makes sure the server has drawn before the caller
// goes on.
void Session::Scribble(XWindow window, const Rect& area, Color color) {
  const Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  const unsigned long r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  const unsigned long pixel = r << LowestBit(visual->red_mask) | g << LowestBit(visual->green_mask) |
                              b << LowestBit(visual->blue_mask);
  GC gc = XCreateGC(display_, window, 0, nullptr);
  XSetForeground(display_, gc, pixel);
  XFillRectangle(display_, window, gc, area.x, area.y, static_cast<unsigned>(area.width),
                 static_cast<unsigned>(area.height));
  XFreeGC(display_, gc);
  Sync();
}

// ---------------------------------------------------------------- Input

void Session::MoveTo(int x, int y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  // XSync sends what Xlib has buffered and waits until the server has handled it; without it the
  // event could sit in the buffer during the sleep that follows.
  Sync();
}

Point Session::PointerPosition() {
  Window root, child;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
  return {rx, ry};
}

// Keeps a press far enough from the last release that Windows does not take two separate clicks
// for a double click. The cast cuts off fractions, so 2.7 ms left would sleep 2 ms and fall short;
// the extra millisecond makes up for that.
void Session::WaitOutClickSpacing() {
  const auto ready = last_release_ + kClickSpacing;
  const auto now = Clock::now();
  if (now < ready) SleepFor(std::chrono::duration_cast<Millis>(ready - now) + 1ms);
}

void Session::Press(int button) {
  WaitOutClickSpacing();
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  Sync();
  SleepFor(kPressHold);
}

void Session::Release(int button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  Sync();
  // WaitOutClickSpacing counts from here, so button releases have to go through this method.
  last_release_ = Clock::now();
}

// The pause between moving and pressing gives the program time to handle the motion, and with it
// hovering and cursor changes, before the button goes down.
void Session::PressAt(int x, int y, int button) {
  MoveTo(x, y);
  SleepFor(kSettle);
  Press(button);
}

void Session::Click(int x, int y, int button) {
  PressAt(x, y, button);
  Release(button);
}

void Session::DoubleClick(int x, int y) {
  DoubleClickAndHold(x, y);
  Release(1);
}

// The first click goes through PressAt and keeps its distance from earlier ones; the second press
// bypasses Press, whose spacing would pull the pair apart. The button is still down on return, so
// the caller has to call Release(1), as DoubleClick does.
void Session::DoubleClickAndHold(int x, int y) {
  PressAt(x, y);
  Release(1);
  SleepFor(kDoubleClickGap);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);  // within the pairing time on purpose
  Sync();
  SleepFor(kPressHold);
}

void Session::Glide(int x, int y, int steps) {
  const Point from = PointerPosition();
  for (int i = 1; i <= steps; ++i) {
    // Every step is worked out from the starting point, so rounding does not add up and the last
    // one lands exactly on the target: from 10 to 20 in 4 steps goes 12, 15, 17, 20. With steps at
    // 0 the pointer does not move.
    MoveTo(from.x + (x - from.x) * i / steps, from.y + (y - from.y) * i / steps);
    SleepFor(kGlideStep);
  }
}

// Starts wherever the pointer is, so it has to be moved to the thing to drag beforehand. The pause
// before the release lets the program catch up with the last motion.
void Session::DragTo(int x, int y, int steps) {
  Press(1);
  Glide(x, y, steps);
  SleepFor(kSettle);
  Release(1);
}

void Session::Key(const std::string& keysym) { KeyCombo({}, keysym); }

// Presses the modifiers in the order given, then the key, and lets go in reverse, as a hand does.
// A keysym gives just its key: for an upper-case letter Shift has to be among the modifiers.
void Session::KeyCombo(const std::vector<std::string>& modifiers, const std::string& keysym) {
  auto code_of = [&](const std::string& name) {
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    if (!code) throw Error("no key for keysym \"" + name + "\"");
    return code;
  };
  std::vector<KeyCode> mods;
  // All names are looked up before the first press, so an unknown one throws while no modifier is
  // held down.
  for (const auto& m : modifiers) mods.push_back(code_of(m));
  const KeyCode key = code_of(keysym);
  for (KeyCode m : mods) {
    XTestFakeKeyEvent(display_, m, True, CurrentTime);
    Sync();
    SleepFor(20ms);
  }
  XTestFakeKeyEvent(display_, key, True, CurrentTime);
  Sync();
  SleepFor(50ms);
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  Sync();
  for (auto it = mods.rbegin(); it != mods.rend(); ++it) {
    SleepFor(20ms);
    XTestFakeKeyEvent(display_, *it, False, CurrentTime);
    Sync();
  }
  SleepFor(30ms);
}

// ---------------------------------------------------------------- Message boxes

XWindow Session::WaitForMessageBox(const std::string& caption, Millis timeout) {
  return WaitForWindow(caption, timeout);
}

std::vector<NativeWindow> Session::InspectWindows(Millis timeout) { return Inspect(timeout).windows; }

// win_inspect.exe only reads: a start that Wine itself failed (on a loaded machine, seen once in
// some hundreds of starts in the 64-bit prefix: "ShellExecuteEx failed", status 1, no listing
// written) is tried again, three tries at most, as the launcher tries a program again.
Inspection Session::Inspect(Millis timeout) {
  const std::string listing = session_dir_ + "/windows-" + std::to_string(inspections_++) + ".txt";
  constexpr int kTries = 3;
  for (int attempt = 1;; ++attempt) {
    Program& helper = Run(E2eProgram("win_inspect.exe"), {WindowsPath(listing)});
    const auto status = helper.WaitForExit(timeout);
    if (status && *status == 0) break;
    if (status && attempt < kTries && !fs::exists(listing)) continue;
    throw Error("win_inspect.exe " + (status ? "failed with status " + std::to_string(*status) : "timed out") +
                "; Wine's output: " + Tail(ReadFile(wine_log_)));
  }
  const std::string text = ReadFile(listing);
  std::error_code ignored;
  fs::remove(listing, ignored);
  return ParseInspection(text);
}

// Inspects again and again because a box may be on the screen before its buttons exist. The
// deadline is looked at between inspections, and one inspection may itself take up to the timeout,
// so the whole can last longer than that.
MessageBoxInfo Session::ReadMessageBox(const std::string& caption, Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto box = FindMessageBox(Inspect(timeout), caption);
    if (box) return *box;
    if (Clock::now() >= deadline) {
      throw Error("no message box \"" + caption + "\" with buttons within " + std::to_string(timeout.count()) + " ms");
    }
    SleepFor(50ms);
  }
}

// Needs both views of the box: the X window, to see it go, and the Windows listing, to learn where
// the button is. The button is named without its ampersand, as "Yes" for "&Yes". It returns once
// the box has gone; with no such button the error lists those there are.
void Session::ClickMessageBoxButton(const std::string& caption, const std::string& button, Millis timeout) {
  const XWindow window = WaitForMessageBox(caption, timeout);
  const MessageBoxInfo box = ReadMessageBox(caption, timeout);
  for (const auto& b : box.buttons) {
    if (b.text != button) continue;
    const Point p = b.rect.Center();
    Click(p.x, p.y);
    if (!WaitForGone(window, timeout)) throw Error("the message box stayed after " + button + " was clicked");
    return;
  }
  std::string known;
  for (const auto& b : box.buttons) known += " \"" + b.text + "\"";
  throw Error("the message box \"" + caption + "\" has no button \"" + button + "\"; it has" + known);
}

// The key goes to whatever window has the keyboard focus, so the box must have it; `box` just
// serves to watch it go.
void Session::AnswerMessageBoxWithKey(XWindow box, const std::string& keysym, Millis timeout) {
  Key(keysym);
  if (!WaitForGone(box, timeout)) throw Error("the message box stayed after " + keysym);
}

// ---------------------------------------------------------------- Closing and the cursor

void Session::RequestClose(XWindow window) {
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // This is the request a window manager sends when the user clicks the close button. It asks and
  // does not force: the program may show a question first or stay open, and the method does not
  // wait for the outcome.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  Sync();
}

CursorImage Session::Cursor() {
  XFixesCursorImage* image = XFixesGetCursorImage(display_);
  if (!image) throw Error("XFixesGetCursorImage failed");
  CursorImage cursor;
  cursor.width = image->width;
  cursor.height = image->height;
  cursor.xhot = image->xhot;
  cursor.yhot = image->yhot;
  cursor.serial = image->cursor_serial;
  if (image->name) cursor.name = image->name;
  cursor.argb.reserve(static_cast<size_t>(image->width) * image->height);
  for (size_t i = 0; i < static_cast<size_t>(image->width) * image->height; ++i) {
    // XFixes hands out each pixel in an unsigned long, 8 bytes wide on 64-bit Linux, with the ARGB
    // value in the low 32 bits. They are therefore converted one by one; copying the block as it
    // is would put padding between the pixels.
    cursor.argb.push_back(static_cast<uint32_t>(image->pixels[i]));
  }
  XFree(image);
  return cursor;
}

}  // namespace rig
