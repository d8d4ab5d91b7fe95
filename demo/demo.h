// The demo program: one 200 x 200 frame window titled "Tarnwick" that greets until closed.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/frame_window.h"
#include "platform/native_window.h"

// Set to 1 by ConfirmClose when the user confirms; the frame loop ends when it reads 1.
extern std::atomic<uint8_t> quit_requested;

// One pass of the frame loop, under the frame lock: the client area, "hello world" centred in
// it, "Good morning!" at its top-left corner, then the flush.
void DrawFramePass(FrameWindow* window);

// The close button's callback: asks the user to confirm in a box that the kit's window thread
// shows, and on OK requests the quit.
void ConfirmClose();

// The program's entry; reads none of its arguments and returns 0, or 1 at once when the system
// could not make the window.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show_command);
