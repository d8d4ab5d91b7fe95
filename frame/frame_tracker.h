// What the tracking thread's own files share (frame_tracking.cpp, its steps and its loop;
// frame_actions.cpp, the actions and the program's callbacks; frame_follow.cpp, following the
// system): the thread's state, the message as it acts on it, and the calls between them. Every
// call here runs on the tracking thread under FrameLock() (the Hold), which those that wait or call
// the program release meanwhile. Not installed with the package.
#pragma once

#include <cstdint>
#include <mutex>

#include "frame/frame_window.h"
#include "platform/kit.h"
#include "platform/native_window.h"

namespace frame_tracker {

// What the thread keeps for itself from its start.
struct Tracker {
  FrameWindow* window;
  HWND native;
  HCURSOR arrow_cursor;
  HCURSOR sizing_cursor;
  int32_t normal_width;  // the size to restore to: followed while the window is normal
  int32_t normal_height;
  // The show state as this thread last knew it: read at every event, and again right after each
  // show-state change of its own. A change it did not make itself came from the system.
  UINT seen_show_cmd;
};

// The frame lock as the tracking thread holds it: released around every wait and callback.
using Hold = std::unique_lock<std::mutex>;

// --- following the system (frame_follow.cpp) ---

// The show state as GetWindowPlacement's showCmd gives it, 0 for a window that is gone.
UINT ReadShowCmd(HWND native);
// Called right after the thread changed the show state itself, so that the next event does not
// take the change for the system's.
void NoteOwnShowState(Tracker* t);
// Takes the last normal size the program itself had, on the canvas and the native window.
void ReturnToNormalSize(Tracker* t);
// The frame made to follow the native window when the system changed it (its DPI first, then its
// size and show state), and the size to restore to taken while the window is normal. Returns the
// show state.
UINT FollowTheWindow(Tracker* t, bool dpi_changed);
// The window was activated or deactivated, or the system's colours or high contrast changed: the
// record keeps the state, and the bar and the faces are drawn again when their colours change.
void FollowActivation(Tracker* t);
void FollowSystemColors(Tracker* t);

// --- the actions (frame_actions.cpp) ---

// Readies this thread for its callbacks, once, as it starts.
void PrepareForCallbacks();
// The buttons' actions on release, which the window menu's items and an accessibility client's
// default actions share: the program's callback for the button, or the built-in action.
void CloseAction(Tracker* t, Hold& hold);
void MaximizeOrRestoreAction(Tracker* t, UINT show_cmd, Hold& hold);
void MinimizeAction(Tracker* t, Hold& hold);
// Shows the window menu with its top-left at the client point (x, y) and does what it chooses.
void ShowWindowMenu(Tracker* t, int x, int y, UINT show_cmd, Hold& hold);
// The window menu a press on the shown icon opens, below the bar's left end. As over a native
// caption's icon, a second press on the icon that dismisses it within the double-click time of its
// opening is the icon's double click: the close button's action (its confirmation asks).
void ShowIconMenu(Tracker* t, UINT show_cmd, Hold& hold);
// An accessibility client's default action on the part of that index (CaptionPartIndex).
void RunPartAction(Tracker* t, int index, UINT show_cmd, Hold& hold);
// The system's close request: the program's answer, or the close.
void AnswerCloseRequest(Tracker* t, Hold& hold);
// Hands a mouse message to the program's callback, without the frame lock.
void HandToProgram(Tracker* t, FrameMouseCallback program, const KitMouseMessage& message, Hold& hold);

}  // namespace frame_tracker
