// The window's native manners under Wine, through real input: the window menu from a right-click
// on the bar and from Alt+Space, its commands, and the system's keyboard size that it starts; the
// buttons' tooltips; the way back from minimized; the bar as a screen reader reads it.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "process_memory.h"
#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

constexpr uint32_t kWsMinimize = 0x20000000u;

std::vector<NativeWindow> ShownTooltips(Session& rig) { return WindowsOfClass(rig, "tooltips_class32"); }

// The fixture of every case here: waits on the window's style as Windows sees it.
class Manners : public TarnwickTest {
 public:
  ::testing::AssertionResult WaitForStyleBit(uint32_t bit, bool set) {
    std::optional<NativeWindow> n;
    if (WaitUntil([&] {
          n = Native();
          return n && ((n->style & bit) != 0) == set;
        }, 10s)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << StyleName(n);
  }
};
using TarnwickManners = Manners;

class WindowMenu : public TarnwickManners {
 public:
  // Waits for one menu to be open; its rectangle, or an empty one.
  Rect WaitForMenu() {
    std::vector<NativeWindow> menus;
    if (!WaitUntil([&] { return (menus = OpenMenus(rig())).size() == 1; }, 10s)) return Rect{};
    return menus[0].rect;
  }
  bool WaitForNoMenu() {
    return WaitUntil([&] { return OpenMenus(rig()).empty(); }, 10s);
  }
  void RightClickBar(int cx, int cy) {
    const Point p = At(cx, cy);
    rig().Click(p.x, p.y, 3);
    Pause();
  }
};

TEST_F(WindowMenu, ARightClickOnTheBarOpensItAtThePointerAndEscapeClosesIt) {
  Start();
  ShowFaces();
  RightClickBar(60, 12);
  const Rect menu = WaitForMenu();
  ASSERT_GT(menu.width, 0) << "no menu opened";
  const Point p = At(60, 12);
  EXPECT_EQ(menu.x, p.x);
  EXPECT_EQ(menu.y, p.y);
  rig().SaveScreenshot(FailureDir() + "/menu.png");
  rig().Key("Escape");
  EXPECT_TRUE(WaitForNoMenu());
  // The window still answers the mouse.
  EXPECT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph));
  // A right-click on the client area opens none.
  RightClickBar(60, 120);
  EXPECT_FALSE(WaitUntil([&] { return !OpenMenus(rig()).empty(); }, 1s));
}

// F10, the other key into a native caption's menu, opens it where Alt+Space does; Alt pressed and
// released alone, which brings the system the same command, opens nothing.
TEST_F(WindowMenu, F10OpensItBelowTheBarsLeftEndAndAltAloneDoesNot) {
  Start();
  ShowFaces();
  Tap(At(60, 120).x, At(60, 120).y);  // the window takes the keyboard
  rig().Key("Alt_L");
  Pause();
  EXPECT_TRUE(OpenMenus(rig()).empty()) << "Alt alone opened a menu";
  rig().Key("F10");
  const Rect menu = WaitForMenu();
  ASSERT_GT(menu.width, 0) << "F10 opened no menu";
  const Point below = At(0, 30);
  EXPECT_EQ(menu.x, below.x);
  EXPECT_EQ(menu.y, below.y);
  rig().Key("Escape");
  EXPECT_TRUE(WaitForNoMenu());
  EXPECT_TRUE(program().Running());
}

TEST_F(WindowMenu, AltSpaceOpensItBelowTheBarsLeftEndAndItsItemsMinimizeMaximizeAndRestore) {
  Start();
  ShowFaces();
  Tap(At(60, 120).x, At(60, 120).y);  // the window takes the keyboard
  rig().KeyCombo({"Alt_L"}, "space");
  const Rect menu = WaitForMenu();
  ASSERT_GT(menu.width, 0) << "no menu opened";
  const Point below = At(0, 30);
  EXPECT_EQ(menu.x, below.x);
  EXPECT_EQ(menu.y, below.y);
  rig().Key("x");  // Ma&ximize
  EXPECT_TRUE(WaitForNoMenu());
  EXPECT_TRUE(WaitForMaximized());
  rig().KeyCombo({"Alt_L"}, "space");
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("r");  // &Restore
  EXPECT_TRUE(WaitForSize(201, 201));
  RightClickBar(60, 12);
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("n");  // Mi&nimize
  EXPECT_TRUE(WaitForStyleBit(kWsMinimize, true));
  EXPECT_TRUE(program().Running());
}

TEST_F(WindowMenu, CloseAsksAsTheCloseButtonDoes) {
  Start();
  ShowFaces();
  RightClickBar(60, 12);
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("c");  // &Close
  const XWindow box = rig().WaitForMessageBox(kBoxCaption);
  rig().AnswerMessageBoxWithKey(box, "Escape");
  EXPECT_TRUE(program().Running());
  RightClickBar(60, 12);
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("c");
  rig().AnswerMessageBoxWithKey(rig().WaitForMessageBox(kBoxCaption), "Return");
  ExpectEndsWithZero("Return on the menu's close box");
}

// Move runs the system's keyboard move: the window goes where the system's loop takes it (Wine
// starts the loop from a point of its own choosing for a window without a caption), its size kept.
// A quit posted while the menu is open ends the program as it does without the menu (the menu's
// loop would drop it): the menu goes and the exit code is 0.
TEST_F(WindowMenu, AQuitPostedWhileItIsOpenEndsTheProgramWithCodeZero) {
  Start();
  ShowFaces();
  RightClickBar(60, 12);
  ASSERT_GT(WaitForMenu().width, 0) << "no menu opened";
  EXPECT_EQ(Poke("Tarnwick", {"post", "0x0012", "0", "0"}), std::optional<int>(0));
  ExpectEndsWithZero("a quit posted while the menu was open");
  EXPECT_TRUE(OpenMenus(rig()).empty()) << "the menu stayed";
}

TEST_F(WindowMenu, MoveRunsTheKeyboardMove) {
  Start();
  ShowFaces();
  const Rect before = Window();
  RightClickBar(60, 12);
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("m");  // &Move
  ASSERT_TRUE(WaitForNoMenu());
  Pause();
  for (int step = 0; step < 3; ++step) {
    rig().Key("Right");
    Pause();
  }
  rig().Key("Down");
  Pause();
  rig().Key("Return");
  Rect after;
  ASSERT_TRUE(WaitUntil([&] { return (after = Window()).x != before.x || after.y != before.y; }, 10s))
      << "the window stayed at " << RectName(Window());
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  EXPECT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph)) << "the buttons answer";
}

// Size runs the system's keyboard sizing loop, which delivers no mouse message while it runs; the
// frame follows each size it gives, and the size it ends with.
TEST_F(WindowMenu, SizeRunsTheKeyboardSizeAndTheFrameFollowsEachStep) {
  Start();
  ShowFaces();
  RightClickBar(60, 12);
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("s");  // &Size
  ASSERT_TRUE(WaitForNoMenu());
  Pause();
  // The first arrow picks the edge, each next one moves it.
  for (int step = 1; step <= 4; ++step) {
    rig().Key("Right");
    Pause();
    const Rect now = Window();
    const int canvas_width = now.width - 1;
    if (canvas_width <= 200) continue;
    EXPECT_TRUE(WaitCanvasPixel(canvas_width - 14, kClose.glyph_y, kNormalGlyph))
        << "step " << step << ": no close glyph at the right end of " << RectName(now);
    EXPECT_TRUE(WaitCanvasPixel(canvas_width - 4, 120, kWhite)) << "step " << step << ": " << RectName(now);
  }
  rig().Key("Return");
  Pause();
  const Rect after = Window();
  EXPECT_GT(after.width, 201) << RectName(after);
  EXPECT_TRUE(WaitCanvasPixel(after.width - 1 - 14, kClose.glyph_y, kNormalGlyph)) << RectName(after);
  rig().SaveScreenshot(FailureDir() + "/sized.png");
}

class Tooltips : public TarnwickManners {
 public:
  // Rests the pointer on a canvas point until a tooltip shows; its rectangle, or an empty one.
  Rect RestUntilTooltip(int cx, int cy) {
    MoveOnCanvas(cx, cy);
    std::vector<NativeWindow> tips;
    if (!WaitUntil([&] { return (tips = ShownTooltips(rig())).size() == 1; }, 10s)) return Rect{};
    return tips[0].rect;
  }
  bool WaitForNoTooltip() {
    return WaitUntil([&] { return ShownTooltips(rig()).empty(); }, 10s);
  }
};

TEST_F(Tooltips, RestingOnAButtonNamesItLeavingOrPressingHidesIt) {
  Start();
  ShowFaces();
  const Rect close = RestUntilTooltip(kClose.centre_x, 15);
  ASSERT_GT(close.width, 0) << "no tooltip over the close button";
  const Point pointer = At(kClose.centre_x, 15);
  EXPECT_LE(std::abs(close.y - pointer.y), 40) << RectName(close) << " is far from the pointer";
  rig().SaveScreenshot(FailureDir() + "/tooltip.png");
  MoveOnCanvas(60, 120);
  EXPECT_TRUE(WaitForNoTooltip()) << "the tooltip stayed after the pointer left";
  const Rect min = RestUntilTooltip(kMinimize.centre_x, 15);
  ASSERT_GT(min.width, 0) << "no tooltip over the minimize button";
  EXPECT_GT(min.width, close.width) << "three characters against two";
  rig().Press();
  EXPECT_TRUE(WaitForNoTooltip()) << "the tooltip stayed after a press";
  MoveOnCanvas(60, 120);  // away, so the release runs nothing
  Up();
  // The maximize button is named as the restore button once maximized: four characters.
  const Rect max = RestUntilTooltip(kMaximize.centre_x, 15);
  ASSERT_GT(max.width, 0);
  MoveOnCanvas(60, 120);
  ASSERT_TRUE(WaitForNoTooltip());
  ASSERT_TRUE(DoubleClickBar());
  const Rect restore = RestUntilTooltip(kScreen.width - (200 - kMaximize.centre_x), 15);
  ASSERT_GT(restore.width, 0) << "no tooltip over the restore button";
  EXPECT_GT(restore.width, max.width);
}

// A press before the tooltip's delay has run out cancels it: no tooltip comes over the box the
// close button opens, nor while the box is open.
TEST_F(Tooltips, APressBeforeTheDelayCancelsTheTooltipAndNoneShowsOverTheBox) {
  Start();
  ShowFaces();
  ASSERT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph));
  std::this_thread::sleep_for(100ms);  // a rest shorter than the tooltip's delay
  rig().Press();
  std::this_thread::sleep_for(100ms);
  rig().Release();
  const MessageBoxInfo box = rig().ReadMessageBox(kBoxCaption);
  EXPECT_EQ(box.text, kBoxText);
  // The delay, the show and more: a tooltip that was still to come would be up by then.
  EXPECT_FALSE(WaitUntil([&] { return !ShownTooltips(rig()).empty(); }, 2500ms)) << "a tooltip showed over the box";
  rig().ClickMessageBoxButton(kBoxCaption, "\xE5\x8F\x96\xE6\xB6\x88");  // 取消
  EXPECT_EQ(program().WaitForExit(1s), std::nullopt) << "Cancel ended the program";
  // The tooltips work again once the box is gone.
  MoveOnCanvas(60, 120);
  EXPECT_GT(RestUntilTooltip(kClose.centre_x, 15).width, 0) << "no tooltip after the pointer came back";
}

// Under Wine's virtual desktop a minimized window is a small bar at the bottom left; a double
// click on it restores the window, which then answers the mouse as before.
TEST_F(TarnwickManners, ADoubleClickOnTheMinimizedWindowRestoresIt) {
  Start();
  ShowFaces();
  const Point min = At(kMinimize.centre_x, 15);
  Tap(min.x, min.y);
  ASSERT_TRUE(WaitForStyleBit(kWsMinimize, true));
  const std::optional<NativeWindow> n = Native();
  ASSERT_TRUE(n);
  const Point bar = n->rect.Center();
  rig().DoubleClick(bar.x, bar.y);
  ASSERT_TRUE(WaitForStyleBit(kWsMinimize, false)) << "still minimized";
  EXPECT_TRUE(WaitForSize(201, 201));
  EXPECT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph));
}

// The window's client area as a screen reader reads it from another process (win_accessible).
struct AccessibleChild {
  long id = 0, role = 0, state = 0, x = 0, y = 0, width = 0, height = 0, hit = 0, next = 0;
  std::string name, action;
};
// Accessibility's states and the default action's name as the system's own buttons have it in the
// rig's Chinese interface ("按").
constexpr long kStateFocused = 0x04, kStateInvisible = 0x8000, kStateFocusable = 0x100000;
const std::string kPress = "\xE6\x8C\x89";

struct AccessibleView {
  bool read = false;
  long role = 0, count = 0;
  long self_state = -1, focus = -2;  // the object's own state; the child with the keyboard (-1 none)
  std::string name;
  std::vector<AccessibleChild> children;
  long action_result = -1;
};

AccessibleView ReadAccessible(Session& rig, const std::string& title, long do_default_action_of = 0) {
  static int reads = 0;
  const std::string listing = rig.prefix() + "/drive_c/accessible-" + std::to_string(reads++) + ".txt";
  std::vector<std::string> args = {WindowsPath(listing), title};
  if (do_default_action_of != 0) args.push_back(std::to_string(do_default_action_of));
  AccessibleView view;
  if (rig.Run(E2eProgram("win_accessible.exe"), args).WaitForExit(20s) != std::optional<int>(0)) return view;
  std::ifstream in(listing);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = Fields(line);
    if (f[0] == "object" && f.size() == 4) {
      view.read = true;
      view.role = std::stol(f[1]);
      view.count = std::stol(f[2]);
      view.name = f[3];
    } else if (f[0] == "self" && f.size() == 3) {
      view.self_state = std::stol(f[1]);
      view.focus = std::stol(f[2]);
    } else if (f[0] == "child" && f.size() == 12) {
      AccessibleChild c;
      long* numbers[] = {&c.id, &c.role, &c.state, &c.x, &c.y, &c.width, &c.height, &c.hit, &c.next};
      for (size_t i = 0; i < 9; ++i) *numbers[i] = std::stol(f[i + 1]);
      c.name = f[10];
      c.action = f[11];
      view.children.push_back(c);
    } else if (f[0] == "action" && f.size() == 3) {
      view.action_result = std::stol(f[2]);
    }
  }
  return view;
}

constexpr long kRoleClient = 0x0A, kRoleTitleBar = 0x01, kRolePushButton = 0x2B;

TEST_F(TarnwickManners, AScreenReaderFindsTheBarAndItsButtonsWhereTheyAreAndPressesThem) {
  Start();
  ShowFaces();
  const AccessibleView view = ReadAccessible(rig(), "Tarnwick");
  ASSERT_TRUE(view.read) << "no accessible object from another process";
  EXPECT_EQ(view.role, kRoleClient);
  EXPECT_EQ(view.name, "Tarnwick");
  // The client area has the keyboard, and says so.
  EXPECT_EQ(view.self_state & (kStateFocusable | kStateFocused), kStateFocusable | kStateFocused);
  EXPECT_EQ(view.focus, 0) << "the object itself has the focus";
  ASSERT_EQ(view.count, 4);
  ASSERT_EQ(view.children.size(), 4u);
  const struct {
    long role;
    std::string name;
    int left, top, right, bottom;  // canvas pixels
    std::string action;
  } expected[] = {
      {kRoleTitleBar, "Tarnwick", 0, 0, 200, 30, ""},
      {kRolePushButton, "\xE6\x9C\x80\xE5\xB0\x8F\xE5\x8C\x96", 122, 2, 146, 28, kPress},  // 最小化
      {kRolePushButton, "\xE6\x9C\x80\xE5\xA4\xA7\xE5\x8C\x96", 148, 2, 172, 28, kPress},  // 最大化
      {kRolePushButton, "\xE5\x85\xB3\xE9\x97\xAD", 174, 2, 198, 28, kPress},              // 关闭
  };
  for (size_t i = 0; i < 4; ++i) {
    const AccessibleChild& c = view.children[i];
    const Point at = At(expected[i].left, expected[i].top);
    EXPECT_EQ(c.id, static_cast<long>(i + 1));
    EXPECT_EQ(c.role, expected[i].role) << i;
    EXPECT_EQ(c.name, expected[i].name) << i;
    EXPECT_EQ(c.x, at.x) << i;
    EXPECT_EQ(c.y, at.y) << i;
    EXPECT_EQ(c.width, expected[i].right - expected[i].left) << i;
    EXPECT_EQ(c.height, expected[i].bottom - expected[i].top) << i;
    EXPECT_EQ(c.hit, c.id) << "a hit test at the centre of child " << c.id;
    EXPECT_EQ(c.next, i + 1 < 4 ? c.id + 1 : 0) << i;
    EXPECT_EQ(c.action, expected[i].action) << i;
    EXPECT_EQ(c.state & 0x01, 0) << "unavailable: " << i;
  }

  // Maximized, the maximize button is named as the restore button, at the new right end.
  ASSERT_TRUE(DoubleClickBar());
  AccessibleView maximized;
  ASSERT_TRUE(WaitUntil([&] {
    maximized = ReadAccessible(rig(), "Tarnwick");
    return maximized.children.size() == 4 && maximized.children[2].name != expected[2].name;
  }, 10s));
  EXPECT_EQ(maximized.children[2].name, "\xE5\x90\x91\xE4\xB8\x8B\xE8\xBF\x98\xE5\x8E\x9F");  // 向下还原
  EXPECT_EQ(maximized.children[3].x + maximized.children[3].width, At(kScreen.width - 2, 0).x);

  // The minimize button's default action minimizes the window.
  const AccessibleView pressed = ReadAccessible(rig(), "Tarnwick", 2);
  EXPECT_EQ(pressed.action_result, 0) << "S_OK";
  EXPECT_TRUE(WaitForStyleBit(kWsMinimize, true));
  EXPECT_TRUE(program().Running());
  // Minimized, the parts are not on the screen.
  AccessibleView minimized;
  EXPECT_TRUE(WaitUntil([&] {
    minimized = ReadAccessible(rig(), "Tarnwick");
    return minimized.children.size() == 4 && (minimized.children[3].state & kStateInvisible) != 0;
  }, 10s)) << "the close button is not invisible while minimized";
  for (const AccessibleChild& c : minimized.children) EXPECT_NE(c.state & kStateInvisible, 0) << c.id;
}

// The window as a UI Automation client reads it from another process (win_automation): a window
// element whose children are the bar and the three buttons, with their control types, names and
// states, each with its own runtime id and the window as its parent; the maximize button renamed
// as the restore button while maximized; every part off the screen while minimized. UI Automation
// comes into the program only with the first such client.
struct AutomationElement {
  long type = 0, enabled = -1, offscreen = -1, parent_type = 0;
  std::string runtime_id, name;
};
struct AutomationView {
  bool read = false;
  long type = 0, focused = -1;
  std::string name;
  std::vector<AutomationElement> children;
};

AutomationView ReadAutomation(Session& rig, const std::string& title) {
  static int reads = 0;
  const std::string listing = rig.prefix() + "/drive_c/automation-" + std::to_string(reads++) + ".txt";
  AutomationView view;
  if (rig.Run(E2eProgram("win_automation.exe"), {WindowsPath(listing), title}).WaitForExit(20s) !=
      std::optional<int>(0)) {
    return view;
  }
  std::ifstream in(listing);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = Fields(line);
    if (f[0] == "root" && f.size() == 4) {
      view.read = true;
      view.type = std::stol(f[1]);
      view.focused = std::stol(f[2]);
      view.name = f[3];
    } else if (f[0] == "element" && f.size() == 8) {
      AutomationElement e;
      e.type = std::stol(f[2]);
      e.enabled = std::stol(f[3]);
      e.offscreen = std::stol(f[4]);
      e.parent_type = std::stol(f[5]);
      e.runtime_id = f[6];
      e.name = f[7];
      view.children.push_back(e);
    }
  }
  return view;
}

TEST_F(TarnwickManners, AUiAutomationClientFindsTheBarAndItsButtonsAsTheyAre) {
  constexpr long kWindowType = 50032, kTitleBarType = 50037, kButtonType = 50000;
  Start();
  ShowFaces();
  const pid_t pid = FindExeProcess(program(), rig().prefix());
  ASSERT_GT(pid, 0) << "no Linux process runs tarnwick.exe";
  const auto automation_loaded = [pid] {
    return ReadProcFile("/proc/" + std::to_string(pid) + "/maps").find("/uiautomationcore.dll") != std::string::npos;
  };
  EXPECT_FALSE(automation_loaded()) << "at rest";
  const AutomationView view = ReadAutomation(rig(), "Tarnwick");
  ASSERT_TRUE(view.read) << "no UI Automation element from another process";
  EXPECT_TRUE(automation_loaded()) << "after a client's request";
  EXPECT_EQ(view.type, kWindowType);
  EXPECT_EQ(view.name, "Tarnwick");
  EXPECT_EQ(view.focused, 1) << "the window has the keyboard";
  const struct {
    long type;
    std::string name;
  } expected[] = {
      {kTitleBarType, "Tarnwick"},
      {kButtonType, "\xE6\x9C\x80\xE5\xB0\x8F\xE5\x8C\x96"},  // 最小化
      {kButtonType, "\xE6\x9C\x80\xE5\xA4\xA7\xE5\x8C\x96"},  // 最大化
      {kButtonType, "\xE5\x85\xB3\xE9\x97\xAD"},              // 关闭
  };
  ASSERT_EQ(view.children.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const AutomationElement& e = view.children[i];
    EXPECT_EQ(e.type, expected[i].type) << i;
    EXPECT_EQ(e.name, expected[i].name) << i;
    EXPECT_EQ(e.enabled, 1) << i;
    EXPECT_EQ(e.offscreen, 0) << i;
    EXPECT_EQ(e.parent_type, kWindowType) << "the parent of " << i;
    // The system gives each part a runtime id of the window's with the part's own number last.
    const std::string own = "." + std::to_string(i + 1);
    ASSERT_GT(e.runtime_id.size(), own.size()) << i;
    EXPECT_EQ(e.runtime_id.substr(e.runtime_id.size() - own.size()), own) << e.runtime_id;
  }

  ASSERT_TRUE(DoubleClickBar());
  const std::string restore = "\xE5\x90\x91\xE4\xB8\x8B\xE8\xBF\x98\xE5\x8E\x9F";  // 向下还原
  AutomationView maximized;
  EXPECT_TRUE(WaitUntil([&] {
    maximized = ReadAutomation(rig(), "Tarnwick");
    return maximized.children.size() == 4 && maximized.children[2].name == restore;
  }, 10s)) << "the maximize button is not named restore while maximized";

  ASSERT_EQ(ReadAccessible(rig(), "Tarnwick", 2).action_result, 0) << "the minimize button's default action";
  ASSERT_TRUE(WaitForStyleBit(kWsMinimize, true));
  AutomationView minimized;
  EXPECT_TRUE(WaitUntil([&] {
    minimized = ReadAutomation(rig(), "Tarnwick");
    return minimized.children.size() == 4 && minimized.children[3].offscreen == 1;
  }, 10s)) << "the close button is not off the screen while minimized";
  for (const AutomationElement& e : minimized.children) EXPECT_EQ(e.offscreen, 1) << e.name;
  // The window goes with UI Automation holding its provider, and the program ends as it always does.
  rig().RequestClose(window());
  ExpectEndsWithZero("the system's close request, after a UI Automation client");
}

// The common controls and the accessibility libraries come into the program at their first use:
// the first rest on a button (its tooltip) and a screen reader's first request. Until then the
// program's memory holds neither.
TEST_F(Tooltips, TheCommonControlsAndTheAccessibilityLibrariesLoadAtTheirFirstUse) {
  Start();
  ShowFaces();
  const pid_t pid = FindExeProcess(program(), rig().prefix());
  ASSERT_GT(pid, 0) << "no Linux process runs tarnwick.exe";
  const auto mapped = [pid](const std::string& library) {
    return ReadProcFile("/proc/" + std::to_string(pid) + "/maps").find("/" + library) != std::string::npos;
  };
  EXPECT_FALSE(mapped("comctl32.dll")) << "at rest";
  EXPECT_FALSE(mapped("oleacc.dll")) << "at rest";
  ASSERT_GT(RestUntilTooltip(kClose.centre_x, 15).width, 0) << "no tooltip over the close button";
  EXPECT_TRUE(mapped("comctl32.dll")) << "after the first tooltip";
  EXPECT_FALSE(mapped("oleacc.dll")) << "after the first tooltip";
  EXPECT_TRUE(ReadAccessible(rig(), "Tarnwick").read) << "no screen reader's answer";
  EXPECT_TRUE(mapped("oleacc.dll")) << "after a screen reader's request";
}

// The common controls wait for a rest on a button: a pointer that crosses the three buttons, and
// clicks that maximize and restore at once where the pointer came, load nothing; the first rest
// then shows its tooltip as before.
TEST_F(Tooltips, CrossingTheButtonsOrClickingThemAtOnceLoadsNoCommonControls) {
  Start();
  ShowFaces();
  const pid_t pid = FindExeProcess(program(), rig().prefix());
  ASSERT_GT(pid, 0) << "no Linux process runs tarnwick.exe";
  const auto loaded = [pid] {
    return ReadProcFile("/proc/" + std::to_string(pid) + "/maps").find("/comctl32.dll") != std::string::npos;
  };
  for (int cx : {kMinimize.centre_x, kMaximize.centre_x, kClose.centre_x}) PointAt(cx, 15);
  MoveOnCanvas(60, 120);
  const Point maximize = At(kMaximize.centre_x, 15);
  rig().Click(maximize.x, maximize.y);
  ASSERT_TRUE(WaitForMaximized()) << "the click did not maximize";
  // Off the buttons while the rig spaces its clicks (so that the two pair into no double click),
  // which it would otherwise spend resting on the restore button before the press.
  PointAt(60, 120);
  std::this_thread::sleep_for(Session::kClickSpacing);
  rig().Click(kScreen.width - (200 - kMaximize.centre_x), 15);  // the restore button, at once
  ASSERT_TRUE(WaitForSize(201, 201)) << "the click did not restore";
  PointAt(60, 120);
  EXPECT_FALSE(WaitUntil(loaded, 1500ms)) << "the common controls came without a rest on a button";
  ASSERT_GT(RestUntilTooltip(kClose.centre_x, 15).width, 0) << "no tooltip at the first rest";
  EXPECT_TRUE(loaded());
}

// A screen reader's WinEvents, heard from another process (win_events.exe): the close button's hot
// state as the pointer comes and goes, the maximize button's new name and the new layout after a
// maximize, and the client object's focus as the window takes the keyboard back from the box.
TEST_F(TarnwickManners, AScreenReaderIsToldOfStatesNamesLayoutsAndTheFocus) {
  Start();
  ShowFaces();
  const std::string listing = rig().prefix() + "/drive_c/events.txt";
  Program& listener = rig().Run(E2eProgram("win_events.exe"), {WindowsPath(listing), "Tarnwick", "12000"});
  ASSERT_TRUE(WaitUntil([&] { return std::ifstream(listing + ".ready").good(); }, 10s)) << "the listener did not hook";
  ASSERT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph));
  ASSERT_TRUE(HoverUntil(60, 120, kClose.glyph_x, kClose.glyph_y, kNormalGlyph));
  ASSERT_TRUE(DoubleClickBar());
  // The box takes the keyboard; Escape gives it back to the window.
  const Point close = At(kScreen.width - 14, 15);  // the close button at the maximized bar's end
  Tap(close.x, close.y);
  const XWindow box = rig().WaitForMessageBox(kBoxCaption);
  rig().AnswerMessageBoxWithKey(box, "Escape");
  ASSERT_TRUE(rig().WaitForNoWindow(kBoxCaption));
  ASSERT_EQ(listener.WaitForExit(30s), std::optional<int>(0)) << "the listener failed";
  struct Event {
    long event, object, child;
  };
  std::vector<Event> events;
  std::ifstream in(listing);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 4 && f[0] == "event") events.push_back(Event{std::stol(f[1]), std::stol(f[2]), std::stol(f[3])});
  }
  constexpr long kFocus = 0x8005, kState = 0x800A, kLocation = 0x800B, kName = 0x800C, kClient = -4;
  const auto heard = [&events](long event, long child) {
    return std::count_if(events.begin(), events.end(),
                         [&](const Event& e) { return e.event == event && e.object == kClient && e.child == child; });
  };
  EXPECT_GE(heard(kState, 4), 2) << "the close button's hot state, on and off";
  EXPECT_GE(heard(kName, 3), 1) << "maximize named restore";
  EXPECT_GE(heard(kLocation, 1), 1) << "the bar's new size";
  EXPECT_GE(heard(kLocation, 4), 1) << "the close button's new place";
  EXPECT_GE(heard(kFocus, 0), 1) << "the window took the keyboard back";
  EXPECT_TRUE(program().Running());
}

}  // namespace
