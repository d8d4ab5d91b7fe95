// What frame_automation.exe opens, what it writes to its log, and its exit codes, shared with its
// test.
#pragma once

namespace frame_automation {

constexpr const char* kTitle = "Automation";
constexpr int kWidth = 240, kHeight = 160;

// The caption's parts in the order the frame gives them, and the maximize button's name in the
// frame's Chinese texts ("最大化", UTF-8), which becomes the restore button's while maximized.
constexpr int kParts = 4, kBar = 0, kMinimize = 1, kMaximize = 2, kClose = 3;
constexpr const char* kMaximizeName = "\xE6\x9C\x80\xE5\xA4\xA7\xE5\x8C\x96";

// How long the script waits for each change an Invoke asks for.
constexpr int kWaitMilliseconds = 10000;

// The log (the file named by the program's one argument), tab-separated, one line a thing:
//   root TYPE NAME                 the fragment root's control type and name
//   children N                     how many children its navigation finds
//   element I TYPE ENABLED OFFSCREEN INVOKE X Y WIDTH HEIGHT NAME
//                                  a child: its control type, its truths (1/0), its bounding
//                                  rectangle on the screen, its name
//   point I FOUND                  the element the root finds at child I's centre
//   bar-pattern 0|1                whether the title bar gives an Invoke pattern
//   invoke I HRESULT               child I invoked (again, up to three times, while what it asks
//                                  for did not come: the frame drops an action that comes while
//                                  it is busy with the one before)
//   minimized|maximized|restored|asked|open|closed 0|1
//                                  whether what the Invoke asked for came within the wait (asked:
//                                  the close button's action ran; open: the window is still there)
//   close N                        the close button's action ran the N-th time (it closes from
//                                  the second on)
//   gone NAME_HRESULT INVOKE_HRESULT  a held element's answers once the window is gone
//   end                            the script ended
// An element line comes again for the minimize button while minimized and the maximize button
// while maximized.

constexpr int kExitNoLog = 3;     // no log file could be opened
constexpr int kExitNoWindow = 4;  // the window could not be opened

}  // namespace frame_automation
