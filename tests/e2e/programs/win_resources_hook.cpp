// The hook library of win_resources.exe: loaded into the program whose window it reads, it writes
// the window class's icons where the helper finds them (win_resources_icon.h says how).
#include <windows.h>

#include <cstring>
#include <string>

#include "win_resources_icon.h"

namespace {

void HandOver(HWND window) {
  using namespace win_resources;
  const std::string lines =
      IconLine("class", reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON))) +
      IconLine("small", reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICONSM)));
  HANDLE shared = OpenFileMappingA(FILE_MAP_WRITE, FALSE, kSharedName);
  HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, kDoneName);
  if (shared && done) {
    if (char* text = static_cast<char*>(MapViewOfFile(shared, FILE_MAP_WRITE, 0, 0, kSharedSize))) {
      const size_t size = lines.size() < kSharedSize ? lines.size() : kSharedSize - 1;
      std::memcpy(text, lines.data(), size);
      text[size] = '\0';
      UnmapViewOfFile(text);
      SetEvent(done);
    }
  }
  if (shared) CloseHandle(shared);
  if (done) CloseHandle(done);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK WinResourcesHook(int code, WPARAM wparam, LPARAM lparam) {
  static const UINT read = RegisterWindowMessageA(win_resources::kReadMessage);
  MSG* message = reinterpret_cast<MSG*>(lparam);
  // Only a message taken off the queue, so one request is answered once.
  if (code == HC_ACTION && wparam == PM_REMOVE && message->message == read) {
    HandOver(message->hwnd);
    message->message = WM_NULL;  // the program's own window procedure never sees the request
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
