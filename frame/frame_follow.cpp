// How the tracking thread follows the system: the show state as it reads it, and the frame made to
// match a native window that the system sized, restored or moved to another DPI behind the
// program's back, so that the canvas, the bar and the buttons lie where the window is. The rule it
// keeps: a DPI change is followed before any size, and a size the system gave never becomes the
// size to restore to unless the window is normal.
#include <algorithm>

#include "frame/frame_caption.h"
#include "frame/frame_size.h"
#include "frame/frame_size_internal.h"
#include "frame/frame_tracker.h"

namespace frame_tracker {
// The show state as GetWindowPlacement's showCmd gives it (which Windows works out from the same
// two state bits), and 0 for a window that is gone, whose placement cannot be had. It is read at
// every mouse message: under Wine, GetWindowPlacement of a maximized window works out the
// monitor's work area, where IsIconic and IsZoomed read two bits.
UINT ReadShowCmd(HWND native) {
  if (!IsWindow(native)) return 0;
  if (IsIconic(native)) return SW_SHOWMINIMIZED;
  if (IsZoomed(native)) return SW_SHOWMAXIMIZED;
  return SW_SHOWNORMAL;
}

// Called right after the thread changed the show state itself, so that the next message does not
// take the change for the system's.
void NoteOwnShowState(Tracker* t) { t->seen_show_cmd = ReadShowCmd(t->native); }

// Takes the last normal size the program itself had, on the canvas and the native window.
void ReturnToNormalSize(Tracker* t) {
  t->window->width = t->normal_width;
  t->window->height = t->normal_height;
  ApplyFrameSize(t->window);
}

namespace {

// The native window's outer size, wide enough for any rectangle the system reports.
struct OuterSize {
  bool known;
  int64_t width;
  int64_t height;
};

OuterSize ReadOuterSize(HWND native) {
  RECT r = {};
  if (!GetWindowRect(native, &r)) return OuterSize{false, 0, 0};
  return OuterSize{true, static_cast<int64_t>(r.right) - r.left, static_cast<int64_t>(r.bottom) - r.top};
}

// Makes the frame match a native window that the system changed behind the program's back (a
// restore from the taskbar or the keyboard, another program's ShowWindow or SetWindowPos), so
// that the canvas, the bar and the buttons lie where the window is. Runs before the normal size
// is taken from the record: a record left at the maximized size by a system restore must not
// become the size to restore to.
void FollowNativeWindow(Tracker* t, UINT show_cmd, const OuterSize& outer) {
  FrameWindow* window = t->window;
  const UINT seen = t->seen_show_cmd;
  t->seen_show_cmd = show_cmd;
  // A minimized window's rectangle is the system's small bar or icon, nothing the frame can take.
  if (show_cmd != SW_SHOWNORMAL && show_cmd != SW_SHOWMAXIMIZED) return;
  if (show_cmd == SW_SHOWNORMAL && (seen == SW_SHOWMINIMIZED || seen == SW_SHOWMAXIMIZED)) {
    // The system restored the window to its own idea of the normal rectangle; the program's
    // normal size is the one to come back to, as its own restore does.
    ReturnToNormalSize(t);
    return;
  }
  if (!outer.known) return;
  if (outer.width == window->width + kNativeOverCanvas && outer.height == window->height + kNativeOverCanvas) {
    // The window has the record's size; the canvas may not, when the memory for it ran out as
    // it was last sized: it is sized again now, so that the bar lies where the window is.
    int canvas_width = 0, canvas_height = 0;
    KitGetCanvasSize(&canvas_width, &canvas_height);
    if (canvas_width != window->width || canvas_height != window->height) ApplyFrameSize(window);
    return;
  }
  // This also takes the system's clamp of a size the program asked for: under Wine a maximized
  // window asked to be 1025 x 807 is held at 1025 x 780, and the frame then takes 1024 x 779, so
  // that its border and its corner lie at the window's real edge rather than below the screen.
  window->width = CanvasLengthFor(outer.width, FrameLeastWidth(window));
  window->height = CanvasLengthFor(outer.height, FrameLeastHeight(window));
  FollowFrameSize(window);
}

// The window moved to a display of another scale and took the size the system suggests there:
// the frame lays itself out again at the new DPI. A maximized or minimized window's normal size,
// the one to restore to, is kept in the new scale, so that it comes back as large on the new
// display as it was on the old; a normal window's is the size the system gave it.
void FollowDpiChange(Tracker* t, int32_t dpi, UINT show_cmd) {
  FrameWindow* window = t->window;
  const int32_t old_dpi = window->dpi;
  ApplyFrameDpi(window, dpi);
  if (show_cmd == SW_SHOWNORMAL) {
    t->normal_width = window->width;
    t->normal_height = window->height;
  } else {
    t->normal_width = std::max<int32_t>(RescaleForDpi(t->normal_width, old_dpi, window->dpi),
                                        SaturatedInt32(FrameLeastWidth(window)));
    t->normal_height = std::max<int32_t>(RescaleForDpi(t->normal_height, old_dpi, window->dpi),
                                         SaturatedInt32(FrameLeastHeight(window)));
  }
}

}  // namespace

// What the iteration of every event but the close request begins with, under the frame lock: the
// frame made to follow the native window when the system changed it (its size, its show state),
// and the size to restore to taken while the window is normal. A DPI change is followed before any
// size: the window has the size the system gave it for the new DPI, and the first picture after the
// change is the frame laid out at that DPI, whole. Returns the show state.
UINT FollowTheWindow(Tracker* t, bool dpi_changed) {
  // Read under the lock, so that no size change of the program's lies between them and the
  // comparison; the size first: should the system change the window between the two reads, a
  // maximize is then seen with the old size (and followed at the next message) rather than a
  // maximized size being taken for a normal one.
  const OuterSize outer = ReadOuterSize(t->native);
  const UINT show_cmd = ReadShowCmd(t->native);
  // The DPI is the system's for the window: the kit queued a change it saw happen.
  const int32_t dpi = dpi_changed ? KitWindowDpi() : t->window->dpi;
  if (dpi != t->window->dpi) {
    t->seen_show_cmd = show_cmd;
    FollowDpiChange(t, dpi, show_cmd);
  } else {
    FollowNativeWindow(t, show_cmd, outer);
  }
  if (show_cmd == SW_SHOWNORMAL) {
    t->normal_width = t->window->width;
    t->normal_height = t->window->height;
  }
  return show_cmd;
}

void FollowActivation(Tracker* t) {
  FrameWindow* window = t->window;
  // The system's answer, not the message's word: anyone can send a window WM_ACTIVATE, and by
  // the time the event is taken the activation has settled.
  const bool active = GetForegroundWindow() == t->native;
  if (window->active == (active ? 1 : 0)) return;
  window->active = active ? 1 : 0;
  // Only a look that differs between the two states is drawn again.
  if (window->inactive_look || window->high_contrast) RepaintCaption(window);
}

void FollowSystemColors(Tracker* t) {
  FrameWindow* window = t->window;
  const bool was_high_contrast = window->high_contrast != 0;
  const uint8_t was_dark = window->dark_theme;
  window->high_contrast = SystemHighContrastOn() ? 1 : 0;
  window->dark_theme = window->follow_app_theme && SystemAppThemeDark() ? 1 : 0;
  // High contrast's colours are the system's, which may have changed while it stays on.
  if (was_high_contrast || window->high_contrast || was_dark != window->dark_theme) RepaintCaption(window);
}

}  // namespace frame_tracker
