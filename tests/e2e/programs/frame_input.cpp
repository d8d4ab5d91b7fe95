// A frame-window program that takes every input the frame offers a program, for the e2e tests: its
// title and texts in UTF-8, the mouse messages of its client area, its keys and the system's close
// request, which it refuses once and accepts the next time. It writes what it gets to its log, and
// reaches its own data only through the record's user_data.
//
//   frame_input.exe LOG
//
// Exit codes: frame_input::kExitCleanedUp once a close request was accepted and the clean-up ran.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_tracking.h"
#include "frame/frame_window.h"
#include "frame_input_layout.h"

namespace {

using namespace frame_input;

// The program's own data, which its callbacks find through the record.
struct Program {
  FILE* log = nullptr;
  std::mutex log_lock;  // the tracking thread and the main thread both write
  int close_requests = 0;

  void Log(const char* format, ...) {
    std::lock_guard<std::mutex> hold(log_lock);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(log, format, arguments);
    va_end(arguments);
    std::fputc('\n', log);
    std::fflush(log);
  }
};

Program& Of(FrameWindow* window) { return *static_cast<Program*>(window->user_data); }

void OnClientMouse(FrameWindow* window, const KitMouseMessage* m) {
  Of(window).Log("mouse %u %d %d", static_cast<unsigned>(m->message), m->x, m->y);
}

int OnCloseRequest(FrameWindow* window) {
  Program& program = Of(window);
  const int n = ++program.close_requests;
  const bool accept = n >= 2;
  program.Log("close %d %s", n, accept ? "accepted" : "refused");
  return accept ? 1 : 0;
}

void LogKeys(Program* program) {
  KitKeyMessage k;
  while (KitTakeKeyMessage(&k)) {
    if (k.message == WM_CHAR) {
      program->Log("char %u", static_cast<unsigned>(k.character));
    } else {
      program->Log("key %u %u %d%d%d", static_cast<unsigned>(k.message), static_cast<unsigned>(k.key), k.ctrl,
                   k.shift, k.alt);
    }
  }
}

// One pass: the client area and the three "你好", each in the encoding it is written in.
void DrawPass(FrameWindow* window) {
  std::lock_guard<std::mutex> hold(FrameLock());
  PaintClientArea(window);
  KitSetTextColor(0x000000);
  KitTextAt(kUtf8X, kUtf8Y, kHelloUtf8);
  KitSetTextEncoding(KIT_TEXT_ANSI);
  KitTextAt(kAnsiX, kAnsiY, kHelloGbk);
  KitTextAt(kMojibakeX, kMojibakeY, kHelloUtf8);
  KitSetTextEncoding(KIT_TEXT_UTF8);  // back before the lock goes: the title is repainted in UTF-8
  KitFlushBatch();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Program program;
  if (__argc < 2 || !(program.log = std::fopen(__argv[1], "w"))) return kExitNoLog;
  KitSetTextEncoding(KIT_TEXT_UTF8);

  FrameWindow window;
  InitFrameWindow(&window, kWidth, kHeight, kTitle, /*resizable=*/1, /*show_border=*/1);
  window.client_color = 0xFFFFFF;
  window.show_icon = 0;
  window.user_data = &program;
  window.on_client_mouse = OnClientMouse;
  window.on_close_request = OnCloseRequest;
  window.queue_keys = 1;
  if (!OpenFrameWindow(&window)) return kExitNoWindow;

  while (tracking_stopped != 1) {
    DrawPass(&window);
    LogKeys(&program);
    Sleep(10);
  }
  StopFrameTracking();
  program.Log("exit");
  std::fclose(program.log);
  return kExitCleanedUp;
}
