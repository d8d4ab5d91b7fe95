// End-to-end tests of tarnwick.exe under Wine against other programs and the system: another
// process repaints its window in a loop, posts or sends it the messages that end a window's
// message loop, or changes its show state behind the program's back. Whatever it gets, the
// program keeps working or ends with exit code 0; it never freezes or lives on without its window.
#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

class TarnwickOutside : public TarnwickTest {
 protected:
  // The program still answers the mouse and a close request afterwards.
  void ExpectStillWorking() {
    EXPECT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph))
        << "no hover face: the program stopped answering the mouse";
    EXPECT_TRUE(HoverUntil(60, 120, kClose.glyph_x, kClose.glyph_y, kNormalGlyph)) << "no normal face";
    rig().RequestClose(window());
    ExpectEndsWithZero("a close request");
  }
};

// Messages by number, as another program would post or send them.
constexpr const char* kWmDestroy = "0x0002";
constexpr const char* kWmQuit = "0x0012";
constexpr const char* kKitPrivateClose = "0x8001";  // WM_APP + 1
constexpr const char* kKitWindowCall = "0x8002";     // WM_APP + 2

class RepaintFromOutside : public TarnwickOutside, public ::testing::WithParamInterface<const char*> {};

// "redraw": RedrawWindow(RDW_INVALIDATE | RDW_UPDATENOW) in a loop; "paint": WM_PAINT sent while
// a second thread invalidates the window. Both make the window thread paint again and again,
// also from inside its own painting.
TEST_P(RepaintFromOutside, NeverFreezesTheProgram) {
  Start();
  ShowFaces();
  EXPECT_EQ(Poke("Tarnwick", {GetParam(), "3000"}), std::optional<int>(0)) << "the window stopped answering";
  ExpectStillWorking();
}

INSTANTIATE_TEST_SUITE_P(Loops, RepaintFromOutside, ::testing::Values("redraw", "paint"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(TarnwickOutside, AQuitMessagePostedToTheWindowEndsTheProgramWithCodeZero) {
  Start();
  ShowFaces();
  EXPECT_EQ(Poke("Tarnwick", {"post", kWmQuit, "0", "0"}), std::optional<int>(0));
  ExpectEndsWithZero("a quit posted to the window");
  EXPECT_TRUE(rig().FindWindows(kBoxCaption).empty()) << "it asked before ending";
}

struct StrayMessage {
  const char* name;
  const char* how;  // "post" or "send"
  const char* message;
};

void PrintTo(const StrayMessage& m, std::ostream* os) { *os << m.how << " " << m.message; }

class StrayMessageFromOutside : public TarnwickOutside, public ::testing::WithParamInterface<StrayMessage> {};

// A WM_DESTROY that no DestroyWindow sent, and the kit's own close request and window calls made by
// someone other than the kit, leave the window as it was, with no box.
TEST_P(StrayMessageFromOutside, LeavesTheWindowWorking) {
  Start();
  ShowFaces();
  const StrayMessage m = GetParam();
  EXPECT_EQ(Poke("Tarnwick", {m.how, m.message, "0", "0"}), std::optional<int>(0));
  // The message has been handled once a later one has: a hover face needs the mouse message
  // that the window thread takes after it.
  ExpectStillWorking();
  EXPECT_TRUE(rig().FindWindows(kBoxCaption).empty()) << "a box opened";
}

INSTANTIATE_TEST_SUITE_P(Messages, StrayMessageFromOutside,
                         ::testing::Values(StrayMessage{"SentDestroy", "send", kWmDestroy},
                                           StrayMessage{"PostedDestroy", "post", kWmDestroy},
                                           StrayMessage{"PostedKitClose", "post", kKitPrivateClose},
                                           StrayMessage{"SentKitClose", "send", kKitPrivateClose},
                                           StrayMessage{"PostedWindowCall", "post", kKitWindowCall},
                                           StrayMessage{"SentWindowCall", "send", kKitWindowCall}),
                         [](const ::testing::TestParamInfo<StrayMessage>& info) { return info.param.name; });

// The requests a screen reader's system libraries make (WM_GETOBJECT for the client's accessible
// object, OBJID_CLIENT, and for the UI Automation provider, UiaRootObjectId), sent or posted by a
// program that is none, with any flags: each is answered or dropped, and the window goes on as
// before, with no box.
TEST_F(TarnwickOutside, AccessibilityRequestsFromAProgramThatIsNoClientLeaveTheWindowWorking) {
  Start();
  ShowFaces();
  constexpr const char* kWmGetObject = "0x003D";
  for (const char* how : {"send", "post"}) {
    for (const char* object : {"-4", "-25"}) {
      for (const char* flags : {"0", "0xFFFFFFFF"}) {
        EXPECT_EQ(Poke("Tarnwick", {how, kWmGetObject, flags, object}), std::optional<int>(0))
            << how << " " << object << " " << flags;
      }
    }
  }
  ExpectStillWorking();
  EXPECT_TRUE(rig().FindWindows(kBoxCaption).empty()) << "a box opened";
}

// A WM_DPICHANGED that another program posts or sends, with any DPI in its wParam and any address
// in its lParam (sent across processes, an lParam is not copied: it points into the receiver), is
// no DPI change the system made: the window keeps its place, its size and its 96-DPI bar.
struct ForgedDpi {
  const char* name;
  const char* how;
  const char* wparam;
  const char* lparam;
};

void PrintTo(const ForgedDpi& f, std::ostream* os) { *os << f.how << " " << f.wparam << " " << f.lparam; }

class ForgedDpiFromOutside : public TarnwickOutside, public ::testing::WithParamInterface<ForgedDpi> {};

TEST_P(ForgedDpiFromOutside, ChangesNothing) {
  Start();
  ShowFaces();
  const Rect before = Window();
  const ForgedDpi f = GetParam();
  EXPECT_EQ(Poke("Tarnwick", {f.how, "0x02E0", f.wparam, f.lparam}), std::optional<int>(0));
  // Handled once a later message has been: the hover face needs the move the window thread takes
  // after it.
  EXPECT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph))
      << "the close button no longer answers where it is at 96 DPI";
  EXPECT_TRUE(HoverUntil(60, 120, kClose.glyph_x, kClose.glyph_y, kNormalGlyph));
  EXPECT_EQ(Window().x, before.x);
  EXPECT_EQ(Window().y, before.y);
  EXPECT_EQ(Window().width, before.width);
  EXPECT_EQ(Window().height, before.height);
  EXPECT_EQ(CanvasPixel(100, 30), kBlack) << "the bar's bottom edge at 96 DPI";
  EXPECT_EQ(CanvasPixel(100, 29), kWhite) << "the bar at 96 DPI";
  ExpectStillWorking();
}

INSTANTIATE_TEST_SUITE_P(Messages, ForgedDpiFromOutside,
                         ::testing::Values(ForgedDpi{"PostedNoDpi", "post", "0", "0"},
                                           ForgedDpi{"PostedAllOnes", "post", "0xFFFFFFFF", "0"},
                                           ForgedDpi{"Posted144", "post", "0x00900090", "0x00400000"},
                                           ForgedDpi{"Sent144WithAFarAddress", "send", "0x00900090", "0x7FF00000"},
                                           ForgedDpi{"Sent144WithTheProgramsImage", "send", "0x00900090",
                                                     "0x00401000"},
                                           ForgedDpi{"SentNoDpiNoAddress", "send", "0", "0"}),
                         [](const ::testing::TestParamInfo<ForgedDpi>& info) { return info.param.name; });

// Another program sizes the window to nothing, less, or nothing one way: the window keeps the
// frame's least size (the corner resize's 20 x 50 and the native window's extra pixel), so the
// mouse still reaches it, and the frame follows it there.
struct TinySize {
  const char* name;
  const char* width;
  const char* height;
  int outer_width, outer_height;  // what the window keeps
};

void PrintTo(const TinySize& s, std::ostream* os) { *os << s.width << " x " << s.height; }

class SizedFromOutside : public TarnwickOutside, public ::testing::WithParamInterface<TinySize> {};

TEST_P(SizedFromOutside, KeepsTheFramesLeastSizeAndTheFrameFollows) {
  Start();
  ShowFaces();
  const TinySize s = GetParam();
  EXPECT_EQ(Poke("Tarnwick", {"size", s.width, s.height}), std::optional<int>(0));
  EXPECT_TRUE(WaitForSize(s.outer_width, s.outer_height));
  // The close button hangs from the new right end: its normal face's cross there once a move over
  // the client area has reached the tracking thread.
  const int close_glyph_x = s.outer_width - 1 - 14;
  EXPECT_TRUE(HoverUntil(5, 40, close_glyph_x, 15, kNormalGlyph)) << "the frame did not follow";
  EXPECT_EQ(Poke("Tarnwick", {"size", "201", "201"}), std::optional<int>(0));
  EXPECT_TRUE(WaitForSize(201, 201));
  ExpectStillWorking();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizedFromOutside,
                         ::testing::Values(TinySize{"Nothing", "0", "0", 21, 51},
                                           TinySize{"Negative", "-5", "-5", 21, 51},
                                           TinySize{"NoWidth", "0", "300", 21, 300},
                                           TinySize{"NoHeight", "300", "0", 300, 51}),
                         [](const ::testing::TestParamInfo<TinySize>& info) { return info.param.name; });

// Another program changes the system's colours (SetSysColors, which tells every window): without
// high contrast, which Wine cannot switch on, the demo's picture stays as it was, pixel for pixel,
// and the program answers as before.
TEST_F(TarnwickOutside, TheSystemsNewColoursChangeNoPixelWithoutHighContrast) {
  Start();
  ShowFaces();
  const Rect g = rig().Geometry(window());
  const Capture before = rig().Grab(g);
  for (const char* index : {"2", "3", "9", "19"}) {  // the captions and their texts
    EXPECT_EQ(Poke("Tarnwick", {"syscolor", index, "0x0000FF"}), std::optional<int>(0)) << index;
  }
  EXPECT_TRUE(rig().WaitForStill(g));
  const Capture after = rig().Grab(g);
  int differ = 0;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) differ += before.AtLocal(x, y) != after.AtLocal(x, y);
  }
  EXPECT_EQ(differ, 0);
  ExpectStillWorking();
}

}  // namespace
