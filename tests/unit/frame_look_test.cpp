// Tests of the caption's look on the simulated host: the colours it is drawn in as the window is
// activated and deactivated (with inactive_look and without), in the dark app theme for a program
// that follows it, and under the system's high contrast, whatever the record's colours; every pixel
// as before with none of them.
#include "platform/kit/kit_host.h"
#include "tests/unit/frame_test_support.h"

namespace {

class CaptionLook : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
    w.bar_color = 0xE0FFFF;  // the program's own: light yellow
    w.title_color = 0x204060;
    w.border_color = 0x102030;
    RenderButtonFaces(&w);
  }
  // Opens the window and puts the faces.
  void OpenShowingFaces() {
    Open(&w);
    Send(WM_MOUSEMOVE, 60, 100);
  }
  // The look as the screen shows it: the bar away from the title and buttons, the title's ink,
  // the close button's normal glyph, the border.
  struct Look {
    uint32_t bar;
    bool title_ink;  // some pixel of the bar in the title colour asked for
    uint32_t glyph;
    uint32_t border;
  };
  Look Shown(uint32_t title_color) {
    std::lock_guard<std::mutex> hold(FrameLock());
    const sim::Picture p = sim::Presented();
    return Look{p.At(40, 15), !BoundsOf(p, title_color, 60, 3, 140, 28).empty(), p.At(w.close_button.rect.left + 12, 15),
                p.At(0, 100)};
  }
  void Settle() { ASSERT_TRUE(WaitForIdleReader()); }
};

TEST_F(CaptionLook, WithoutInactiveLookTheCaptionIsTheSameActiveAndInactive) {
  OpenShowingFaces();
  const Look active = Shown(w.title_color);
  EXPECT_EQ(active.bar, 0xE0FFFFu);
  EXPECT_TRUE(active.title_ink);
  EXPECT_EQ(active.glyph, kNormal);
  EXPECT_EQ(active.border, 0x102030u);
  const int presents = static_cast<int>(sim::PresentCount());
  sim::Activate(false);
  Settle();
  const Look inactive = Shown(w.title_color);
  EXPECT_EQ(inactive.bar, active.bar);
  EXPECT_TRUE(inactive.title_ink);
  EXPECT_EQ(inactive.glyph, active.glyph);
  EXPECT_EQ(static_cast<int>(sim::PresentCount()), presents) << "a deactivation drew an unchanged caption again";
}

TEST_F(CaptionLook, WithInactiveLookTheTitleAndGlyphsDimAtOnceAndComeBack) {
  w.inactive_look = 1;
  OpenShowingFaces();
  sim::Activate(false);
  Settle();
  Look look = Shown(w.inactive_title_color);
  EXPECT_EQ(look.bar, 0xE0FFFFu) << "the bar keeps its colour";
  EXPECT_TRUE(look.title_ink) << "no title in the inactive colour";
  EXPECT_EQ(look.glyph, 0xDCDCDCu) << "the normal glyph in the inactive colour";
  EXPECT_EQ(look.border, 0x102030u);
  sim::Activate(true);
  Settle();
  look = Shown(w.title_color);
  EXPECT_TRUE(look.title_ink);
  EXPECT_EQ(look.glyph, kNormal);
  // A deactivation another program only says (a WM_ACTIVATE of its own) dims nothing: the frame asks
  // the system which window is active.
  sim::Activate(true);
  Settle();
  KitEvent forged{};
  forged.kind = KIT_EVENT_ACTIVATION;
  forged.active = 0;
  kit::QueueEvent(forged);
  Settle();
  EXPECT_EQ(Shown(w.title_color).glyph, kNormal) << "a forged deactivation dimmed the caption";
  // The hover face keeps its colour while inactive.
  sim::Activate(false);
  Settle();
  Send(WM_MOUSEMOVE, 186, 15);
  EXPECT_EQ(FacesShown(w).close, kHover);
}

// Under high contrast the caption takes the system's colours, active and inactive, whatever the
// record's; it follows the system's colours as they change, and its end gives the record's back.
TEST_F(CaptionLook, UnderHighContrastTheCaptionTakesTheSystemsColours) {
  sim::SetHighContrast(true);
  sim::SetSysColor(COLOR_ACTIVECAPTION, 0x800000);
  sim::SetSysColor(COLOR_CAPTIONTEXT, 0xFFFFFF);
  sim::SetSysColor(COLOR_INACTIVECAPTION, 0x808080);
  sim::SetSysColor(COLOR_INACTIVECAPTIONTEXT, 0xC0C0C0);
  sim::SetSysColor(COLOR_WINDOWFRAME, 0x00FFFF);
  OpenShowingFaces();
  Look look = Shown(0xFFFFFF);
  EXPECT_EQ(look.bar, 0x800000u);
  EXPECT_TRUE(look.title_ink);
  EXPECT_EQ(look.glyph, 0xFFFFFFu);
  EXPECT_EQ(look.border, 0x00FFFFu);
  sim::Activate(false);  // no inactive_look asked for: high contrast's inactive caption still shows
  Settle();
  look = Shown(0xC0C0C0);
  EXPECT_EQ(look.bar, 0x808080u);
  EXPECT_TRUE(look.title_ink);
  EXPECT_EQ(look.glyph, 0xC0C0C0u);
  sim::SetSysColor(COLOR_INACTIVECAPTION, 0x008000);
  sim::ChangeSystemColors();
  Settle();
  EXPECT_EQ(Shown(0xC0C0C0).bar, 0x008000u) << "the new system colour";
  sim::SetHighContrast(false);
  sim::ChangeSystemColors();
  Settle();
  look = Shown(w.title_color);
  EXPECT_EQ(look.bar, 0xE0FFFFu) << "the record's colours back";
  EXPECT_TRUE(look.title_ink);
  EXPECT_EQ(look.glyph, kNormal);
  EXPECT_EQ(look.border, 0x102030u);
}

// A change of the system's colours without high contrast changes no pixel.
TEST_F(CaptionLook, WithoutHighContrastTheSystemsColoursChangeNothing) {
  OpenShowingFaces();
  const Look before = Shown(w.title_color);
  sim::SetSysColor(COLOR_ACTIVECAPTION, 0x0000FF);
  sim::ChangeSystemColors();
  Settle();
  const Look after = Shown(w.title_color);
  EXPECT_EQ(after.bar, before.bar);
  EXPECT_EQ(after.glyph, before.glyph);
  EXPECT_EQ(after.border, before.border);
  EXPECT_TRUE(after.title_ink);
}

// The dark app theme, for a program that follows it: the dark caption as the window opens and as
// the theme changes, dimmed while inactive with inactive_look; high contrast still comes first; a
// program that does not follow it keeps its colours.
TEST_F(CaptionLook, AProgramThatFollowsTheAppThemeTakesTheDarkCaption) {
  sim::SetAppsUseLightTheme(0);
  w.follow_app_theme = 1;
  w.inactive_look = 1;
  OpenShowingFaces();
  Look look = Shown(0xFFFFFF);
  EXPECT_EQ(look.bar, 0x202020u);
  EXPECT_TRUE(look.title_ink) << "no white title";
  EXPECT_EQ(look.glyph, 0xD0D0D0u);
  sim::Activate(false);
  Settle();
  look = Shown(0x8C8C8C);
  EXPECT_TRUE(look.title_ink) << "no dimmed title";
  EXPECT_EQ(look.glyph, 0x6E6E6Eu);
  sim::Activate(true);
  sim::SetAppsUseLightTheme(1);
  sim::ChangeSystemColors();
  Settle();
  look = Shown(w.title_color);
  EXPECT_EQ(look.bar, 0xE0FFFFu) << "the light theme: the record's colours";
  EXPECT_TRUE(look.title_ink);
  sim::SetAppsUseLightTheme(0);
  sim::SetHighContrast(true);
  sim::ChangeSystemColors();
  Settle();
  EXPECT_EQ(Shown(0).bar, static_cast<uint32_t>(GetSysColor(COLOR_ACTIVECAPTION))) << "high contrast first";
}

TEST_F(CaptionLook, AProgramThatDoesNotFollowTheAppThemeKeepsItsColoursInTheDarkTheme) {
  sim::SetAppsUseLightTheme(0);
  OpenShowingFaces();
  const Look look = Shown(w.title_color);
  EXPECT_EQ(look.bar, 0xE0FFFFu);
  EXPECT_TRUE(look.title_ink);
  EXPECT_EQ(look.glyph, kNormal);
}

}  // namespace
