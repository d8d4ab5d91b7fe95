// Shared helpers of the kit and frame unit tests: a fixture that resets the simulation, and
// waiting on conditions with a deadline.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/kit.h"
#include "platform/kit/kit_testing.h"
#include "platform/sim/sim.h"
#include "tests/unit/wait_until.h"

// A colour as the kit names it, 0x00BBGGRR, for failure messages.
inline std::string ColorText(uint32_t color) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(color));
  return text;
}

// Paints all of an image in one colour, the current target kept.
inline void PaintAll(KitImage* image, uint32_t color) {
  KitImage* before = KitGetTarget();
  KitSetTarget(image);
  KitSetBackgroundColor(color);
  KitClear();
  KitSetTarget(before);
}

// The pixels of an image, read by copying it onto the window canvas and presenting that.
inline sim::Picture ImagePicture(const KitImage& image) {
  KitImage* before = KitGetTarget();
  KitSetTarget(nullptr);
  KitPutImage(0, 0, &image, KIT_SRCCOPY);
  KitFlushBatch();
  KitSetTarget(before);
  sim::Picture canvas = sim::Presented();
  sim::Picture out;
  out.width = image.Width();
  out.height = image.Height();
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) out.pixels.push_back(canvas.At(x, y));
  }
  return out;
}

// The bounding box of the pixels of one colour inside [left, right) x [top, bottom).
struct InkBounds {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
inline InkBounds BoundsOf(const sim::Picture& p, uint32_t color, int left = 0, int top = 0, int right = 1 << 30,
                          int bottom = 1 << 30) {
  InkBounds b;
  for (int y = std::max(0, top); y < std::min(bottom, p.height); ++y) {
    for (int x = std::max(0, left); x < std::min(right, p.width); ++x) {
      if (p.At(x, y) != color) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

// How many pixels of one colour lie inside [left, right) x [top, bottom).
inline int CountOf(const sim::Picture& p, uint32_t color, int left = 0, int top = 0, int right = 1 << 30,
                   int bottom = 1 << 30) {
  int n = 0;
  for (int y = std::max(0, top); y < std::min(bottom, p.height); ++y) {
    for (int x = std::max(0, left); x < std::min(right, p.width); ++x) n += p.At(x, y) == color;
  }
  return n;
}

// Waits until a reader (the tracking thread) is blocked on an empty mouse queue: a message queued
// then is taken, not dropped by the end of an iteration still running.
inline ::testing::AssertionResult WaitForIdleReader(int timeout_ms = 5000) {
  if (WaitUntil([] { return kit::MouseReadersWaiting() > 0; }, timeout_ms)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no reader waited on the mouse queue within " << timeout_ms
                                       << " ms: the tracking thread did not come back for input";
}

// Every test starts from a fresh simulation and kit.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
};
