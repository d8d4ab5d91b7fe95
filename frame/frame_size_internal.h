// What the frame's opening shares with its sizes (frame_size.cpp): the native window sized to
// the record, the least size it keeps, the icon's side. Not installed with the package.
#pragma once

#include "frame/frame_window.h"
#include "platform/native_window.h"

// The native window at the record's size and one pixel, at the top of the z-order, where it
// stands. From any thread but the window thread, the call waits while that thread sizes the window.
void SizeNativeWindow(HWND native, const FrameWindow* window);
// Tells the kit the least size the native window takes, whoever sizes it.
void HoldLeastSize(const FrameWindow* window);
// The icon, a square of the bar's height less its insets, keeping its picture.
void SizeIcon(FrameWindow* window);
// The bar and the buttons' faces drawn again in the colours of now (their state: active or not,
// high contrast), the faces put again once the tracking thread shows them; flushed by the caller.
// Under FrameLock(), on the tracking thread.
void RepaintCaption(FrameWindow* window);
