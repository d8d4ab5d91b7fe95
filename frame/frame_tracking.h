// The mouse tracking thread of a frame window: button faces, actions, dragging and resizing.
#pragma once

#include "platform/native_window.h"

// The tracking thread's routine; its parameter is not read.
DWORD WINAPI TrackFrameMouse(LPVOID parameter);
