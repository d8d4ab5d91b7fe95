// Shared helpers of the kit and frame unit tests: a fixture that resets the simulation, and
// waiting on conditions with a deadline.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/kit.h"
#include "platform/kit/kit_host.h"
#include "platform/sim/sim.h"

// Polls the condition until it holds or the timeout passes; returns whether it held.
inline bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Waits until a reader (the tracking thread) is blocked on an empty mouse queue: a message queued
// then is taken, not dropped by the end of an iteration still running.
inline bool WaitForIdleReader(int timeout_ms = 5000) {
  return WaitUntil([] { return KitCoreMouseReadersWaiting() > 0; }, timeout_ms);
}

// Every test starts from a fresh simulation and kit.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
};
