// A Windows program that draws known shapes through the kit, for the kit's e2e tests.
// They check the kit's pixels, its close handling, its exit paths and its limits on the real
// screen.
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "kit_probe_layout.h"
#include "platform/kit.h"

namespace {

using namespace kit_probe;

// How the probe places its texts in rectangles: centred both ways, on one line.
constexpr unsigned kCentredLine = KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE;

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
  KitTextInRect(kText, &opaque_rect, kCentredLine);
  KitSetBackgroundMode(KIT_TRANSPARENT);
  KitTextAt(kTextTransparentX, kTextTransparentY, kText);
  KitTextInRect(kText, &transparent_rect, kCentredLine);
}

// ---- --extremes ----
// Each check makes requests that the kit must refuse or clip, and says whether the kit came out
// of them as kit.h documents. A new kind of request is one more row of kExtremeChecks.
struct ExtremeCheck {
  const char* name;
  bool (*run)(HWND window);
};

bool ClientIs(HWND window, int width, int height) {
  RECT r = {};
  GetClientRect(window, &r);
  return r.right - r.left == width && r.bottom - r.top == height;
}

// 65537 x 65537 pixels wrap a 32-bit size_t around (to 131073, and their bytes to 524292);
// INT_MAX x INT_MAX overflows every product. The canvas, and so the window, stay as they are.
bool CanvasPastTheLimits(HWND window) {
  KitResize(nullptr, 65537, 65537);
  KitResize(nullptr, INT_MAX, INT_MAX);
  return ClientIs(window, kWidth, kHeight);
}

bool ImagesPastTheLimits(HWND) {
  KitImage wrapped(65537, 65537);
  KitImage wide(INT_MAX, 1);
  KitImage kept(kImageWidth, kImageHeight);
  KitResize(&kept, 100000, 100000);
  return wrapped.Width() == 0 && wrapped.Height() == 0 && wide.Width() == 0 && wide.Height() == 0 &&
         kept.Width() == kImageWidth && kept.Height() == kImageHeight;
}

// On the canvas: the line shows across its whole width, the images land nowhere; the test reads
// the outcome from the screen.
bool DrawingAtTheEndsOfInt(HWND) {
  KitSetLineColor(kExtremesLineColor);
  KitSetLineStyle(KIT_SOLID, kThickness, nullptr, 0);
  KitLine(INT_MIN, kExtremesLineY, INT_MAX, kExtremesLineY);
  KitSetLineStyle(KIT_SOLID, 1, nullptr, 0);
  KitImage image(kImageWidth, kImageHeight);
  PaintImage(&image);
  KitPutImage(INT_MIN, INT_MIN, &image, KIT_SRCCOPY);
  KitPutImage(INT_MIN, kExtremesLineY, &image, KIT_SRCCOPY);
  KitPutImage(kExtremesMarker.left, INT_MIN, &image, KIT_SRCCOPY);
  return true;
}

// GDI cannot make a bitmap for the whole box of such a line, nor needs to: the kit renders only
// the columns that fall inside the target.
bool TextOfAMebibyte(HWND) {
  const std::string line(kLongTextLength, 'W');
  KitSetTextColor(kLongTextColor);
  KitSetBackgroundMode(KIT_TRANSPARENT);
  KitTextAt(0, kLongTextAtY, line.c_str());
  const KitRect band = {kLongTextRect.left, kLongTextRect.top, kLongTextRect.right, kLongTextRect.bottom};
  KitTextInRect(line.c_str(), &band, kCentredLine);
  return true;
}

const ExtremeCheck kExtremeChecks[] = {
    {"canvas past the limits", CanvasPastTheLimits},
    {"images past the limits", ImagesPastTheLimits},
    {"drawing at the ends of int", DrawingAtTheEndsOfInt},
    {"text of a mebibyte", TextOfAMebibyte},
};

// Runs every check, then paints the marker; returns whether every check held.
bool RunExtremes(HWND window) {
  bool held = true;
  for (const ExtremeCheck& check : kExtremeChecks) {
    if (check.run(window)) continue;
    held = false;
    std::fprintf(stderr, "kit probe --extremes: %s did not hold\n", check.name);
  }
  KitSetFillColor(kExtremesMarkerColor);
  KitSolidRectangle(kExtremesMarker.left, kExtremesMarker.top, kExtremesMarker.right, kExtremesMarker.bottom);
  return held;
}

// Returns at the first left-button press on the window (or once the window is gone).
void WaitForPress() {
  for (;;) {
    const KitMouseMessage m = KitNextMouseMessage();
    if (m.message == 0 || m.message == WM_LBUTTONDOWN) return;
  }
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
  const bool extremes = HasSwitch("--extremes");
  const bool extremes_held = extremes && RunExtremes(window);
  KitFlushBatch();
  // Named last, so that a window found by its name has been drawn.
  SetWindowTextA(window, kTitle);

  if (extremes) {
    // The test reads the canvas first; its click then asks for the verdict of the checks inside.
    WaitForPress();
    return extremes_held ? kExtremesExitCode : kExtremesFailedExitCode;
  }

  if (HasSwitch("--half-drawn")) {
    KitSetBackgroundColor(kHalfDrawnColor);
    KitClear();
    for (;;) Sleep(1000);
  }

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
