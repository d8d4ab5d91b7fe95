// What frame_close.exe does and how it reports, shared with its test.
#pragma once

namespace frame_close {

constexpr const char* kTitle = "frame close";
constexpr int kWidth = 200, kHeight = 200;

// Exit codes. Success is not 0: the kit's own way out (a system close request) ends with 0.
constexpr int kExitClosed = 7;    // CloseFrameWindow returned, the window and its menu gone
constexpr int kExitNoWindow = 3;  // the window could not be opened
constexpr int kExitStillOpen = 4;  // CloseFrameWindow returned with the window or its menu still there

}  // namespace frame_close
