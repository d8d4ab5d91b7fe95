// A console helper that pokes another program's window from outside, as a hostile or careless
// program would: posts and sends it messages, changes its show state and size, and repaints it
// in a loop. The e2e tests run it beside the program under test.
//
//   win_poke.exe TITLE COMMAND [ARGUMENTS]
//
// The window is the top-level window whose text is exactly TITLE. Commands:
//   post MSG WPARAM LPARAM     PostMessageA (numbers in C notation: 0x8001, 18, ...)
//   send MSG WPARAM LPARAM     SendMessageTimeoutA, waiting at most 2 s for the answer
//   show CMD                   ShowWindow, e.g. 9 (SW_RESTORE), 3 (SW_MAXIMIZE), 6 (SW_MINIMIZE)
//   size WIDTH HEIGHT          SetWindowPos of the outer size, position and z-order kept
//   move X Y                   SetWindowPos of the position, size and z-order kept
//   syscolor INDEX COLOR       SetSysColors of one system colour (0x00BBGGRR), which the system
//                              tells every window of (WM_SYSCOLORCHANGE)
//   redraw MS                  RedrawWindow(RDW_INVALIDATE | RDW_UPDATENOW) in a loop for MS ms
//   paint MS                   for MS ms one thread sends WM_PAINT (SendMessageTimeoutA) while a
//                              second one invalidates the window (InvalidateRect)
//   hittest OUT X Y [X Y ...]  sends WM_NCHITTEST (SendMessageTimeoutA) at each client point (X, Y),
//                              given as the screen point under it, and writes the answers into the
//                              file OUT, one line "X<TAB>Y<TAB>ANSWER" a point
//   quit-threads               PostThreadMessageA(WM_QUIT, exit code 0) to every thread of the
//                              window's process but the one the window belongs to; prints how
//                              many threads took it and how many there were. A thread that has no
//                              message queue yet refuses the message
//
// Exit codes: 0 done; 2 usage; 3 no such window; 4 the call failed (for quit-threads: no thread
// took the message); 5 the window stopped answering (a redraw or a send did not return within
// 2 s; the helper gives up rather than hang with the window).
#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "helper_output.h"

namespace {

constexpr int kDone = 0;
constexpr int kUsage = 2;
constexpr int kNoWindow = 3;
constexpr int kFailed = 4;
constexpr int kStuck = 5;
constexpr DWORD kAnswerTimeoutMs = 2000;

// As wide as a 64-bit build's WPARAM and LPARAM, so that "-1" is all ones there too.
unsigned long long Number(const char* text) { return std::strtoull(text, nullptr, 0); }

// Ends the helper with kStuck unless Pet is called at least every kAnswerTimeoutMs: a call into a
// frozen window would otherwise block for ever. Its thread ends with it: a thread left to run past
// the command would read what is no longer there and end a helper that had done its work.
class Watchdog {
 public:
  Watchdog() : last_(GetTickCount()), watching_([this] { Watch(); }) {}
  ~Watchdog() {
    done_.store(true);
    watching_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  void Pet() { last_.store(GetTickCount()); }

 private:
  void Watch() {
    while (!done_.load()) {
      Sleep(100);
      if (!done_.load() && GetTickCount() - last_.load() > kAnswerTimeoutMs) {
        std::fprintf(stderr, "win_poke: the window stopped answering\n");
        std::fflush(stderr);
        ExitProcess(kStuck);
      }
    }
  }

  std::atomic<DWORD> last_;
  std::atomic<bool> done_{false};
  std::thread watching_;  // last: it starts once the rest is made
};

int Redraw(HWND window, DWORD ms) {
  Watchdog watchdog;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    watchdog.Pet();
  }
  return kDone;
}

int Paint(HWND window, DWORD ms) {
  Watchdog watchdog;
  std::atomic<bool> done{false};
  std::thread invalidator([&] {
    while (!done.load()) InvalidateRect(window, nullptr, FALSE);
  });
  const DWORD start = GetTickCount();
  int status = kDone;
  while (GetTickCount() - start < ms) {
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(window, WM_PAINT, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &ignored)) {
      status = IsWindow(window) ? kStuck : kNoWindow;
      break;
    }
    watchdog.Pet();
  }
  done.store(true);
  invalidator.join();
  return status;
}

int QuitThreads(HWND window) {
  DWORD process = 0;
  const DWORD window_thread = GetWindowThreadProcessId(window, &process);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return kFailed;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  int threads = 0, took = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != process || entry.th32ThreadID == window_thread) continue;
    ++threads;
    if (PostThreadMessageA(entry.th32ThreadID, WM_QUIT, 0, 0)) ++took;
  }
  CloseHandle(snapshot);
  std::printf("WM_QUIT taken by %d of %d threads\n", took, threads);
  std::fflush(stdout);
  return took > 0 ? kDone : kFailed;
}

// The window's answer to the system's hit test at each client point of `points` (x, y pairs).
int HitTest(HWND window, const char* out_path, int count, char** points) {
  FILE* out = helper_output::Open(out_path);
  if (!out) return kFailed;
  for (int i = 0; i + 1 < count; i += 2) {
    POINT at = {static_cast<LONG>(std::strtol(points[i], nullptr, 0)), static_cast<LONG>(std::strtol(points[i + 1], nullptr, 0))};
    const POINT client = at;
    ClientToScreen(window, &at);
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)),
                             SMTO_NORMAL, kAnswerTimeoutMs, &answer)) {
      std::fclose(out);
      return IsWindow(window) ? kStuck : kNoWindow;
    }
    std::fprintf(out, "%ld\t%ld\t%ld\n", client.x, client.y, static_cast<long>(static_cast<LRESULT>(answer)));
  }
  return helper_output::Publish(out, out_path) ? kDone : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: win_poke.exe TITLE COMMAND [ARGUMENTS]\n");
    return kUsage;
  }
  HWND window = FindWindowA(nullptr, argv[1]);
  if (!window) return kNoWindow;
  const char* command = argv[2];
  const int extra = argc - 3;
  char** arg = argv + 3;

  if (!std::strcmp(command, "post") && extra == 3) {
    return PostMessageA(window, static_cast<UINT>(Number(arg[0])), static_cast<WPARAM>(Number(arg[1])),
                        static_cast<LPARAM>(Number(arg[2])))
               ? kDone
               : kFailed;
  }
  if (!std::strcmp(command, "send") && extra == 3) {
    DWORD_PTR ignored = 0;
    if (SendMessageTimeoutA(window, static_cast<UINT>(Number(arg[0])), static_cast<WPARAM>(Number(arg[1])),
                            static_cast<LPARAM>(Number(arg[2])), SMTO_NORMAL, kAnswerTimeoutMs, &ignored)) {
      return kDone;
    }
    return IsWindow(window) ? kStuck : kFailed;
  }
  if (!std::strcmp(command, "hittest") && extra >= 3 && extra % 2 == 1) return HitTest(window, arg[0], extra - 1, arg + 1);
  if (!std::strcmp(command, "show") && extra == 1) {
    ShowWindow(window, static_cast<int>(Number(arg[0])));
    return kDone;
  }
  if (!std::strcmp(command, "move") && extra == 2) {
    return SetWindowPos(window, nullptr, static_cast<int>(std::strtol(arg[0], nullptr, 0)),
                        static_cast<int>(std::strtol(arg[1], nullptr, 0)), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
               ? kDone
               : kFailed;
  }
  if (!std::strcmp(command, "syscolor") && extra == 2) {
    const int index = static_cast<int>(Number(arg[0]));
    const COLORREF color = static_cast<COLORREF>(Number(arg[1]));
    return SetSysColors(1, &index, &color) ? kDone : kFailed;
  }
  if (!std::strcmp(command, "size") && extra == 2) {
    return SetWindowPos(window, nullptr, 0, 0, static_cast<int>(Number(arg[0])), static_cast<int>(Number(arg[1])),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)
               ? kDone
               : kFailed;
  }
  if (!std::strcmp(command, "redraw") && extra == 1) return Redraw(window, static_cast<DWORD>(Number(arg[0])));
  if (!std::strcmp(command, "paint") && extra == 1) return Paint(window, static_cast<DWORD>(Number(arg[0])));
  if (!std::strcmp(command, "quit-threads") && extra == 0) return QuitThreads(window);
  std::fprintf(stderr, "win_poke: unknown command or wrong arguments: %s\n", command);
  return kUsage;
}
