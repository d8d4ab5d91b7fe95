// The frame window's sizes while it is open: the record's size on the canvas and the native
// window, a size the system gave followed, the corner resize's steps, maximizing and a new DPI.
// Every size change repaints the bar, and puts the buttons' faces again in the same picture.
#include <cassert>
#include <initializer_list>

#include "frame/frame_caption.h"
#include "frame/frame_size.h"
#include "frame/frame_size_internal.h"
#include "frame/frame_tracking_internal.h"

namespace {

// The native window's outer size for the record: kNativeOverCanvas larger than the canvas each
// way.
int32_t NativeWidth(const FrameWindow* window) { return SaturatedInt32(int64_t{window->width} + kNativeOverCanvas); }
int32_t NativeHeight(const FrameWindow* window) {
  return SaturatedInt32(int64_t{window->height} + kNativeOverCanvas);
}

// The size of a maximized window on the display the native window is on: the system's metrics,
// which are the primary display's, on the primary; on another display the same metrics grown or
// shrunk by what its work area has more or less than the primary's. Under Wine the metrics stay
// the primary's on every display.
struct MaximizedSize {
  int32_t width;
  int32_t height;
};
MaximizedSize MaximizedSizeOn(HWND native) {
  const MaximizedSize primary = {GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYMAXIMIZED)};
  MONITORINFO on = {};
  on.cbSize = sizeof on;
  const HMONITOR monitor = MonitorFromWindow(native, MONITOR_DEFAULTTOPRIMARY);
  if (!monitor || !GetMonitorInfoA(monitor, &on) || (on.dwFlags & MONITORINFOF_PRIMARY)) return primary;
  MONITORINFO first = {};
  first.cbSize = sizeof first;
  const HMONITOR primary_monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!primary_monitor || !GetMonitorInfoA(primary_monitor, &first)) return primary;
  const int64_t more_width = (int64_t{on.rcWork.right} - on.rcWork.left) - (int64_t{first.rcWork.right} - first.rcWork.left);
  const int64_t more_height =
      (int64_t{on.rcWork.bottom} - on.rcWork.top) - (int64_t{first.rcWork.bottom} - first.rcWork.top);
  return MaximizedSize{SaturatedInt32(primary.width + more_width), SaturatedInt32(primary.height + more_height)};
}

// The record takes the size of the canvas for the native window as it is; false when the window's
// size cannot be had (it is gone), the record then as it was.
bool TakeNativeSize(HWND native, FrameWindow* window) {
  RECT r = {};
  if (!GetWindowRect(native, &r)) return false;
  window->width = CanvasLengthFor(int64_t{r.right} - r.left, FrameLeastWidth(window));
  window->height = CanvasLengthFor(int64_t{r.bottom} - r.top, FrameLeastHeight(window));
  return true;
}

// A maximized window is the size the system makes it, not always the size asked for: under Wine
// a maximized window asked to be 1025 x 807 is held at 1025 x 780. The record and the canvas take
// the size the window has, so that the first picture after a maximize is laid out for it.
void TakeMaximizedSize(HWND native, FrameWindow* window) {
  if (!IsZoomed(native)) return;
  const int32_t asked_width = window->width, asked_height = window->height;
  if (!TakeNativeSize(native, window)) return;
  if (window->width == asked_width && window->height == asked_height) return;
  KitResize(nullptr, window->width, window->height);
}

}  // namespace

void SizeNativeWindow(HWND native, const FrameWindow* window) {
  SetWindowPos(native, nullptr, 0, 0, NativeWidth(window), NativeHeight(window), SWP_NOMOVE);
}

void HoldLeastSize(const FrameWindow* window) {
  KitSetLeastWindowSize(SaturatedInt32(FrameLeastWidth(window) + kNativeOverCanvas),
                        SaturatedInt32(FrameLeastHeight(window) + kNativeOverCanvas));
}

void SizeIcon(FrameWindow* window) {
  const int side = SaturatedInt32(int64_t{window->bar.bottom} - window->bar.top - 2 * int64_t{FrameIconInset(window)});
  KitResize(&window->icon, side, side);
}

namespace {

// Whether the native window is one pixel larger than the record each way.
bool NativeHasRecordSize(HWND native, const FrameWindow* window) {
  RECT outer = {};
  if (!GetWindowRect(native, &outer)) return false;
  return int64_t{outer.right} - outer.left == NativeWidth(window) &&
         int64_t{outer.bottom} - outer.top == NativeHeight(window);
}

// How the native window takes the record's size.
enum class NativeSizing {
  kWaited,       // SizeNativeWindow, before the picture is drawn: it has the size when the call ends
  kWhereNeeded,  // the same, only where the native window does not have the size already
  kWithFlush,    // asked of the kit for the flush: the window thread gives the window the size and
                 // shows it the flushed picture, and the call does not wait for it
};

// The client area that the canvas gained beyond its last size, right and below, in the client
// colour: the picture flushed at the new size shows no strip of the kit's background colour. The
// rest of the client area, and what the program drew there, stays until its next pass; the bar's
// repaint then draws the border over the strips' left end.
void PaintGainedClientArea(FrameWindow* window, int old_width, int old_height) {
  int width = 0, height = 0;
  KitGetCanvasSize(&width, &height);
  const int top = window->bar.bottom;
  if (width <= old_width && height <= old_height) return;
  KitSetFillColor(window->client_color);
  KitSetFillStyle(KIT_SOLID, 0, nullptr);
  if (width > old_width) KitSolidRectangle(old_width, std::max(top, 0), width, height);
  if (height > old_height) KitSolidRectangle(0, std::max(top, old_height), width, height);
}

// The buttons' faces that a repaint of the bar wiped out, put again in the same picture: the
// normal ones, the restore button's in the maximize button's place while the window is maximized,
// once the tracking thread shows faces at all (from its first message). Which one is hot the next
// message says.
void PutFacesAgain(FrameWindow* window, HWND native) {
  if (!FrameFacesShown()) return;
  const TitleButton& max_or_restore = IsZoomed(native) ? window->restore_button : window->max_button;
  for (const TitleButton* button : std::initializer_list<const TitleButton*>{&window->close_button, &max_or_restore, &window->min_button}) {
    KitPutImage(button->rect.left, button->rect.top, &button->faces[kFaceNormal], KIT_SRCCOPY);
  }
}

// ApplyFrameSize's steps, with the native window sized one way or another.
void ApplySize(FrameWindow* window, NativeSizing sizing) {
  assert(window != nullptr && "ApplyFrameSize: no record");
  int old_width = 0, old_height = 0;
  KitGetCanvasSize(&old_width, &old_height);
  KitResize(nullptr, window->width, window->height);
  HWND native = static_cast<HWND>(KitWindowHandle());
  if (sizing == NativeSizing::kWithFlush) {
    KitSizeWindow(NativeWidth(window), NativeHeight(window));
  } else {
    if (sizing == NativeSizing::kWaited || !NativeHasRecordSize(native, window)) SizeNativeWindow(native, window);
    TakeMaximizedSize(native, window);
  }
  window->bar.right = window->width;
  PaintGainedClientArea(window, old_width, old_height);
  PaintTitleBar(window);
  LayoutFrameWindow(window);
  PutFacesAgain(window, native);
  KitFlushBatch();
}

}  // namespace

void ApplyFrameSize(FrameWindow* window) { ApplySize(window, NativeSizing::kWaited); }

void RepaintCaption(FrameWindow* window) {
  RenderButtonFaces(window);
  PaintTitleBar(window);
  PutFacesAgain(window, static_cast<HWND>(KitWindowHandle()));
}

void FollowFrameSize(FrameWindow* window) { ApplySize(window, NativeSizing::kWhereNeeded); }

void ApplyFrameSizeWithFlush(FrameWindow* window) {
  // A maximized window's size is the system's: it is taken back at once, as ApplyFrameSize does.
  const bool maximized = IsZoomed(static_cast<HWND>(KitWindowHandle())) != FALSE;
  ApplySize(window, maximized ? NativeSizing::kWaited : NativeSizing::kWithFlush);
}

void SettleFrameSize(FrameWindow* window) {
  assert(window != nullptr && "SettleFrameSize: no record");
  HWND native = static_cast<HWND>(KitWindowHandle());
  if (IsZoomed(native) || NativeHasRecordSize(native, window)) return;
  SizeNativeWindow(native, window);
}

void MaximizeFrameWindow(FrameWindow* window) {
  assert(window != nullptr && "MaximizeFrameWindow: no record");
  if (!ResizableSetting(window->resizable)) return;
  HWND native = static_cast<HWND>(KitWindowHandle());
  ShowWindow(native, SW_SHOWMAXIMIZED);
  if (window->native_frame) {
    // The system placed it on its monitor's work area (the kit answers where): the frame takes
    // the size it has.
    TakeNativeSize(native, window);
    ApplyFrameSize(window);
    return;
  }
  const MaximizedSize size = MaximizedSizeOn(native);
  window->width = size.width;
  window->height = size.height;
  ApplyFrameSize(window);
}

void ApplyFrameDpi(FrameWindow* window, int32_t dpi) {
  assert(window != nullptr && "ApplyFrameDpi: no record");
  window->dpi = std::clamp<int32_t>(dpi, KIT_MIN_DPI, KIT_MAX_DPI);
  window->bar.bottom = SaturatedInt32(int64_t{window->bar.top} + FrameScaled(window, kBarHeight));
  LayoutFrameWindow(window);
  RenderButtonFaces(window);
  SizeIcon(window);
  HoldLeastSize(window);
  // The size the system suggested for the new display, which the native window has already.
  TakeNativeSize(static_cast<HWND>(KitWindowHandle()), window);
  FollowFrameSize(window);
}

