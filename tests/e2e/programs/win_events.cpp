// A console helper that listens to another program's WinEvents as a screen reader does: an
// out-of-context SetWinEventHook over the window's process, for the e2e tests.
//
//   win_events.exe OUT_FILE TITLE MILLISECONDS
//
// Finds the top-level window titled TITLE (UTF-8), hooks EVENT_OBJECT_CREATE ... EVENT_OBJECT_END
// of its process, writes OUT_FILE.ready once the hook is in, and after MILLISECONDS writes into
// OUT_FILE one line per event raised for that window, tab-separated (helper_output.h):
//   event EVENT OBJECT CHILD
// in the order they came. Exit code 0 once written; 2 when the window or the hook cannot be had.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "helper_output.h"

namespace {

struct Seen {
  DWORD event;
  LONG object;
  LONG child;
};
HWND watched = nullptr;
std::vector<Seen> seen;

using helper_output::Wide;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  if (hwnd == watched) seen.push_back(Seen{event, object, child});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: win_events.exe OUT_FILE TITLE MILLISECONDS\n");
    return 2;
  }
  const std::string path = argv[1];
  watched = FindWindowW(nullptr, Wide(argv[2]).c_str());
  if (!watched) return 2;
  DWORD process = 0;
  GetWindowThreadProcessId(watched, &process);
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_END, nullptr, OnEvent, process, 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) return 2;
  FILE* ready = helper_output::Open(path + ".ready");
  if (!ready || !helper_output::Publish(ready, path + ".ready")) return 2;
  // An out-of-context hook's events come as messages to this thread.
  const DWORD end = GetTickCount() + static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10));
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - GetTickCount(), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  UnhookWinEvent(hook);
  FILE* out = helper_output::Open(path);
  if (!out) return 2;
  for (const Seen& s : seen) {
    std::fprintf(out, "event\t%lu\t%ld\t%ld\n", static_cast<unsigned long>(s.event), static_cast<long>(s.object),
                 static_cast<long>(s.child));
  }
  return helper_output::Publish(out, path) ? 0 : 2;
}
