// Shared pieces of the end-to-end tests of tarnwick.exe: starting it, finding its window, and
// reading its canvas and faces on the real screen.
#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frame_colors.h"
#include "rig_gtest.h"

namespace tarnwick_e2e {

using namespace rig;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;
using frame_colors::kClosePressed;
using frame_colors::kHoverGlyph;
using frame_colors::kMaxPressed;
using frame_colors::kMinPressed;
using frame_colors::kNormalGlyph;
using frame_colors::kTitleGrey;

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

// A window's style as Windows lists it, for failure messages: "style 0x16000000".
inline std::string StyleName(const std::optional<NativeWindow>& n) {
  if (!n) return "the window is not listed";
  char text[32];
  std::snprintf(text, sizeof text, "style 0x%08X", static_cast<unsigned>(n->style));
  return text;
}

// The desktop's top-level windows of a class, as Windows lists them: open menus are "#32768",
// shown tooltips "tooltips_class32".
inline std::vector<NativeWindow> WindowsOfClass(Session& rig, const std::string& class_name) {
  std::vector<NativeWindow> found;
  for (const NativeWindow& n : rig.InspectWindows()) {
    if (n.top_level && n.class_name == class_name) found.push_back(n);
  }
  return found;
}
inline std::vector<NativeWindow> OpenMenus(Session& rig) { return WindowsOfClass(rig, "#32768"); }

// A fixture that runs tarnwick.exe (or, through Open, another frame-window program) and knows
// where its canvas is on the screen.
class TarnwickTest : public RigTest {
 protected:
  void Start() { ASSERT_EQ(Launch(), "") << "tarnwick.exe did not start"; }

  // Starts tarnwick.exe and waits for its window and its first frame; empty on success, else
  // what went wrong.
  std::string Launch(Millis window_timeout = Session::kDefaultTimeout,
                     Millis frame_timeout = Session::kDefaultTimeout) {
    if (std::string opened = Open(TarnwickExe(), {}, "Tarnwick", window_timeout); !opened.empty()) return opened;
    // The first frame is painted once the bar's outline is black and the client area white.
    const Rect g = rig().Geometry(window_);
    for (const auto& [cy, color] : {std::pair{100, kWhite}, std::pair{30, kBlack}}) {
      if (!rig().WaitForPixel(g.x + 100, g.y + cy, color, frame_timeout)) {
        return "no first frame: canvas pixel (100, " + std::to_string(cy) + ") is " +
               ColorName(rig().Pixel(g.x + 100, g.y + cy)) + ", not " + ColorName(color);
      }
    }
    return "";
  }

  // Starts a frame-window program and waits for its window, titled `title`, which the helpers
  // below then work on; empty on success, else what went wrong.
  std::string Open(const std::string& exe, const std::vector<std::string>& args, const std::string& title,
                   Millis window_timeout = Session::kDefaultTimeout) {
    title_ = title;
    // A start that Wine itself failed, none of the program run, is tried again, three tries at
    // most, as the launcher tries a program again.
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
      program_ = &rig().Run(exe, args);
      try {
        window_ = rig().WaitForWindow(title, window_timeout);
        return "";
      } catch (const rig::Error& e) {
        if (attempt < kTries && program_->NeverStarted()) continue;
        return std::string("no window: ") + e.what();
      }
    }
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
  // The canvas pixel has the colour within the timeout; else the colour it had last.
  ::testing::AssertionResult WaitCanvasPixel(int cx, int cy, Color color, Millis timeout = Session::kDefaultTimeout) {
    Color last = 0;
    if (WaitUntil([&] { return (last = CanvasPixel(cx, cy)) == color; }, timeout)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "canvas pixel (" << cx << ", " << cy << ") is " << ColorName(last)
                                         << ", not " << ColorName(color) << " after " << timeout.count() << " ms";
  }
  // Moves the pointer to a canvas point.
  void PointAt(int cx, int cy) {
    const Point p = At(cx, cy);
    rig().MoveTo(p.x, p.y);
  }
  // Moves the pointer to a canvas point, then leaves the program a hand's pause.
  void MoveOnCanvas(int cx, int cy) {
    PointAt(cx, cy);
    Pause();
  }
  // Moves the pointer to a canvas point and nudges it by a pixel now and then until the canvas
  // pixel has the colour: a move that lands while the tracking thread is busy is dropped, the
  // next nudge is not. On failure, the colour the pixel had last.
  ::testing::AssertionResult HoverUntil(int cx, int cy, int px, int py, Color color, Millis timeout = 10s) {
    int nudge = 0;
    Color last = 0;
    if (WaitUntil([&] {
          PointAt(cx + (nudge++ / 5) % 2, cy);
          return (last = CanvasPixel(px, py)) == color;
        }, timeout, 40ms)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "with the pointer at canvas (" << cx << ", " << cy << "), canvas pixel ("
                                         << px << ", " << py << ") is " << ColorName(last) << ", not "
                                         << ColorName(color) << " after " << timeout.count() << " ms";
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
      if (n.top_level && n.text == title_) return n;
    }
    return std::nullopt;
  }
  // The window has the size within the timeout; else the rectangle it had last.
  ::testing::AssertionResult WaitForSize(int width, int height, Millis timeout = 5s) {
    Rect last;
    if (WaitUntil([&] {
          last = Window();
          return last.width == width && last.height == height;
        }, timeout)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the window is " << RectName(last) << ", not " << width << " x "
                                         << height << " after " << timeout.count() << " ms";
  }
  // Maximized on the rig's screen: the canvas takes the screen's width, the window one pixel
  // more. On failure, the rectangle the window had last.
  ::testing::AssertionResult WaitForMaximized(Millis timeout = 5s) {
    Rect last;
    if (WaitUntil([&] { return (last = Window()).width == kScreen.width + 1; }, timeout)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the window is " << RectName(last) << ", not " << kScreen.width + 1
                                         << " wide (maximized) after " << timeout.count() << " ms";
  }
  // A drag: a press at a canvas point, a glide by (dx, dy) with the button held, the release.
  // Succeeds when the window followed the pointer exactly and kept its size; else where it went.
  ::testing::AssertionResult DragFrom(int cx, int cy, int dx, int dy) {
    const Rect before = Window();
    MoveOnCanvas(cx, cy);
    rig().Press();
    rig().Glide(before.x + cx + dx, before.y + cy + dy, 12);
    Up();
    if (!WaitUntil([&] { return Window().x != before.x; }, 5s)) {
      return ::testing::AssertionFailure() << "the window stayed at " << RectName(Window()) << " after the drag";
    }
    if (!rig().WaitForStill(kScreen, 200ms)) {
      return ::testing::AssertionFailure() << "the screen kept changing after the drag";
    }
    const Rect after = Window();
    if (after.x - before.x != dx || after.y - before.y != dy || after.width != before.width ||
        after.height != before.height) {
      return ::testing::AssertionFailure() << "the window went from " << RectName(before) << " to "
                                           << RectName(after) << " in a drag by " << dx << ", " << dy;
    }
    return ::testing::AssertionSuccess();
  }
  // The maximize button of the 200 x 200 window, then the restore button at the maximized
  // window's right end, each hovered first; succeeds once the window is back at 201 x 201.
  ::testing::AssertionResult MaximizeAndRestoreByTheButton() {
    if (!HoverUntil(kMaximize.centre_x, 15, kMaximize.glyph_x, kMaximize.glyph_y, kHoverGlyph)) {
      return ::testing::AssertionFailure() << "no maximize hover";
    }
    const Point max = At(kMaximize.centre_x, 15);
    Tap(max.x, max.y);
    if (::testing::AssertionResult maximized = WaitForMaximized(); !maximized) return maximized;
    const int restore_x = kScreen.width - 52 + 12;
    if (!HoverUntil(restore_x, 15, kScreen.width - 52 + 8, 2 + 20, kHoverGlyph)) {
      return ::testing::AssertionFailure() << "no restore hover";
    }
    Tap(restore_x, 15);
    return WaitForSize(201, 201);
  }
  // A double click on the bar, left of its buttons: the window maximizes.
  ::testing::AssertionResult DoubleClickBar() {
    const Point bar = At(60, 12);
    rig().DoubleClick(bar.x, bar.y);
    return WaitForMaximized();
  }
  // A hand's pause between two gestures. The tracking thread drops whatever arrives while it is
  // still busy with the previous message, by design; where the screen shows no sign of that
  // message's end, the script leaves it this long (a fixture may set its own length).
  void Pause() { std::this_thread::sleep_for(hand_pause_); }
  void SetHandPause(Millis pause) { hand_pause_ = pause; }

  // Paints over a canvas area from the X side, which Windows is not told of, and checks what a
  // user would see of it. The frame loop keeps drawing every 10 ms, but a flush sends only what
  // differs from the frame before, so the paint stays while the loop draws the same picture;
  // a repaint the system asks for (another program's RedrawWindow, as an uncovered window gets)
  // must then show the last flushed frame, which `shows_the_frame` recognises. Empty when all of
  // that held, else what did not.
  std::string ScribbleThenRepaint(const Rect& area, const std::function<bool()>& shows_the_frame) {
    const Color scribble = Rgb(0, 255, 0);
    rig().Scribble(window(), area, scribble);
    std::this_thread::sleep_for(200ms);  // twenty passes of the loop
    const Color kept = CanvasPixel(area.x + area.width / 2, area.y + area.height / 2);
    if (kept != scribble) return "the unchanged frame was sent again: " + ColorName(kept) + " over the scribble";
    const std::optional<int> poked = Poke("Tarnwick", {"redraw", "50"});
    if (poked != std::optional<int>(0)) return "win_poke's redraw failed";
    if (!WaitUntil(shows_the_frame, 5s)) return "the repaint did not show the last frame";
    return "";
  }

  // The window's answers to the system's hit test (WM_NCHITTEST sent from another process, as the
  // system asks) at each canvas point, in order; empty when the helper failed.
  std::vector<long> HitTests(const std::vector<Point>& canvas_points) {
    static int reads = 0;
    const std::string listing = rig().prefix() + "/drive_c/hittest-" + std::to_string(reads++) + ".txt";
    std::vector<std::string> command = {"hittest", WindowsPath(listing)};
    for (const Point& p : canvas_points) {
      command.push_back(std::to_string(p.x));
      command.push_back(std::to_string(p.y));
    }
    if (Poke(title_, command) != std::optional<int>(0)) return {};
    std::vector<long> answers;
    std::ifstream in(listing);
    long x = 0, y = 0, answer = 0;
    while (in >> x >> y >> answer) answers.push_back(answer);
    return answers;
  }

  // The program of the last Launch, which is null before the first.
  Program* launched() { return program_; }
  Program& program() { return *program_; }

  // The program ends with exit code 0 within ten seconds of `after` (an answer, a click, a close
  // request), the moment the failure message names.
  void ExpectEndsWithZero(const std::string& after) {
    const std::optional<int> code = program().WaitForExit(std::chrono::seconds(10));
    ASSERT_TRUE(code.has_value()) << "still running after " << after;
    EXPECT_EQ(*code, 0) << "after " << after;
  }
  XWindow window() const { return window_; }

 private:
  Program* program_ = nullptr;
  XWindow window_ = 0;
  std::string title_ = "Tarnwick";
  Millis hand_pause_ = 200ms;
};

}  // namespace tarnwick_e2e
