// End-to-end test of tarnwick.exe under Wine while its close confirmation box is open: a repaint
// the system asks for shows the last frame, greetings and all, and the title-bar buttons give no
// hover or pressed feedback until the box is answered.
#include <string>
#include <thread>

#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

// Empty when the two captures of one area hold the same pixels; else the first pixels that
// differ, for the failure message.
std::string Differences(const Capture& now, const Capture& reference) {
  const Rect& a = reference.area();
  std::string out;
  int differ = 0;
  for (int y = a.y; y < a.y + a.height; ++y) {
    for (int x = a.x; x < a.x + a.width; ++x) {
      if (now.At(x, y) == reference.At(x, y)) continue;
      if (++differ <= 4) {
        out += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + ColorName(now.At(x, y)) + " not " +
               ColorName(reference.At(x, y));
      }
    }
  }
  if (differ == 0) return "";
  return std::to_string(differ) + " pixels differ:" + out;
}

// Canvas areas of the 200 x 200 window: the client area inside its outline (both greetings,
// nothing of the bar or the border), and where the minimize and maximize buttons' faces lie.
constexpr Rect kInside = {1, 31, 199, 169};
constexpr Rect kMinFace = {122, 2, 24, 26};
constexpr Rect kMaxFace = {148, 2, 24, 26};

class TarnwickConfirm : public TarnwickTest {
 protected:
  Rect OnScreen(const Rect& canvas) {
    const Point p = At(canvas.x, canvas.y);
    return Rect{p.x, p.y, canvas.width, canvas.height};
  }
  // Paints over the client area from the X side and has the system repaint the window: the
  // repaint shows the last flushed frame with both greetings. Empty when it did, else what went
  // wrong.
  std::string DamageAndRepaint(const Capture& greetings) {
    return ScribbleThenRepaint(
        kInside, [&] { return Differences(rig().Grab(greetings.area()), greetings).empty(); });
  }
};

TEST_F(TarnwickConfirm, WhileTheBoxIsOpenARepaintShowsTheLastFrameAndTheButtonsGiveNoFeedback) {
  Start();
  ShowFaces();
  const Capture greetings = rig().Grab(OnScreen(kInside));
  const Capture normal_min = rig().Grab(OnScreen(kMinFace));
  const Capture normal_max = rig().Grab(OnScreen(kMaxFace));
  ASSERT_FALSE(InkOf(greetings, kBlack, greetings.area()).empty()) << "no greetings to compare with";
  const Point min_glyph = At(kMinimize.glyph_x, kMinimize.glyph_y);
  const Point max_glyph = At(kMaximize.glyph_x, kMaximize.glyph_y);
  ASSERT_EQ(normal_min.At(min_glyph.x, min_glyph.y), kNormalGlyph);
  ASSERT_EQ(normal_max.At(max_glyph.x, max_glyph.y), kNormalGlyph);

  const Point close = At(kClose.centre_x, 15);
  Tap(close.x, close.y);
  const MessageBoxInfo box = rig().ReadMessageBox(kBoxCaption);
  ASSERT_EQ(box.buttons.size(), 2u);
  // The checks below read the window: the box must not lie over it.
  const Rect g = Window();
  const bool apart = box.rect.x >= g.x + g.width || box.rect.x + box.rect.width <= g.x ||
                     box.rect.y >= g.y + g.height || box.rect.y + box.rect.height <= g.y;
  ASSERT_TRUE(apart) << "box " << RectName(box.rect) << ", window " << RectName(g);

  // The main thread keeps drawing while the tracking thread waits for the answer; what it sent
  // last is what a repaint shows.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(DamageAndRepaint(greetings), "") << "round " << round << ": "
                                               << Differences(rig().Grab(greetings.area()), greetings);
  }

  // Over the buttons and pressing them: the faces stay exactly the normal ones. Minimize comes
  // last: were these clicks kept for after the answer, the window would end up minimized.
  struct Button {
    const ButtonSpot& spot;
    const Capture& normal;
  };
  const Button buttons[] = {{kMaximize, normal_max}, {kMinimize, normal_min}};
  for (const Button& b : buttons) {
    MoveOnCanvas(b.spot.centre_x, 15);
    MoveOnCanvas(b.spot.centre_x + 1, 16);  // a second move, so that one lost move hides no face
    EXPECT_EQ(Differences(rig().Grab(b.normal.area()), b.normal), "") << b.spot.name << " while hovered";
    rig().Press();
    Pause();
    EXPECT_EQ(Differences(rig().Grab(b.normal.area()), b.normal), "") << b.spot.name << " while pressed";
    Up();
    EXPECT_EQ(Differences(rig().Grab(b.normal.area()), b.normal), "") << b.spot.name << " after the release";
  }
  EXPECT_EQ(DamageAndRepaint(greetings), "") << "after the presses";

  rig().ClickMessageBoxButton(kBoxCaption, box.buttons[1].text);  // Cancel
  // The clicks made while the box was open did nothing, not even once it was gone.
  Pause();
  EXPECT_TRUE(WaitForSize(201, 201));
  const std::optional<NativeWindow> n = Native();
  ASSERT_TRUE(n.has_value()) << "the window is not listed";
  EXPECT_EQ(n->style & 0x21000000u, 0u) << "neither WS_MINIMIZE nor WS_MAXIMIZE";
  EXPECT_TRUE(program().Running());

  // Answered: the same comparisons now see the hover faces.
  for (const Button& b : buttons) {
    EXPECT_TRUE(HoverUntil(b.spot.centre_x, 15, b.spot.glyph_x, b.spot.glyph_y, kHoverGlyph)) << b.spot.name;
    EXPECT_NE(Differences(rig().Grab(b.normal.area()), b.normal), "") << b.spot.name << " hovered after the answer";
  }
}

}  // namespace
