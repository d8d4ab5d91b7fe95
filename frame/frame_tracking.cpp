// The mouse tracking thread of a frame window.
#include "frame/frame_tracking.h"

#include "frame/frame_lifecycle.h"

// Until the tracking behaviour lands, the thread only waits for messages and discards them, so
// that the title bar shows no faces yet and nothing reacts to the mouse.
DWORD WINAPI TrackFrameMouse(LPVOID) {
  while (tracking_stopped != 1) {
    KitNextMouseMessage();
    KitFlushMouseMessages();
  }
  return 0;
}
