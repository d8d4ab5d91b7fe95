// Tests of the frame's native manners on the simulated host. The window menu: which items each
// show state and `resizable` enable, where each way of asking opens it, that its commands do what
// the buttons do (callbacks included), that it is shown with the frame lock free, and that the
// frame follows the sizes the system's own sizing loop gives. The caption's parts the frame tells
// the kit (tooltips, accessibility): names, roles, rectangles and states as the window changes,
// and the default actions.
#include <atomic>
#include <vector>

#include "frame/frame_caption.h"
#include "platform/kit/kit_host.h"
#include "tests/unit/frame_test_support.h"

namespace {

TEST(WindowMenuItems, EnableWhatTheShowStateAndResizableAllow) {
  constexpr unsigned R = KIT_MENU_RESTORE, M = KIT_MENU_MOVE, S = KIT_MENU_SIZE, N = KIT_MENU_MINIMIZE,
                     X = KIT_MENU_MAXIMIZE, C = KIT_MENU_CLOSE;
  const struct {
    UINT show_cmd;
    int32_t resizable;
    unsigned items;
  } cases[] = {
      {SW_SHOWNORMAL, 1, M | S | N | X | C},
      {SW_SHOWMAXIMIZED, 1, R | N | C},
      {SW_SHOWMINIMIZED, 1, R | M | X | C},
      {SW_SHOWNORMAL, 0, M | N | C},
      {SW_SHOWMAXIMIZED, 0, R | N | C},
      {SW_SHOWMINIMIZED, 0, R | M | C},
      {SW_SHOWNORMAL, 2, M | N | C},  // only exactly 1 is resizable
      {SW_SHOWNORMAL, -1, M | N | C},
      {0, 1, M | S | N | X | C},  // a show state that is none of the three: taken as normal
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowMenuItems(c.show_cmd, c.resizable), c.items) << "show " << c.show_cmd << ", resizable " << c.resizable;
  }
}

// The caption's parts under a point, on a 200 x 200 record at 96 DPI: the bar 0, 0, 200, 30, the
// close button 174, 2, 198, 28, maximize 148 ... 172, minimize 122 ... 146, a 24-pixel icon at
// 3, 3, 27, 27, the corner 190 < x, y < 200.
class CaptionPartsAtTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    KitOpenWindow(200, 200, KIT_DBLCLKS);
    InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
    KitResize(&w.icon, 24, 24);
  }
  FrameWindow w;
};

TEST_F(CaptionPartsAtTest, NamesEveryPartThePointLiesOnWithEdgesOutside) {
  const struct {
    int32_t x, y;
    unsigned parts;
  } cases[] = {
      {175, 3, kOnClose | kOnBar},   {174, 3, kOnBar},  // a button's edge is outside it, the bar's inside
      {160, 15, kOnMaximize | kOnBar}, {130, 15, kOnMinimize | kOnBar},
      {10, 10, kOnIcon | kOnBar},    {3, 10, kOnBar},   // the icon's left edge
      {0, 10, 0},                    {100, 30, kOnClient},  // the bar's edges; the client's top is in it
      {195, 195, kOnCorner | kOnClient}, {190, 195, kOnClient}, {199, 199, kOnCorner | kOnClient},
      {200, 100, 0},                 {-1, -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CaptionPartsAt(&w, c.x, c.y), c.parts) << "(" << c.x << ", " << c.y << ")";
  }
}

TEST_F(CaptionPartsAtTest, TheButtonsKeepAPointTheyShareWithTheIconAndAHiddenIconHasNone) {
  w.width = 60;
  w.bar.right = 60;
  LayoutFrameWindow(&w);  // maximize 8, 2, 32, 28 and minimize -18, 2, 6, 28 lie over the icon
  EXPECT_EQ(CaptionPartsAt(&w, 10, 10), kOnMaximize | kOnBar);
  EXPECT_EQ(CaptionPartsAt(&w, 7, 10), kOnIcon | kOnBar);  // between minimize (-18 ... 6) and maximize
  w.show_icon = 0;
  EXPECT_EQ(CaptionPartsAt(&w, 7, 10), kOnBar);
}

// Set by the menu answerer: whether the frame lock was free while the menu was open.
std::atomic<int> lock_free_during_menu{-1};
int AnswerAfterTryingTheLock(const sim::Menu&) {
  const bool free = FrameLock().try_lock();
  if (free) FrameLock().unlock();
  lock_free_during_menu = free ? 1 : 0;
  return 0;
}

class WindowMenu : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    close_runs = maximize_runs = minimize_runs = 0;
    lock_free_during_menu = -1;
    InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
    w.client_color = kWhite;
  }
  void RightClick(int x, int y) {
    sim::QueueMouse(WM_RBUTTONDOWN, x, y);
    Send(WM_RBUTTONUP, x, y);
  }
  void MenuKey() {
    sim::PressWindowMenuKey();
    ASSERT_TRUE(WaitForIdleReader());
  }
  int SysCommandsPosted(WPARAM command) {
    int n = 0;
    for (const sim::Call& c : sim::Calls()) {
      n += c.name == "PostMessageA" && c.args.size() == 4 && c.args[1] == WM_SYSCOMMAND &&
           c.args[2] == static_cast<int64_t>(command);
    }
    return n;
  }
};

TEST_F(WindowMenu, OpensAtTheRightClickOnTheBarBelowTheBarForTheKeyAndNowhereElse) {
  w.show_icon = 0;
  Open(&w);
  RightClick(60, 12);
  RightClick(186, 15);  // on the close button: still the bar
  RightClick(60, 100);  // the client area: no menu
  sim::QueueMouse(WM_RBUTTONDOWN, 60, 12);
  Send(WM_MOUSEMOVE, 60, 12);  // a press alone opens nothing
  MenuKey();
  Send(WM_LBUTTONDOWN, 5, 5);  // where the icon would be, were it shown
  const std::vector<sim::Menu> menus = sim::Menus();
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[0].x, 60);
  EXPECT_EQ(menus[0].y, 12);
  EXPECT_EQ(menus[1].x, 186);
  EXPECT_EQ(menus[2].x, 0) << "the keyboard's menu opens below the bar's left end";
  EXPECT_EQ(menus[2].y, 30);
  for (const sim::Menu& m : menus) {
    EXPECT_EQ(m.enabled, WindowMenuItems(SW_SHOWNORMAL, 1));
  }
}

// F10 opens the menu as Alt+Space does, below the bar's left end; Alt pressed and released alone,
// which brings the system the same command, and Shift+F10's release do not.
TEST_F(WindowMenu, F10OpensItAndAltAloneDoesNot) {
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  const auto press_and_release = [this](int key) {
    sim::QueueKey(WM_SYSKEYDOWN, static_cast<WPARAM>(key));
    sim::QueueKey(WM_SYSKEYUP, static_cast<WPARAM>(key));
    ASSERT_TRUE(WaitForIdleReader());
  };
  press_and_release(VK_F10);
  ASSERT_EQ(sim::Menus().size(), 1u);
  EXPECT_EQ(sim::Menus()[0].x, 0);
  EXPECT_EQ(sim::Menus()[0].y, 30);
  press_and_release(VK_MENU);
  EXPECT_EQ(sim::Menus().size(), 1u) << "Alt alone opened the menu";
  sim::QueueKey(WM_KEYDOWN, static_cast<WPARAM>(VK_SHIFT));
  press_and_release(VK_F10);
  sim::QueueKey(WM_KEYUP, static_cast<WPARAM>(VK_SHIFT));
  EXPECT_EQ(sim::Menus().size(), 1u) << "Shift+F10's release opened the menu";
  press_and_release(VK_F10);
  EXPECT_EQ(sim::Menus().size(), 2u);
}

TEST_F(WindowMenu, APressOnTheShownIconOpensItInsteadOfADrag) {
  w.icon = KitImage(24, 24);
  Open(&w);
  sim::MoveCursor(sim::Window().x + 10, sim::Window().y + 10);
  ASSERT_TRUE(WaitForIdleReader());
  sim::PressLeft();
  ASSERT_TRUE(WaitForIdleReader());
  sim::ReleaseLeft();
  ASSERT_TRUE(WaitForIdleReader());
  ASSERT_EQ(sim::Menus().size(), 1u);
  EXPECT_EQ(sim::Menus()[0].y, 30);
  EXPECT_FALSE(sim::IsDragging());
  // With the icon hidden the same press opens nothing (it drags, as anywhere on the bar).
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    w.show_icon = 0;
  }
  Send(WM_LBUTTONDOWN, 10, 10);
  EXPECT_EQ(sim::Menus().size(), 1u);
}

// The menu's answer when the second press of a double click on the icon dismisses it: the press,
// which the kit's window thread queues before the menu's call returns, then 0.
int DismissByASecondPressOnTheIcon(const sim::Menu&) {
  sim::QueueMouse(WM_LBUTTONDBLCLK, 10, 10);
  return 0;
}
// The same menu dismissed by a press on the bar away from the icon.
int DismissByAPressOnTheBar(const sim::Menu&) {
  sim::QueueMouse(WM_LBUTTONDOWN, 90, 12);
  return 0;
}

// The icon's double click does what the close button's release does, as a native caption's icon
// does: whether its second press ends the menu the first one opened or comes on its own. A press
// elsewhere that ends the menu, or a single press, closes nothing.
TEST_F(WindowMenu, TheIconsDoubleClickClosesAsTheCloseButtonDoes) {
  w.icon = KitImage(24, 24);
  w.on_close = CountClose;
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  sim::SetMenuAnswerer(DismissByASecondPressOnTheIcon);
  Send(WM_LBUTTONDOWN, 10, 10);
  EXPECT_EQ(sim::Menus().size(), 1u);
  EXPECT_EQ(close_runs.load(), 1) << "the second press that ended the icon's menu";
  EXPECT_EQ(sim::Menus().size(), 1u) << "the second press opened the menu again";
  sim::SetMenuAnswerer(DismissByAPressOnTheBar);
  Send(WM_LBUTTONDOWN, 10, 10);
  EXPECT_EQ(sim::Menus().size(), 2u);
  EXPECT_EQ(close_runs.load(), 1) << "a press on the bar that ended the menu";
  EXPECT_FALSE(sim::IsDragging());
  sim::SetMenuAnswerer(nullptr);
  Send(WM_LBUTTONDOWN, 10, 10);
  Send(WM_LBUTTONUP, 10, 10);
  EXPECT_EQ(sim::Menus().size(), 3u);
  EXPECT_EQ(close_runs.load(), 1) << "a single click";
  Send(WM_LBUTTONDBLCLK, 10, 10);
  EXPECT_EQ(close_runs.load(), 2) << "a double click of its own";
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL)) << "the icon's double click maximized";
  // With the built-in close, the window closes without a box's question (the demo's asks).
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    w.on_close = nullptr;
  }
  sim::QueueMouse(WM_LBUTTONDBLCLK, 10, 10);
  EXPECT_TRUE(WaitUntil([] { return tracking_stopped.load() == 1; })) << "the window did not close";
}

TEST_F(WindowMenu, ItIsShownWithTheFrameLockFree) {
  Open(&w);
  sim::SetMenuAnswerer(AnswerAfterTryingTheLock);
  RightClick(60, 12);
  EXPECT_EQ(lock_free_during_menu.load(), 1);
}

TEST_F(WindowMenu, EnablesWhatEachShowStateAllows) {
  Open(&w);
  MenuKey();
  sim::SetNextMenuAnswer(SC_MAXIMIZE);
  MenuKey();
  ASSERT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  MenuKey();
  sim::SetNextMenuAnswer(SC_MINIMIZE);
  MenuKey();
  ASSERT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  MenuKey();
  const std::vector<sim::Menu> menus = sim::Menus();
  ASSERT_EQ(menus.size(), 5u);
  EXPECT_EQ(menus[0].enabled, WindowMenuItems(SW_SHOWNORMAL, 1));
  EXPECT_EQ(menus[2].enabled, WindowMenuItems(SW_SHOWMAXIMIZED, 1));
  EXPECT_EQ(menus[4].enabled, WindowMenuItems(SW_SHOWMINIMIZED, 1));
}

// Each command does what its button's release does, through the same callback when one is set.
TEST_F(WindowMenu, CommandsRunTheButtonsCallbacks) {
  w.on_close = CountClose;
  w.on_maximize = CountMaximize;
  w.on_minimize = CountMinimize;
  Open(&w);
  const struct {
    int command;
    std::atomic<int>* runs;
  } cases[] = {{SC_CLOSE, &close_runs}, {SC_MAXIMIZE, &maximize_runs}, {SC_MINIMIZE, &minimize_runs}};
  for (const auto& c : cases) {
    sim::SetNextMenuAnswer(c.command);
    RightClick(60, 12);
    EXPECT_EQ(c.runs->load(), 1) << c.command;
  }
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL)) << "a callback replaces the action";
  EXPECT_TRUE(sim::Window().exists);
  // Restore is the maximize button's callback too, once the window is not normal.
  sim::SetNextMenuAnswer(SC_RESTORE);
  RightClick(60, 12);
  EXPECT_EQ(maximize_runs.load(), 1) << "restore is not allowed while normal";
  ShowWindow(static_cast<HWND>(KitWindowHandle()), SW_SHOWMAXIMIZED);
  sim::SetNextMenuAnswer(SC_RESTORE);
  RightClick(60, 12);
  EXPECT_EQ(maximize_runs.load(), 2);
}

TEST_F(WindowMenu, BuiltInCommandsMaximizeRestoreMinimizeAndClose) {
  Open(&w);
  sim::SetNextMenuAnswer(SC_MAXIMIZE);
  RightClick(60, 12);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_GT(w.width, 200);
  sim::SetNextMenuAnswer(SC_RESTORE);
  RightClick(60, 12);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(w.width, 200);
  EXPECT_EQ(w.height, 200);
  sim::SetNextMenuAnswer(SC_MINIMIZE);
  RightClick(60, 12);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  sim::SetNextMenuAnswer(SC_RESTORE);
  MenuKey();
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(w.width, 200);
  sim::SetNextMenuAnswer(SC_CLOSE);
  sim::PressWindowMenuKey();
  EXPECT_TRUE(WaitUntil([] { return tracking_stopped.load() == 1; })) << "the built-in close ends the tracking";
  EXPECT_FALSE(sim::Window().exists);
}

TEST_F(WindowMenu, MoveAndSizeStartTheSystemsLoopOnlyWhereAllowed) {
  Open(&w);
  sim::ClearCalls();
  sim::SetNextMenuAnswer(SC_MOVE);
  RightClick(60, 12);
  sim::SetNextMenuAnswer(SC_SIZE);
  RightClick(60, 12);
  EXPECT_EQ(SysCommandsPosted(SC_MOVE), 1);
  EXPECT_EQ(SysCommandsPosted(SC_SIZE), 1);
  // A window that is not resizable has no size item, and a command it does not allow is not run.
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    w.resizable = 0;
  }
  sim::SetNextMenuAnswer(SC_SIZE);
  RightClick(60, 12);
  sim::SetNextMenuAnswer(SC_MAXIMIZE);
  RightClick(60, 12);
  EXPECT_EQ(SysCommandsPosted(SC_SIZE), 1);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(sim::Menus().back().enabled, WindowMenuItems(SW_SHOWNORMAL, 0));
}

// The system's keyboard size delivers no mouse message: the frame follows the sizes it queues,
// bar and buttons included, and keeps the last one as the size to restore to.
TEST_F(WindowMenu, TheFrameFollowsEachSizeOfTheSystemsSizingLoop) {
  Open(&w);
  Send(WM_MOUSEMOVE, 50, 100);
  for (const int side : {260, 320, 240}) {
    sim::SizeInSystemLoop(side + 1, side - 20 + 1);
    ASSERT_TRUE(WaitForIdleReader());
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.width, side);
    EXPECT_EQ(w.height, side - 20);
    EXPECT_EQ(w.bar.right, side);
    EXPECT_EQ(w.close_button.rect.right, side - 2);
    EXPECT_EQ(sim::PresentedSize().width, side);
  }
  // Smaller than the corner resize allows: the system holds the window at the least size.
  sim::SizeInSystemLoop(5, 5);
  ASSERT_TRUE(WaitForIdleReader());
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.width, 20);
    EXPECT_EQ(w.height, 50);
  }
  sim::SizeInSystemLoop(241, 221);
  ASSERT_TRUE(WaitForIdleReader());
  sim::SetNextMenuAnswer(SC_MAXIMIZE);
  MenuKey();
  sim::SetNextMenuAnswer(SC_RESTORE);
  MenuKey();
  EXPECT_EQ(w.width, 240);
  EXPECT_EQ(w.height, 220);
}

using CaptionParts = WindowMenu;

TEST_F(CaptionParts, AreToldAsTheWindowOpensWithNamesRolesAndTheButtonsRectangles) {
  Open(&w);
  ASSERT_TRUE(WaitUntil([] { return sim::Parts().size() == 4; }));
  const std::vector<sim::Part> parts = sim::Parts();
  std::lock_guard<std::mutex> hold(FrameLock());
  const struct {
    const char* name;
    int32_t role;
    Rect rect;
  } expected[] = {
      {"Tarnwick", KIT_ROLE_TITLEBAR, w.bar},
      {"\xD7\xEE\xD0\xA1\xBB\xAF", KIT_ROLE_PUSHBUTTON, w.min_button.rect},    // 最小化
      {"\xD7\xEE\xB4\xF3\xBB\xAF", KIT_ROLE_PUSHBUTTON, w.max_button.rect},    // 最大化
      {"\xB9\xD8\xB1\xD5", KIT_ROLE_PUSHBUTTON, w.close_button.rect},            // 关闭
  };
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(parts[i].name, expected[i].name) << i;
    EXPECT_EQ(parts[i].role, expected[i].role) << i;
    EXPECT_EQ(parts[i].rect.left, expected[i].rect.left) << i;
    EXPECT_EQ(parts[i].rect.top, expected[i].rect.top) << i;
    EXPECT_EQ(parts[i].rect.right, expected[i].rect.right) << i;
    EXPECT_EQ(parts[i].rect.bottom, expected[i].rect.bottom) << i;
    EXPECT_EQ(parts[i].state, 0u) << i;
  }
}

TEST_F(CaptionParts, FollowThePointerTheShowStateTheSizeAndResizable) {
  Open(&w);
  Send(WM_MOUSEMOVE, 186, 15);
  EXPECT_EQ(sim::Parts()[3].state, static_cast<uint32_t>(KIT_STATE_HOT));
  EXPECT_EQ(sim::Parts()[1].state, 0u);
  const int changes = sim::PartsChanges();
  Send(WM_MOUSEMOVE, 187, 15);  // still on close: nothing to tell
  EXPECT_EQ(sim::PartsChanges(), changes);
  Send(WM_MOUSEMOVE, 60, 100);
  EXPECT_EQ(sim::Parts()[3].state, 0u);
  // Maximized, the maximize button is named as the restore button, and lies at the new right end.
  sim::SetNextMenuAnswer(SC_MAXIMIZE);
  MenuKey();
  std::vector<sim::Part> parts = sim::Parts();
  EXPECT_EQ(parts[2].name, "\xCF\xF2\xCF\xC2\xBB\xB9\xD4\xAD");  // 向下还原
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(parts[3].rect.right, w.close_button.rect.right);
    EXPECT_GT(parts[3].rect.right, 200);
  }
  // Not resizable: the maximize button is unavailable, never hot.
  sim::SetNextMenuAnswer(SC_RESTORE);
  MenuKey();
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    w.resizable = 0;
  }
  Send(WM_MOUSEMOVE, 160, 15);
  parts = sim::Parts();
  EXPECT_EQ(parts[2].name, "\xD7\xEE\xB4\xF3\xBB\xAF");  // 最大化
  EXPECT_EQ(parts[2].state, static_cast<uint32_t>(KIT_STATE_UNAVAILABLE));
}

// A default action does what a release on the button does, callbacks included; on the bar, on
// an unavailable button or at an index that is no part it does nothing.
TEST_F(CaptionParts, DefaultActionsDoWhatTheButtonsDo) {
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  sim::DoDefaultAction(2);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(sim::Parts()[2].name, "\xCF\xF2\xCF\xC2\xBB\xB9\xD4\xAD");
  sim::DoDefaultAction(2);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(w.width, 200);
  sim::DoDefaultAction(0);
  sim::DoDefaultAction(99);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    w.resizable = 0;
  }
  sim::DoDefaultAction(2);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  // The host queues an action for an available button only; one queued for the part as it was
  // (made unavailable since, or the bar, or none) still does nothing.
  for (int part : {0, 2, 99, -1}) {
    KitEvent stale{};
    stale.kind = KIT_EVENT_PART_ACTION;
    stale.part = part;
    kit::QueueEvent(stale);
  }
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  sim::DoDefaultAction(1);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    w.on_close = CountClose;
  }
  sim::DoDefaultAction(3);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(close_runs.load(), 1);
  EXPECT_TRUE(sim::Window().exists);
}

// What the system sees of the caption: the maximize button is named to its hit test while it
// answers (resizable, the window not minimized), the restore button in its place while maximized;
// every other point is client area, and a minimized window is its own caption bar.
TEST_F(CaptionParts, TheSystemsHitTestNamesTheMaximizeButtonAloneWhileItAnswers) {
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  const struct {
    int x, y;
    WPARAM hit;
  } points[] = {
      {160, 15, HTMAXBUTTON}, {148, 2, HTMAXBUTTON},  // the part's rectangle, its left and top included
      {172, 15, HTCLIENT},    {186, 15, HTCLIENT},    // past its right edge; the close button
      {130, 15, HTCLIENT},    {60, 12, HTCLIENT},     // minimize; the bar
      {60, 100, HTCLIENT},    {195, 195, HTCLIENT},   // the client area; the corner
      {201, 100, HTNOWHERE},  {-1, 5, HTNOWHERE},     // outside the window (201 wide)
  };
  for (const auto& p : points) EXPECT_EQ(sim::HitTest(p.x, p.y), p.hit) << "(" << p.x << ", " << p.y << ")";
  sim::SetNextMenuAnswer(SC_MAXIMIZE);
  MenuKey();
  Rect restore;
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    restore = w.restore_button.rect;
  }
  EXPECT_EQ(sim::HitTest(restore.left + 5, restore.top + 5), HTMAXBUTTON) << "maximized";
  sim::SetNextMenuAnswer(SC_MINIMIZE);
  MenuKey();
  EXPECT_EQ(sim::HitTest(restore.left + 5, restore.top + 5), HTCAPTION) << "minimized";
  sim::SetNextMenuAnswer(SC_RESTORE);
  MenuKey();
  EXPECT_EQ(sim::HitTest(160, 15), HTMAXBUTTON) << "restored";
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    w.resizable = 0;
  }
  Send(WM_MOUSEMOVE, 60, 100);  // the parts are told again at the next message
  EXPECT_EQ(sim::HitTest(160, 15), HTCLIENT) << "not resizable";
}

// The system's non-client messages over the maximize button are its mouse messages: the hover
// and pressed faces, the action on release, the double click; the pointer leaving the window from
// the button ends its hover. Over a part the system does not know as a button they are nothing.
TEST_F(CaptionParts, NonClientMessagesOverTheMaximizeButtonAreItsMouseMessages) {
  w.on_maximize = CountMaximize;
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  sim::QueueNonClientMouse(WM_NCMOUSEMOVE, 160, 15);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(FacesShown(w), (Faces{kNormal, kHover, kNormal}));
  EXPECT_EQ(sim::Parts()[2].state, static_cast<uint32_t>(KIT_STATE_HOT));
  sim::QueueNonClientMouse(WM_NCLBUTTONDOWN, 160, 15);
  ASSERT_TRUE(WaitForIdleReader());  // waiting for the press's follow-up
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    KitFlushBatch();  // as the program's loop does: the pressed face waits for a flush
  }
  EXPECT_EQ(FacesShown(w), (Faces{kNormal, kBluePressed, kNormal}));
  sim::QueueNonClientMouse(WM_NCLBUTTONUP, 161, 15);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(maximize_runs.load(), 1);
  // Moved off the window from the button: the leave says where the pointer is now.
  sim::MoveCursor(sim::Window().x + 160, sim::Window().y - 20);
  sim::LeaveNonClient();
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(FacesShown(w), (Faces{kNormal, kNormal, kNormal}));
  EXPECT_EQ(sim::Parts()[2].state, 0u);
  // Not over a button the system knows: nothing reaches the frame.
  sim::QueueNonClientMouse(WM_NCLBUTTONDOWN, 186, 15);
  sim::QueueNonClientMouse(WM_NCLBUTTONUP, 186, 15);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_TRUE(sim::Window().exists);
  EXPECT_EQ(FacesShown(w), (Faces{kNormal, kNormal, kNormal}));
  // The double click of a resizable window's bar, which the button lies on, maximizes.
  w.on_maximize = nullptr;
  sim::QueueNonClientMouse(WM_NCLBUTTONDBLCLK, 160, 15);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
}

// Whether the events told include that change of that child.
bool Told(const std::vector<kit::PartEvent>& events, kit::PartChange change, int child) {
  for (const kit::PartEvent& e : events) {
    if (e.change == change && e.child == child) return true;
  }
  return false;
}

// Accessibility clients are told each change as a native caption tells it: the hot and pressed
// states, the maximize button's new name and the new layout; a minimized window's parts are
// invisible; nothing is told when nothing changed.
TEST_F(CaptionParts, AccessibilityClientsAreToldOfEachChangeAndTheStatesAreTrue) {
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  sim::ClearPartEvents();
  Send(WM_MOUSEMOVE, 186, 15);
  EXPECT_TRUE(Told(sim::PartEvents(), kit::PartChange::kState, 4)) << "the close button became hot";
  sim::ClearPartEvents();
  Send(WM_MOUSEMOVE, 187, 15);
  EXPECT_TRUE(sim::PartEvents().empty()) << "nothing changed";
  // Held: pressed (and hot) until the press's follow-up, which here is a move away.
  sim::QueueMouse(WM_LBUTTONDOWN, 134, 15);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::Parts()[1].state, static_cast<uint32_t>(KIT_STATE_PRESSED | KIT_STATE_HOT));
  EXPECT_TRUE(Told(sim::PartEvents(), kit::PartChange::kState, 2));
  Send(WM_MOUSEMOVE, 60, 100);
  EXPECT_EQ(sim::Parts()[1].state, 0u);
  EXPECT_NE(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMINIMIZED)) << "the press moved away ran the button";
  sim::ClearPartEvents();
  sim::SetNextMenuAnswer(SC_MAXIMIZE);
  MenuKey();
  const std::vector<kit::PartEvent> maximized = sim::PartEvents();
  EXPECT_TRUE(Told(maximized, kit::PartChange::kName, 3)) << "maximize became restore";
  EXPECT_TRUE(Told(maximized, kit::PartChange::kLocation, 1)) << "the bar grew";
  EXPECT_TRUE(Told(maximized, kit::PartChange::kLocation, 4)) << "the close button moved";
  EXPECT_FALSE(Told(maximized, kit::PartChange::kReorder, 0));
  sim::SetNextMenuAnswer(SC_MINIMIZE);
  MenuKey();
  for (const sim::Part& part : sim::Parts()) {
    EXPECT_TRUE(part.state & KIT_STATE_INVISIBLE) << part.name << " is visible while minimized";
    EXPECT_FALSE(part.state & KIT_STATE_HOT) << part.name;
  }
  sim::SetNextMenuAnswer(SC_RESTORE);
  MenuKey();
  for (const sim::Part& part : sim::Parts()) EXPECT_FALSE(part.state & KIT_STATE_INVISIBLE) << part.name;
}

}  // namespace
