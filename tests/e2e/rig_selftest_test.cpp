// Tests of the e2e rig itself, against a plain GDI program of known pixels and echoes.
// Exact pixel reads, pointer and key input, message boxes, the close request, cursors, teardown.
#include <dirent.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "rig_gtest.h"
#include "rig_selftest_layout.h"

namespace {

using namespace rig;
using namespace rig_selftest;

class RigSelftest : public RigTest {
 protected:
  // Starts the program and waits until its window shows its client area.
  void Start() {
    program_ = &rig().Run(E2eProgram("rig_selftest.exe"));
    window_ = rig().WaitForWindow(kTitle);
    ASSERT_TRUE(rig().WaitForPixel(kLeft, kTop, kOriginPixel, 5s))
        << "the client area was never painted: its first pixel is " << ColorName(rig().Pixel(kLeft, kTop));
  }
  // Screen point of a client point.
  static Point Screen(int x, int y) { return {kLeft + x, kTop + y}; }
  Color CellColor(int cell_y) { return rig().Pixel(kLeft + kCellX + kCellSize / 2, kTop + cell_y + kCellSize / 2); }
  // The echo cell shows the colour within 5 s; else the colour it showed last.
  ::testing::AssertionResult WaitForCell(int cell_y, Color color) {
    Color last = 0;
    if (WaitUntil([&] { return (last = CellColor(cell_y)) == color; }, 5s)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the cell at client y " << cell_y << " is " << ColorName(last) << ", not "
                                         << ColorName(color);
  }
  static Color Counts(unsigned downs, unsigned ups, unsigned double_clicks) {
    return downs | ups << 8 | double_clicks << 16;
  }

  Program* program_ = nullptr;
  XWindow window_ = 0;
};

TEST_F(RigSelftest, ReadsTheWindowsGeometryAndExactPixels) {
  Start();
  const Rect g = rig().Geometry(window_);
  EXPECT_EQ(g.x, kLeft);
  EXPECT_EQ(g.y, kTop);
  EXPECT_EQ(g.width, kWidth);
  EXPECT_EQ(g.height, kHeight);
  EXPECT_EQ(rig().Title(window_), kTitle);

  const Capture c = rig().Grab(Rect{kLeft - 1, kTop - 1, kWidth + 2, kHeight + 2});
  const int mx = kWidth / 2, my = kHeight / 2;
  EXPECT_TRUE(PixelIs(c, kLeft, kTop, kOriginPixel));
  EXPECT_TRUE(PixelIs(c, kLeft + kWidth - 1, kTop + kHeight - 1, kLastPixel));
  EXPECT_TRUE(AreaIs(c, Rect{kLeft + 1, kTop, mx - 1, 1}, kTopLeft));
  EXPECT_TRUE(AreaIs(c, Rect{kLeft, kTop + 1, mx, my - 1}, kTopLeft));
  EXPECT_TRUE(AreaIs(c, Rect{kLeft + mx, kTop, kCellX - mx, my}, kTopRight));
  EXPECT_TRUE(AreaIs(c, Rect{kLeft, kTop + my, mx, my}, kBottomLeft));
  EXPECT_TRUE(AreaIs(c, Rect{kLeft + mx, kTop + my, kWidth - mx, my - 1}, kBottomRight));
  EXPECT_TRUE(AreaIs(c, Rect{kLeft + mx, kTop + kHeight - 1, kWidth - mx - 1, 1}, kBottomRight));
  // Just outside the window is the desktop, not the window's colours.
  EXPECT_NE(c.At(kLeft - 1, kTop + 10), kTopLeft);
  EXPECT_NE(c.At(kLeft + 10, kTop - 1), kTopLeft);
  EXPECT_NE(c.At(kLeft + kWidth, kTop + kHeight - 10), kBottomRight);
  EXPECT_NE(c.At(kLeft + kWidth - 10, kTop + kHeight), kBottomRight);

  // A screenshot written by the rig reads back the same in another tool.
  const std::string shot = FailureDir() + "/rig_selftest_screenshot.png";
  rig().SaveScreenshot(shot);
  const std::string command = "convert '" + shot + "' -crop 1x1+" + std::to_string(kLeft + kWidth - 1) + "+" +
                              std::to_string(kTop + kHeight - 1) + " -depth 8 txt:- 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    pclose(pipe);
  }
  EXPECT_NE(out.find("#FF00FF"), std::string::npos) << out;
  std::remove(shot.c_str());
}

TEST_F(RigSelftest, PointerAndKeysArriveAtTheExactPointAndAsSent) {
  Start();
  const Point a = Screen(30, 20);
  rig().Click(a.x, a.y);
  EXPECT_TRUE(rig().WaitForPixel(a.x, a.y, kClickEcho, 5s))
      << "no press echoed at client (30, 20): " << ColorName(rig().Pixel(a.x, a.y));
  EXPECT_TRUE(WaitForCell(kLastMouseCellY, kLastUp));
  EXPECT_TRUE(WaitForCell(kCountCellY, Counts(1, 1, 0)));
  EXPECT_NE(rig().Pixel(a.x + 1, a.y), kClickEcho) << "the echo is one pixel: the press came once, exactly there";
  EXPECT_NE(rig().Pixel(a.x, a.y + 1), kClickEcho);

  // A second click straight after, at another point: the rig's spacing keeps it a click of its
  // own, not the second half of a double click.
  const Point b = Screen(61, 43);
  rig().Click(b.x, b.y);
  EXPECT_TRUE(rig().WaitForPixel(b.x, b.y, kClickEcho, 5s))
      << "no press echoed at client (61, 43): " << ColorName(rig().Pixel(b.x, b.y));
  EXPECT_TRUE(WaitForCell(kCountCellY, Counts(2, 2, 0)));

  // A double click pairs: press, release, double click, release.
  rig().DoubleClick(b.x, b.y);
  EXPECT_TRUE(WaitForCell(kCountCellY, Counts(3, 4, 1)));
  EXPECT_EQ(CellColor(kLastMouseCellY), kLastUp);

  rig().Key("Return");
  EXPECT_TRUE(WaitForCell(kKeyCellY, kKeyReturn));
  rig().Key("Escape");
  EXPECT_TRUE(WaitForCell(kKeyCellY, kKeyEscape));
  EXPECT_TRUE(program_->Running());
}

TEST_F(RigSelftest, FindsReadsAndAnswersMessageBoxes) {
  Start();
  const std::string ok = "\xe7\xa1\xae\xe5\xae\x9a", cancel = "\xe5\x8f\x96\xe6\xb6\x88";  // 确定, 取消
  const Point p = Screen(60, 40);
  rig().Click(p.x, p.y, 3);
  XWindow box = rig().WaitForMessageBox(kBoxCaptionUtf8);
  const MessageBoxInfo info = rig().ReadMessageBox(kBoxCaptionUtf8);
  EXPECT_EQ(info.caption, kBoxCaptionUtf8);
  EXPECT_EQ(info.text, kBoxTextUtf8);
  ASSERT_EQ(info.buttons.size(), 2u);
  EXPECT_EQ(info.buttons[0].text, ok);
  EXPECT_EQ(info.buttons[1].text, cancel);
  // Windows' screen coordinates and the X window agree, so its button rectangles can be clicked.
  const Rect g = rig().Geometry(box);
  EXPECT_EQ(RectName(info.rect), RectName(g));
  for (const auto& b : info.buttons) {
    EXPECT_TRUE(g.Contains(b.rect.x, b.rect.y) && g.Contains(b.rect.x + b.rect.width - 1, b.rect.y + b.rect.height - 1))
        << RectName(b.rect);
  }

  rig().ClickMessageBoxButton(kBoxCaptionUtf8, cancel);
  EXPECT_TRUE(WaitForCell(kAnswerCellY, kAnswerCancel));

  rig().Click(p.x, p.y, 3);
  box = rig().WaitForMessageBox(kBoxCaptionUtf8);
  rig().AnswerMessageBoxWithKey(box, "Return");
  EXPECT_TRUE(WaitForCell(kAnswerCellY, kAnswerOk));
}

TEST_F(RigSelftest, CloseRequestEndsTheProgramWithItsExitCode) {
  Start();
  rig().RequestClose(window_);
  EXPECT_TRUE(rig().WaitForGone(window_, 5s)) << "the window stayed after the close request";
  EXPECT_EQ(program_->WaitForExit(5s), std::optional<int>(kExitCode));
}

TEST_F(RigSelftest, ReadsTheCursorShape) {
  Start();
  // Wine sets the X cursor on the motion after the one that made the window choose it, so the
  // pointer wiggles by a pixel until the cursor is as wanted and has stayed so for a few motions
  // (the first reads may still show the cursor from before the pointer came).
  auto cursor_at = [&](Point at, const std::function<bool(const CursorImage&)>& wanted) {
    CursorImage cursor;
    unsigned long previous_serial = 0;
    int wiggle = 0, steady = 0;
    const bool ok = WaitUntil(
        [&] {
          rig().MoveTo(at.x + (wiggle++ & 1), at.y);
          cursor = rig().Cursor();
          steady = cursor.serial == previous_serial ? steady + 1 : 0;
          previous_serial = cursor.serial;
          return steady >= 3 && wanted(cursor);
        },
        5s, 50ms);
    return ok ? std::optional<CursorImage>(cursor) : std::nullopt;
  };
  const Point arrow_at = Screen(30, 20), sizing_at = Screen(30, 120);
  const auto arrow = cursor_at(arrow_at, [](const CursorImage& c) {
    return c.width > 0 && c.argb.size() == static_cast<size_t>(c.width) * c.height;
  });
  ASSERT_TRUE(arrow) << "no cursor image over the top-left quadrant";
  const auto sizing = cursor_at(sizing_at, [&](const CursorImage& c) { return !c.SameImage(*arrow); });
  ASSERT_TRUE(sizing) << "the cursor did not change over the bottom-left quadrant";
  EXPECT_NE(sizing->serial, arrow->serial);
  EXPECT_GT(sizing->width, 0);
  EXPECT_TRUE(cursor_at(arrow_at, [&](const CursorImage& c) { return c.SameImage(*arrow); }))
      << "the arrow did not come back over the top-left quadrant";
}

// Processes whose environment names this prefix: the program, wineserver, explorer and the rest.
int ProcessesOfPrefix(const std::string& prefix) {
  const std::string needle = "WINEPREFIX=" + prefix;
  int count = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  while (dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream in(std::string("/proc/") + entry->d_name + "/environ", std::ios::binary);
    const std::string env((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    while ((at = env.find(needle, at)) != std::string::npos) {
      const size_t end = at + needle.size();
      if ((at == 0 || env[at - 1] == '\0') && (end == env.size() || env[end] == '\0')) {
        ++count;
        break;
      }
      at = end;
    }
  }
  closedir(proc);
  return count;
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

TEST(RigSession, TeardownEndsEverythingItStarted) {
  std::string prefix, lock, socket;
  {
    Session session;
    prefix = session.prefix();
    lock = "/tmp/.X" + std::to_string(session.display_number()) + "-lock";
    socket = "/tmp/.X11-unix/X" + std::to_string(session.display_number());
    EXPECT_TRUE(FileExists(lock));
    session.Run(E2eProgram("rig_selftest.exe"));
    session.WaitForWindow(kTitle);
    EXPECT_GE(ProcessesOfPrefix(prefix), 2) << "the program and its wineserver at least";
    // Left running on purpose: the session's end must stop it.
  }
  EXPECT_EQ(ProcessesOfPrefix(prefix), 0) << "a process of the session's prefix survived it";
  EXPECT_FALSE(FileExists(lock)) << lock;
  EXPECT_FALSE(FileExists(socket)) << socket;
  EXPECT_FALSE(FileExists(prefix + "/system.reg")) << "the prefix copy was left behind";
}

}  // namespace
