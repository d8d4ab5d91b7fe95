// Shared pieces of the end-to-end tests of tarnwick.exe: starting it, finding its window, and
// reading its canvas and faces on the real screen.
#pragma once

#include <algorithm>
#include <optional>
#include <thread>
#include <string>

#include "rig_gtest.h"

namespace tarnwick_e2e {

using namespace rig;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;
constexpr Color kTitleGrey = 0x787878;
constexpr Color kNormalGlyph = 0xBEBEBE;
constexpr Color kHoverGlyph = 0x969696;
constexpr Color kClosePressed = 0x0000FF;
constexpr Color kMaxPressed = 0xFF8000;
constexpr Color kMinPressed = 0x3CE600;

// The box's caption and text, as UTF-8 (the program passes them in code page 936).
inline const std::string kBoxCaption = "\xE5\x85\xB3\xE9\x97\xAD\xE7\xAA\x97\xE5\x8F\xA3";  // 关闭窗口
inline const std::string kBoxText =
    "\xE7\xA1\xAE\xE5\xAE\x9E\xE8\xA6\x81\xE5\x85\xB3\xE9\x97\xAD\xE7\xAA\x97\xE5\x8F\xA3\xE5\x90\x97"
    "\xEF\xBC\x9F";  // 确实要关闭窗口吗？

inline std::string TarnwickExe() { return Win32Dir() + "/demo/tarnwick.exe"; }

// Canvas points of the 200 x 200 window's buttons: a point on each glyph, and the centre.
struct ButtonSpot {
  const char* name;
  int glyph_x, glyph_y;  // a pixel of the glyph in every face
  int centre_x;
  Color pressed;
};
constexpr ButtonSpot kClose = {"close", 186, 15, 186, kClosePressed};    // the cross's middle
constexpr ButtonSpot kMaximize = {"maximize", 151, 14, 160, kMaxPressed};  // the square's left edge
constexpr ButtonSpot kMinimize = {"minimize", 134, 15, 134, kMinPressed};  // the bar's middle

// The bounding box of the pixels of one colour within an area of a capture (screen coordinates).
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
  double cx() const { return (left + right) / 2.0; }
  double cy() const { return (top + bottom) / 2.0; }
};
inline Ink InkOf(const Capture& c, Color color, const Rect& area) {
  Ink ink;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      if (!c.area().Contains(x, y) || c.At(x, y) != color) continue;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

// A fixture that runs tarnwick.exe and knows where its canvas is on the screen.
class TarnwickTest : public RigTest {
 protected:
  void Start() { ASSERT_EQ(Launch(), "") << "tarnwick.exe did not start"; }

  // Starts tarnwick.exe and waits for its window and its first frame; empty on success, else
  // what went wrong.
  std::string Launch(Millis window_timeout = Session::kDefaultTimeout,
                     Millis frame_timeout = Session::kDefaultTimeout) {
    program_ = &rig().Run(TarnwickExe());
    try {
      window_ = rig().WaitForWindow("Tarnwick", window_timeout);
    } catch (const rig::Error& e) {
      return std::string("no window: ") + e.what();
    }
    // The first frame is painted once the bar's outline is black and the client area white.
    const Rect g = rig().Geometry(window_);
    if (!rig().WaitForPixel(g.x + 100, g.y + 100, kWhite, frame_timeout) ||
        !rig().WaitForPixel(g.x + 100, g.y + 30, kBlack, frame_timeout)) {
      return "no first frame";
    }
    return "";
  }

  Rect Window() { return rig().Geometry(window_); }
  // Screen position of a canvas point.
  Point At(int cx, int cy) {
    const Rect g = Window();
    return {g.x + cx, g.y + cy};
  }
  Color CanvasPixel(int cx, int cy) {
    const Point p = At(cx, cy);
    return rig().Pixel(p.x, p.y);
  }
  bool WaitCanvasPixel(int cx, int cy, Color color, Millis timeout = Session::kDefaultTimeout) {
    return WaitUntil([&] { return CanvasPixel(cx, cy) == color; }, timeout);
  }
  // Moves the pointer to a canvas point, then leaves the program a hand's pause.
  void MoveOnCanvas(int cx, int cy) {
    const Point p = At(cx, cy);
    rig().MoveTo(p.x, p.y);
    Pause();
  }
  // Moves the pointer to a canvas point and nudges it by a pixel now and then until the canvas
  // pixel has the colour: a move that lands while the tracking thread is busy is dropped, the
  // next nudge is not.
  bool HoverUntil(int cx, int cy, int px, int py, Color color, Millis timeout = 10s) {
    int nudge = 0;
    return WaitUntil([&] {
      const Point p = At(cx + (nudge++ / 5) % 2, cy);
      rig().MoveTo(p.x, p.y);
      return CanvasPixel(px, py) == color;
    }, timeout, 40ms);
  }
  // A click at a screen point, then a hand's pause.
  void Tap(int x, int y) {
    rig().Click(x, y);
    Pause();
  }
  // Releases the left button, then pauses likewise.
  void Up() {
    rig().Release();
    Pause();
  }
  // The pointer over an empty part of the client area: the faces are put, all normal.
  void ShowFaces() {
    ASSERT_TRUE(HoverUntil(60, 120, kClose.glyph_x, kClose.glyph_y, kNormalGlyph)) << "no faces";
  }
  // Windows' view of the window: its style, for the minimized bit.
  std::optional<NativeWindow> Native() {
    for (const NativeWindow& n : rig().InspectWindows()) {
      if (n.top_level && n.text == "Tarnwick") return n;
    }
    return std::nullopt;
  }
  bool WaitForSize(int width, int height, Millis timeout = 5s) {
    return WaitUntil([&] {
      const Rect g = Window();
      return g.width == width && g.height == height;
    }, timeout);
  }
  // A hand's pause between two gestures. The tracking thread drops whatever arrives while it is
  // still busy with the previous message, by design; where the screen shows no sign of that
  // message's end, the script leaves it this long.
  void Pause() { std::this_thread::sleep_for(200ms); }
  // The rig's virtual desktop: Windows' whole screen.
  Rect Screen() { return Rect{0, 0, 1024, 768}; }
  // Moves the pointer in equal steps without touching the buttons (a held button stays held),
  // paced like a hand so that a thread polling every 10 ms sees the way.
  void Glide(int x, int y, int steps) {
    const Point from = rig().PointerPosition();
    for (int i = 1; i <= steps; ++i) {
      rig().MoveTo(from.x + (x - from.x) * i / steps, from.y + (y - from.y) * i / steps);
      std::this_thread::sleep_for(15ms);
    }
  }

  // The program of the last Launch, which is null before the first.
  Program* launched() { return program_; }
  Program& program() { return *program_; }
  XWindow window() const { return window_; }

 private:
  Program* program_ = nullptr;
  XWindow window_ = 0;
};

}  // namespace tarnwick_e2e
