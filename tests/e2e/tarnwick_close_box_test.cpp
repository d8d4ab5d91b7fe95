// End-to-end tests of tarnwick.exe's close confirmation box under Wine: the box opens as the active
// window with the keyboard on OK, so that Return or Escape answers it with no click on it first,
// and a WM_QUIT that another program posts to the program's threads but the window's answers
// nothing: the box still asks, whether the quit came before the click or while the box is open.
#include <algorithm>
#include <optional>
#include <string>

#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

constexpr int kIdOk = 1;  // the OK button's control id, IDOK

class TarnwickCloseBox : public TarnwickTest {
 protected:
  // A click on the close button, and the box it opens.
  XWindow OpenBox() {
    const Point close = At(kClose.centre_x, 15);
    Tap(close.x, close.y);
    return rig().WaitForMessageBox(kBoxCaption);
  }
  // The box as Windows shows it: the foreground window, which takes the keys, with the keyboard
  // on OK and its caption drawn in the system's colour of an active caption (in the rig's prefix
  // both ends of the caption's gradient have it). Empty once all of that holds, within a time
  // too short for anything but the opening to have made the box active; else what did not hold
  // at the last look.
  std::string ActiveWithTheKeyboardOnOk() {
    std::string last = "no look at the box";
    WaitUntil(
        [&] {
          const Inspection seen = rig().Inspect();
          const std::optional<MessageBoxInfo> box = FindMessageBox(seen, kBoxCaption);
          if (!box) {
            last = "the box is not listed";
            return false;
          }
          if (!box->foreground) {
            last = "the box is not the foreground window";
            return false;
          }
          const auto ok = std::find_if(box->buttons.begin(), box->buttons.end(),
                                       [](const MessageBoxInfo::Button& b) { return b.id == kIdOk; });
          if (ok == box->buttons.end() || !ok->focused) {
            last = "OK does not hold the keyboard focus";
            return false;
          }
          // A stretch of the caption's middle row, right of its text and left of its close button.
          const int y = (box->rect.y + box->client.y) / 2;
          const Rect stretch{box->rect.x + box->rect.width / 2, y, box->rect.width / 4, 1};
          const Capture caption = rig().Grab(stretch);
          for (int x = stretch.x; x < stretch.x + stretch.width; ++x) {
            if (caption.At(x, y) == seen.active_caption) continue;
            last = "the caption shows " + ColorName(caption.At(x, y)) + " at (" + std::to_string(x) + ", " +
                   std::to_string(y) + "), not the active caption's " + ColorName(seen.active_caption) +
                   " (inactive: " + ColorName(seen.inactive_caption) + ")";
            return false;
          }
          last = "";
          return true;
        },
        2s, 50ms);
    return last;
  }
  // win_poke's quit-threads: a WM_QUIT to every thread of the program but its window's own.
  void PostQuitToTheOtherThreads() {
    ASSERT_EQ(Poke("Tarnwick", {"quit-threads"}), std::optional<int>(0)) << "no thread of the program took a WM_QUIT";
  }
  // After an answer that keeps the program: no exit within a second.
  void ExpectStillRunning(const std::string& after) {
    EXPECT_EQ(program().WaitForExit(1s), std::nullopt) << after << " ended the program";
    EXPECT_TRUE(program().Running()) << after;
  }
  void ExpectEndsWithZeroAfterReturn(XWindow box) {
    rig().AnswerMessageBoxWithKey(box, "Return");
    ExpectEndsWithZero("Return");
  }
};

TEST_F(TarnwickCloseBox, TheBoxOpensActiveAndReturnWithNoClickOnItAnswersOkAndEndsWithZero) {
  Start();
  ShowFaces();
  const XWindow box = OpenBox();
  EXPECT_EQ(ActiveWithTheKeyboardOnOk(), "");
  ExpectEndsWithZeroAfterReturn(box);
}

TEST_F(TarnwickCloseBox, TheBoxOpensActiveAndEscapeWithNoClickOnItAnswersCancelBoxAfterBox) {
  Start();
  ShowFaces();
  // The second box opens after one that was answered, when the window is active again; the third
  // after one answered with a click on its Cancel.
  for (int box = 1; box <= 3; ++box) {
    const XWindow shown = OpenBox();
    EXPECT_EQ(ActiveWithTheKeyboardOnOk(), "") << "box " << box;
    if (box < 3) {
      rig().AnswerMessageBoxWithKey(shown, "Escape");
      ExpectStillRunning("Escape in box " + std::to_string(box));
    } else {
      const MessageBoxInfo read = rig().ReadMessageBox(kBoxCaption);
      ASSERT_EQ(read.buttons.size(), 2u);
      rig().ClickMessageBoxButton(kBoxCaption, read.buttons[1].text);  // Cancel
      ExpectStillRunning("Cancel in box 3");
    }
  }
  const XWindow last = OpenBox();
  EXPECT_EQ(ActiveWithTheKeyboardOnOk(), "") << "the box after a click on Cancel";
  rig().AnswerMessageBoxWithKey(last, "Escape");
  ExpectStillRunning("Escape in the box after a click on Cancel");
  ExpectEndsWithZeroAfterReturn(OpenBox());
}

TEST_F(TarnwickCloseBox, AQuitPostedToTheOtherThreadsBeforeTheClickLeavesTheBoxAsking) {
  Start();
  ShowFaces();  // the tracking thread has flushed faces: it has a message queue that takes a post
  PostQuitToTheOtherThreads();
  const XWindow box = OpenBox();
  ExpectStillRunning("the WM_QUIT");
  ASSERT_TRUE(rig().Viewable(box)) << "the box went without an answer";
  rig().AnswerMessageBoxWithKey(box, "Escape");
  ExpectStillRunning("Escape");
  ExpectEndsWithZeroAfterReturn(OpenBox());
}

TEST_F(TarnwickCloseBox, AQuitPostedToTheOtherThreadsWhileTheBoxIsOpenLeavesItAsking) {
  Start();
  ShowFaces();
  const XWindow box = OpenBox();
  PostQuitToTheOtherThreads();
  ExpectStillRunning("the WM_QUIT");
  ASSERT_TRUE(rig().Viewable(box)) << "the box went without an answer";
  EXPECT_EQ(ActiveWithTheKeyboardOnOk(), "");
  rig().AnswerMessageBoxWithKey(box, "Escape");
  ExpectStillRunning("Escape");
  ExpectEndsWithZeroAfterReturn(OpenBox());
}

}  // namespace
