// The graphics kit alone, without the frame window: a 320 x 200 window with the system's caption,
// on which the program draws a line, two rectangles and a line of text in one batch and shows them
// with one flush; a left click adds a dot where it lands. The system's close request (the
// caption's close button, Alt+F4) closes the window and ends the process with exit code 0,
// calling nothing of the program's.
#include <windows.h>

#include "platform/kit.h"

namespace {

constexpr uint32_t kPaper = 0xF0F0F0;  // colours are 0x00BBGGRR
constexpr uint32_t kInk = 0x202020;
constexpr uint32_t kRed = 0x0000C0;
constexpr uint32_t kBlue = 0xC06000;
constexpr int kDotHalf = 2;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (!KitOpenWindow(320, 200, 0)) return 1;  // the system could not make the window
  KitBeginBatch();                            // the window shows the canvas at each flush only

  KitSetBackgroundColor(kPaper);
  KitClear();
  KitSetLineColor(kInk);
  KitSetLineStyle(KIT_SOLID, /*thickness=*/3, nullptr, 0);
  KitLine(20, 20, 140, 100);
  KitSetFillColor(kRed);
  KitFillRectangle(180, 20, 300, 100);  // filled, and outlined in the line colour
  KitSetFillColor(kBlue);
  KitSolidRectangle(20, 130, 140, 170);  // filled alone
  KitSetTextColor(kInk);
  KitSetBackgroundMode(KIT_TRANSPARENT);
  KitTextAt(180, 140, "Hello, kit");
  KitFlushBatch();

  // Only this thread draws, so the drawing state needs no lock of the program's. Once the window
  // is gone the queue hands out empty messages (code 0).
  for (KitMouseMessage m = KitNextMouseMessage(); m.message != 0; m = KitNextMouseMessage()) {
    if (m.message != WM_LBUTTONDOWN) continue;
    KitSolidRectangle(m.x - kDotHalf, m.y - kDotHalf, m.x + kDotHalf, m.y + kDotHalf);
    KitFlushBatch();
  }
  return 0;
}
