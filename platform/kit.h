// The graphics kit's API: one window backed by an off-screen canvas, images, drawing, batch
// presenting and a mouse queue. Portable declarations; a host (win32 or sim) supplies the window.
//
// What it does and does not do:
//  - One window at a time, backed by an off-screen canvas: drawing lands in the canvas (or an
//    image), and the window shows the canvas when the kit presents it, on its own shortly after
//    a change or, once KitBeginBatch was called, only at KitFlushBatch.
//  - Images are drawn with KIT_SRCCOPY only; any other raster operation draws nothing.
//  - Lines and fills are solid only: line patterns, hatches and pattern images are accepted and
//    ignored.
//  - Text is one line in one fixed font ("System", 16 px, not antialiased); an '&' is drawn as
//    itself, not taken as a prefix.
//  - A canvas or an image holds at most KIT_MAX_SIDE pixels on each side and KIT_MAX_PIXELS in
//    all (below).
//  - Threads: each operation runs whole under one kit lock; the mouse queue has its own lock, so
//    the window thread queues at once while another thread draws.
//
// A request beyond the sizes changes nothing: KitResize leaves the target (its size and pixels)
// and the native window as they were, KitImage(width, height) gives an empty 0 x 0 image, and
// KitOpenWindow opens its window for an empty 0 x 0 canvas. When the memory for the pixels runs
// out while a target is resized, copied or assigned, no exception leaves the kit and that target
// stays as it was (a copy being made, or a canvas being opened, stays empty); no allocation for
// pixels is ever larger than the largest canvas. Lines, rectangles, text and image copies take
// coordinates and line thicknesses anywhere in int; what falls outside is clipped. Only the part
// of a text that falls inside the target is rendered, so a text far longer than the target costs
// no more than one that fits.
#pragma once

#include <cstdint>

namespace kit {
struct Target;       // the pixels and drawing state of one target, inside the kit
struct ImageTarget;  // the kit's own way to an image's target
}  // namespace kit

// An off-screen picture and its own drawing state; a value type (copies carry size and pixels).
class KitImage {
 public:
  KitImage(int width = 0, int height = 0);
  KitImage(const KitImage& other);
  KitImage& operator=(const KitImage& other);
  ~KitImage();

  int Width() const;
  int Height() const;

 private:
  friend struct kit::ImageTarget;
  kit::Target* target_;
};

// One mouse message as the window thread queued it; x and y are client pixels.
struct KitMouseMessage {
  uint32_t message;
  bool ctrl;
  bool shift;
  bool lbutton;
  bool mbutton;
  bool rbutton;
  int16_t x;
  int16_t y;
  int16_t wheel;
};

// A rectangle with the layout of the Win32 RECT, as KitTextInRect takes it.
struct KitRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The native window handle, as the host's window manager knows it (HWND on Windows).
using KitNativeHandle = void*;

enum : int {
  KIT_DBLCLKS = 8,         // KitOpenWindow: the window's class receives double clicks
  KIT_TRANSPARENT = 1,     // KitSetBackgroundMode: text leaves the background alone
  KIT_OPAQUE = 2,          // KitSetBackgroundMode: text paints the background colour behind it
  KIT_SOLID = 0,           // line and fill style
};
constexpr uint32_t KIT_SRCCOPY = 0x00CC0020;
constexpr unsigned KIT_DT_CENTER = 0x01;
constexpr unsigned KIT_DT_VCENTER = 0x04;
constexpr unsigned KIT_DT_SINGLELINE = 0x20;
constexpr int KIT_MOUSE_QUEUE_CAPACITY = 63;
// The largest canvas and image: each side, and width * height (128 MiB of 32-bit pixels, which a
// 32-bit process can still address and whose byte count fits its size_t).
constexpr int KIT_MAX_SIDE = 16384;
constexpr int KIT_MAX_PIXELS = 1 << 25;

// Window. On Windows the window's class shows the program's icon resource 1 (in the taskbar and
// Alt+Tab; a program that wants its icon there gives it that id) and the system's default icon
// when the program has none.
KitNativeHandle KitOpenWindow(int width, int height, int flags);
KitNativeHandle KitWindowHandle();
void KitCloseWindow();
// A modal message box owned by the window (MessageBoxA with the window as owner, the text and the
// caption in the system's code page, and the MB_ type), made by the window's own thread, from any
// thread, which waits for the answer: it opens as a window's own box opens, as the active window
// with the keyboard on its default button, and as quickly as from the window procedure. Returns
// the id of the button chosen (IDOK 1, IDCANCEL 2...), or 0 when there is no window, the box
// could not be shown or it ended without an answer (the window closed, a WM_QUIT to the window's
// thread, which then ends the process as it does without a box). Takes no kit lock; do not call
// it holding one.
int KitMessageBox(const char* text, const char* caption, unsigned type);

// Presenting.
void KitBeginBatch();
void KitFlushBatch();

// Targets. Resizing the canvas (a null image) also sizes the window so that its client area is
// the canvas, in the frame the window has; a window whose frame its program took off is the
// program's to size, and the kit leaves it as it stands.
void KitResize(KitImage* image, int width, int height);
KitImage* KitGetTarget();
void KitSetTarget(KitImage* image);

// Drawing state of the current target.
void KitSetLineColor(uint32_t color);
void KitSetFillColor(uint32_t color);
void KitSetTextColor(uint32_t color);
void KitSetBackgroundColor(uint32_t color);
void KitSetLineStyle(int style, int thickness, const uint32_t* pattern, int count);
void KitSetFillStyle(int style, long hatch, KitImage* pattern);
void KitSetBackgroundMode(int mode);

// Drawing on the current target, clipped to it.
void KitClear();
void KitLine(int x1, int y1, int x2, int y2);
void KitRectangle(int left, int top, int right, int bottom);
void KitFillRectangle(int left, int top, int right, int bottom);
void KitSolidRectangle(int left, int top, int right, int bottom);
void KitTextAt(int x, int y, const char* text);
void KitTextInRect(const char* text, const KitRect* rect, unsigned format);
void KitPutImage(int x, int y, const KitImage* image, uint32_t rop);

// Mouse queue.
KitMouseMessage KitNextMouseMessage();
void KitFlushMouseMessages();
