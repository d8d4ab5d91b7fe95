// Shared pieces of the end-to-end tests of tarnwick.exe: starting it, finding its window, and
// reading its canvas and faces on the real screen.
#pragma once

#include <algorithm>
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
  // The program of the last Launch, which is null before the first.
  Program* launched() { return program_; }
  Program& program() { return *program_; }
  XWindow window() const { return window_; }

 private:
  Program* program_ = nullptr;
  XWindow window_ = 0;
};

}  // namespace tarnwick_e2e
