// The demo program: configures and opens one frame window, redraws its greetings every 10 ms
// and asks before closing.
#include "demo/demo.h"

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_tracking.h"
#include "frame/frame_window.h"

std::atomic<uint8_t> quit_requested{0};

namespace {

// The box's texts in code page 936 (GBK), written as bytes so that no compiler's source
// character set can change them.
// "确实要关闭窗口吗？"
constexpr char kConfirmText[] = "\xC8\xB7\xCA\xB5\xD2\xAA\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA\xC2\xF0\xA3\xBF";
// "关闭窗口"
constexpr char kConfirmCaption[] = "\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA";
static_assert(sizeof kConfirmText == 18 + 1 && sizeof kConfirmCaption == 8 + 1, "GBK texts changed length");

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kDarkBlue = 0xAA0000;  // 0xBBGGRR, as Windows keeps colours

// The window's opening size, and the greetings' font, at 96 DPI: both are scaled to the display's,
// as the frame's bar and buttons are.
constexpr int32_t kOpeningSide = 200;

// The pause between two passes of the frame loop.
constexpr DWORD kPassPauseMs = 10;

// WinMain's result when the system could not make the window: with nothing to show, the program
// ends at once, and says so. Every other way out ends with 0.
constexpr int kNoWindowExitCode = 1;

}  // namespace

void DrawFramePass(FrameWindow* window) {
  std::lock_guard<std::mutex> hold(FrameLock());
  PaintClientArea(window);
  const Rect area = FrameClientRect(window);
  KitSetTextColor(kBlack);
  KitSetFontHeight(FrameScaled(window, KIT_DEFAULT_FONT_HEIGHT));
  const KitRect text_rect = AsKitRect(area);
  KitTextInRect("hello world", &text_rect, KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE);
  // The corner is taken afresh, top then left, each from the record as it is then; under the
  // frame lock all three takes of a pass agree.
  const Rect top = FrameClientRect(window);
  const Rect left = FrameClientRect(window);
  KitTextAt(left.left, top.top, "Good morning!");
  KitFlushBatch();
}

void ConfirmClose() {
  // Once confirmed, the program is on its way out: a close click that the tracking thread takes
  // before the frame loop has seen the flag must not open a second box, which would hold the
  // shutdown (it waits for the tracking thread) until someone answers it.
  if (quit_requested == 1) return;
  // The kit's window thread shows the box, owned by the window, while this thread waits: it then
  // opens as the window's own box, active and as soon as a plain program's, and a WM_QUIT that
  // another program posts to this thread has no modal loop to end. A box that ended without an
  // answer gives 0, which is not OK.
  if (KitMessageBox(kConfirmText, kConfirmCaption, MB_OKCANCEL) == IDOK) quit_requested = 1;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  FrameWindow window;
  const int32_t side = ScaleForDpi(kOpeningSide, KitWindowDpi());
  InitFrameWindow(&window, side, side, "Tarnwick", /*resizable=*/0, /*show_border=*/1);
  window.resizable = 1;  // set after InitFrameWindow, whose layout and faces do not depend on it
  window.title_mode = kTitleCentred;
  window.show_icon = 0;
  window.on_close = ConfirmClose;
  window.client_color = kWhite;
  if (!OpenFrameWindow(&window)) return kNoWindowExitCode;
  KitSetBackgroundColor(kDarkBlue);
  for (;;) {
    DrawFramePass(&window);
    if (quit_requested == 1) break;
    Sleep(kPassPauseMs);
  }
  // The tracking thread may still be finishing the iteration in which the close was confirmed,
  // drawing faces from the record: it must be done before the record goes.
  StopFrameTracking();
  return 0;
}
