// What the exit-race program does and returns, shared by the Windows program and its test.
#pragma once

#include <cstdint>

namespace kit_race {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr uint32_t kColor = 0x00308040;  // 0x00BBGGRR
// WinMain's result when its return wins the race; the close request's exit code is 0.
constexpr int kMainExitCode = 3;
// How long after the first frame WinMain returns: time enough for the second thread to start.
constexpr int kLeadMs = 100;

}  // namespace kit_race
