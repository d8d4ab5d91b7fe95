// Waiting on a condition with a deadline, for the tests on the simulated host and the stress
// driver alike (it needs no GoogleTest).
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls the condition every millisecond until it holds or the timeout passes; returns whether it
// held.
inline bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
