// A Windows program that draws known shapes through the kit, for the kit's e2e tests.
// They check the kit's pixels, its close handling and its exit paths on the real screen.
#include <windows.h>

#include <cstring>
#include <thread>

#include "kit_probe_layout.h"
#include "platform/kit.h"

namespace {

using namespace kit_probe;

void PaintImage(KitImage* image) {
  KitSetTarget(image);
  KitSetFillColor(kImageTopLeft);
  KitSolidRectangle(0, 0, kImageSplitX - 1, kImageSplitY - 1);
  KitSetFillColor(kImageTopRight);
  KitSolidRectangle(kImageSplitX, 0, kImageWidth - 1, kImageSplitY - 1);
  KitSetFillColor(kImageBottomLeft);
  KitSolidRectangle(0, kImageSplitY, kImageSplitX - 1, kImageHeight - 1);
  KitSetFillColor(kImageBottomRight);
  KitSolidRectangle(kImageSplitX, kImageSplitY, kImageWidth - 1, kImageHeight - 1);
  KitSetTarget(nullptr);
}

void Draw() {
  KitSetBackgroundColor(kBackground);
  KitClear();

  KitSetFillColor(kSolidColor);
  KitSolidRectangle(kSolid.left, kSolid.top, kSolid.right, kSolid.bottom);
  KitSetFillColor(kSolidSwappedColor);
  KitSolidRectangle(kSolidSwapped.left, kSolidSwapped.top, kSolidSwapped.right, kSolidSwapped.bottom);
  KitSetLineColor(kOutlineColor);
  KitRectangle(kOutline.left, kOutline.top, kOutline.right, kOutline.bottom);
  KitSetLineColor(kFilledLineColor);
  KitSetFillColor(kFilledFillColor);
  KitFillRectangle(kFilled.left, kFilled.top, kFilled.right, kFilled.bottom);

  KitSetLineColor(kLineColor);
  KitSetLineStyle(KIT_SOLID, kThickness, nullptr, 0);
  KitLine(kHorizontalLine.left, kHorizontalLine.top, kHorizontalLine.right, kHorizontalLine.bottom);
  KitLine(kVerticalLine.left, kVerticalLine.top, kVerticalLine.right, kVerticalLine.bottom);
  KitSetLineStyle(KIT_SOLID, 1, nullptr, 0);

  KitImage image(kImageWidth, kImageHeight);
  PaintImage(&image);
  KitPutImage(kImageAX, kImageAY, &image, KIT_SRCCOPY);
  KitPutImage(kImageBX, kImageBY, &image, KIT_SRCCOPY);

  KitSetTextColor(kTextColor);
  KitSetBackgroundColor(kTextBackground);
  const KitRect opaque_rect = {kTextRectOpaque.left, kTextRectOpaque.top, kTextRectOpaque.right,
                               kTextRectOpaque.bottom};
  const KitRect transparent_rect = {kTextRectTransparent.left, kTextRectTransparent.top,
                                    kTextRectTransparent.right, kTextRectTransparent.bottom};
  KitSetBackgroundMode(KIT_OPAQUE);
  KitTextAt(kTextOpaqueX, kTextOpaqueY, kText);
  KitTextInRect(kText, &opaque_rect, kTextRectFormat);
  KitSetBackgroundMode(KIT_TRANSPARENT);
  KitTextAt(kTextTransparentX, kTextTransparentY, kText);
  KitTextInRect(kText, &transparent_rect, kTextRectFormat);
}

bool HasSwitch(const char* name) {
  const char* line = GetCommandLineA();
  return line && std::strstr(line, name) != nullptr;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  KitOpenWindow(kWidth, kHeight, KIT_DBLCLKS);
  HWND window = static_cast<HWND>(KitWindowHandle());
  // Without the native frame the canvas starts at the window's origin, as in the real program;
  // the test then reads the canvas straight from the window's position.
  SetWindowLongA(window, GWL_STYLE, WS_VISIBLE);
  SetWindowPos(window, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  KitBeginBatch();
  Draw();
  KitFlushBatch();
  // Named last, so that a window found by its name has been drawn.
  SetWindowTextA(window, kTitle);

  if (HasSwitch("--close-from-thread")) {
    std::thread closer([] {
      Sleep(1000);
      KitCloseWindow();
    });
    while (IsWindow(window)) Sleep(10);
    closer.join();
    return kCloseFromThreadExitCode;
  }
  for (;;) Sleep(1000);
}
