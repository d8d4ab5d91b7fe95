// Helpers of the frame window tests: reading faces and the presented canvas, and a record that
// is opened and whose tracking thread is stopped again at the end of a test.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <ostream>

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_tracking_internal.h"
#include "frame/frame_window.h"
#include "tests/unit/kit_test_support.h"

// The colours the frame paints with (0x00BBGGRR, as the kit takes them): the bar and client area,
// the outline and texts, the title, the glyphs' normal and hover faces, and the pressed faces of
// the close, maximize and minimize buttons.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kTitleGrey = 0x787878;
constexpr uint32_t kNormal = 0xBEBEBE;
constexpr uint32_t kHover = 0x969696;
constexpr uint32_t kRedPressed = 0x0000FF;
constexpr uint32_t kBluePressed = 0xFF8000;
constexpr uint32_t kGreenPressed = 0x3CE600;

// Which face each title-bar button shows, by the colour of a pixel that every face's glyph covers;
// white is the plain bar, no face.
struct Faces {
  uint32_t close, max, min;
  bool operator==(const Faces& o) const { return close == o.close && max == o.max && min == o.min; }
  bool operator!=(const Faces& o) const { return !(*this == o); }
};
inline std::ostream& operator<<(std::ostream& out, const Faces& f) {
  return out << "{close " << ColorText(f.close) << ", max " << ColorText(f.max) << ", min " << ColorText(f.min)
             << "}";
}
// The faces on the screen where the record has the buttons now (they move with the bar's right end).
inline Faces FacesShown(const FrameWindow& w) {
  std::lock_guard<std::mutex> hold(FrameLock());
  const sim::Picture p = sim::Presented();
  const auto at = [&p](const TitleButton& b, int dx, int dy) { return p.At(b.rect.left + dx, b.rect.top + dy); };
  return Faces{at(w.close_button, 12, 13), at(w.max_button, 3, 12), at(w.min_button, 12, 13)};
}

// Callbacks for the three title-bar buttons that count how often each button's action ran.
inline std::atomic<int> close_runs{0};
inline std::atomic<int> maximize_runs{0};
inline std::atomic<int> minimize_runs{0};
inline void CountClose() { ++close_runs; }
inline void CountMaximize() { ++maximize_runs; }
inline void CountMinimize() { ++minimize_runs; }

// A fixture whose test may open its frame window `w`: the tracking thread is stopped and
// awaited at the end, before the record (a member, so it outlives the test body) is destroyed.
class FrameTest : public SimTest {
 public:
  FrameWindow w;

  // Queues one message and waits until the tracking thread is back waiting on an empty queue:
  // its iteration has ended (or it waits for the follow-up of a press), so the next message is
  // taken, not dropped.
  void Send(uint32_t code, int x, int y) {
    sim::QueueMouse(code, x, y);
    ASSERT_TRUE(WaitForIdleReader()) << "message " << code;
  }

 protected:
  void TearDown() override {
    if (tracker_started_) {
      StopFrameTracking();
      EXPECT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end within 5 s";
    }
    tracking_stopped = 1;
    tracked_window = nullptr;
    tracker_thread = nullptr;
  }
  HWND Open(FrameWindow* w) {
    tracker_started_ = true;
    return OpenFrameWindow(w);
  }
  bool tracker_started_ = false;
};
