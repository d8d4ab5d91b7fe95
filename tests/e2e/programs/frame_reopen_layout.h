// What frame_reopen.exe does and how it reports, shared with its test.
#pragma once

namespace frame_reopen {

constexpr const char* kTitle = "reopen";
constexpr int kWidth = 200, kHeight = 200;
constexpr int kRounds = 60;

// Exit codes. Success is not 0: a process ended half way by the kit's own way out (which ends with
// 0, as a system close request does) must not pass for one that went through every round.
constexpr int kExitAllRounds = 7;
constexpr int kExitNotOpened = 3;         // an opening after a close gave no window
constexpr int kExitSecondOpened = 4;      // an opening while one was open was not refused
constexpr int kExitNoAnswer = 5;          // the tracking thread did not answer the mouse
constexpr int kExitNotClosed = 6;         // the built-in close did not close the window

}  // namespace frame_reopen
