// The gallery: a second program on the frame window, showing in two exhibits what the demo
// (tarnwick.exe) leaves at its defaults.
//
//   gallery.exe          the main exhibit, "Tarnwick gallery", 320 x 240: resizable, an icon the
//                        program draws itself (a green square with a gold centre) and the title
//                        left-aligned after it, its own bar, title, client and border colours,
//                        and maximize and minimize callbacks of its own;
//   gallery.exe fixed    "Gallery: fixed", 300 x 180: not resizable (the maximize button does
//                        nothing, a press on it drags the window, a double click on the bar does
//                        not maximize, the corner does not resize), no border, no icon, the
//                        title centred on a dark bar, and the same callbacks;
//   gallery.exe native   the main exhibit, pixel for pixel, in a window that keeps the system's
//                        sizing frame (native_frame): it sizes from every edge and corner through
//                        the system, maximizes to the work area, and on Windows snaps.
//
// Anything else on the command line ends the program at once with exit code 2, before any window
// opens. Every exhibit dims its title and its buttons' glyphs while another window is active
// (inactive_look), and takes the dark caption while the system's app theme is dark
// (follow_app_theme).
//
// The callbacks replace the buttons' built-in actions: releasing the maximize button does not
// maximize and releasing the minimize button does not minimize. Each release instead counts, and
// the client area shows both counts, as a number beside a swatch whose colour steps on at every
// release. In the fixed exhibit the maximize count never moves, since a window that is not
// resizable never runs on_maximize. In the main exhibit a double click on the bar still
// maximizes (the built-in action, which takes no callback); the maximize button's callback then
// also gives the program's way back: it restores the window, and the frame returns to its last
// normal size with the next mouse message, as after any restore of the system's.
//
// The close button keeps its built-in action: the window closes without asking, the tracking
// thread ends, and the frame loop, which sees that, ends the program with exit code 0.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_tracking.h"
#include "frame/frame_window.h"

namespace {

// Colours are 0x00BBGGRR, as Windows keeps them.
struct Exhibit {
  const char* title;
  int32_t width;
  int32_t height;
  int32_t resizable;
  uint8_t show_border;
  uint8_t show_icon;
  int32_t title_mode;
  uint32_t bar_color;
  uint32_t title_color;
  uint32_t client_color;
  uint32_t border_color;
  uint32_t text_color;
  const char* caption;  // a line at the foot of the client area, saying what the exhibit shows
  uint32_t inactive_title_color;  // the title while another window is active (inactive_look)
};

constexpr Exhibit kMainExhibit = {
    "Tarnwick gallery", 320, 240, /*resizable=*/1, /*show_border=*/1, /*show_icon=*/1, kTitleLeft,
    /*bar=*/0xD8F4FF,     // cream
    /*title=*/0x1E3C8C,   // brown
    /*client=*/0xF2E8D8,  // pale blue
    /*border=*/0x6E4A1F,  // navy
    /*text=*/0x404040,    // dark grey
    "resizable; try the word fixed",
    /*inactive title=*/0x96AAD2};  // faded brown

constexpr Exhibit kFixedExhibit = {
    "Gallery: fixed", 300, 180, /*resizable=*/0, /*show_border=*/0, /*show_icon=*/0, kTitleCentred,
    /*bar=*/0x5A4034,     // slate
    /*title=*/0xC0F0FF,   // pale yellow
    /*client=*/0xE0F0E8,  // mint
    /*border=*/0x2020C0,  // red: with no border it outlines the bar alone
    /*text=*/0x404040,
    "not resizable, no border",
    /*inactive title=*/0x8CA0A8};  // faded yellow

// The icon: a green square with a gold square in its middle.
constexpr uint32_t kIconGreen = 0x3C9A2E;
constexpr uint32_t kIconGold = 0x10C8F8;
constexpr int32_t kIconGoldMargin = 7;  // from each edge of the icon to the gold square

// A swatch takes the next of these colours at each release of its button: red, green, blue,
// amber, then red again.
constexpr uint32_t kSwatchColors[] = {0x3030D0, 0x30A030, 0xD07030, 0x20B0E0};
constexpr int32_t kSwatchColorCount = sizeof kSwatchColors / sizeof kSwatchColors[0];

// Where the client area's pieces lie, from the client area's top-left corner.
constexpr int32_t kSwatchLeft = 16;
constexpr int32_t kSwatchSide = 32;
constexpr int32_t kMaxSwatchTop = 16;
constexpr int32_t kMinSwatchTop = 64;
constexpr int32_t kCountLeft = kSwatchLeft + kSwatchSide + 12;
constexpr int32_t kCountDown = 8;       // the count's line, below its swatch's top
constexpr int32_t kCaptionUp = 28;      // the caption's line, above the client area's bottom

constexpr DWORD kPassPauseMs = 10;

// The releases counted by the callbacks. They are written on the tracking thread, which runs the
// callbacks without the frame lock, and read by the frame loop: each is one atomic counter, and
// nothing else passes between the threads through them.
std::atomic<int32_t> maximize_releases{0};
std::atomic<int32_t> minimize_releases{0};

// The maximize button's callback. It counts; and when the window is maximized (by a double click
// on the bar) it restores it, as the built-in action would have: the frame follows the restore at
// its next mouse message, back to its last normal size. It only asks the system, so it needs
// neither the frame lock nor the record.
void CountMaximize() {
  maximize_releases.fetch_add(1, std::memory_order_relaxed);
  HWND native = static_cast<HWND>(KitWindowHandle());
  if (IsZoomed(native)) ShowWindow(native, SW_SHOWNORMAL);
}

// The minimize button's callback: it counts, and the window stays as it is.
void CountMinimize() { minimize_releases.fetch_add(1, std::memory_order_relaxed); }

// The exhibit the command line names (none for a word the gallery does not know), and whether its
// window keeps the system's frame.
struct Choice {
  const Exhibit* exhibit;
  bool native_frame;
};
Choice ChosenExhibit(const char* command_line) {
  const char* word = command_line ? command_line : "";
  while (*word == ' ' || *word == '\t') ++word;
  size_t length = std::strcspn(word, " \t");
  const char* rest = word + length;
  while (*rest == ' ' || *rest == '\t') ++rest;
  if (*rest != '\0') return Choice{nullptr, false};  // one word at most
  if (length == 0) return Choice{&kMainExhibit, false};
  if (length == 5 && std::strncmp(word, "fixed", 5) == 0) return Choice{&kFixedExhibit, false};
  if (length == 6 && std::strncmp(word, "native", 6) == 0) return Choice{&kMainExhibit, true};
  return Choice{nullptr, false};
}

// Draws the icon into the record's image at the size OpenFrameWindow gives it, which keeps the
// picture. Runs before the window opens: the drawing target is switched, and no other thread may
// draw meanwhile.
void DrawIcon(FrameWindow* window) {
  const int side = window->bar.bottom - window->bar.top - 2 * FrameIconInset(window);
  KitResize(&window->icon, side, side);
  KitImage* const previous = KitGetTarget();
  KitSetTarget(&window->icon);
  KitSetBackgroundColor(kIconGreen);
  KitClear();
  KitSetFillColor(kIconGold);
  KitSolidRectangle(kIconGoldMargin, kIconGoldMargin, side - 1 - kIconGoldMargin, side - 1 - kIconGoldMargin);
  KitSetTarget(previous);
}

void DrawCount(const Rect& area, int32_t top, const char* name, int32_t count) {
  KitSetFillColor(kSwatchColors[count % kSwatchColorCount]);
  KitSolidRectangle(area.left + kSwatchLeft, area.top + top, area.left + kSwatchLeft + kSwatchSide - 1,
                    area.top + top + kSwatchSide - 1);
  char text[40];
  std::snprintf(text, sizeof text, "%s released: %ld", name, static_cast<long>(count));
  KitTextAt(area.left + kCountLeft, area.top + top + kCountDown, text);
}

// One pass of the frame loop, under the frame lock: the client area, the two counts and the
// caption, then the flush.
void DrawGalleryPass(FrameWindow* window, const Exhibit& exhibit) {
  std::lock_guard<std::mutex> hold(FrameLock());
  PaintClientArea(window);
  const Rect area = FrameClientRect(window);
  KitSetTextColor(exhibit.text_color);
  DrawCount(area, kMaxSwatchTop, "maximize", maximize_releases.load(std::memory_order_relaxed));
  DrawCount(area, kMinSwatchTop, "minimize", minimize_releases.load(std::memory_order_relaxed));
  KitTextAt(area.left + kSwatchLeft, area.bottom - kCaptionUp, exhibit.caption);
  KitFlushBatch();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  const Choice chosen = ChosenExhibit(command_line);
  if (!chosen.exhibit) return 2;
  const Exhibit& exhibit = *chosen.exhibit;

  FrameWindow window;
  InitFrameWindow(&window, exhibit.width, exhibit.height, exhibit.title, exhibit.resizable, exhibit.show_border);
  window.show_icon = exhibit.show_icon;
  window.title_mode = exhibit.title_mode;
  window.bar_color = exhibit.bar_color;
  window.title_color = exhibit.title_color;
  window.client_color = exhibit.client_color;
  window.border_color = exhibit.border_color;
  window.on_maximize = CountMaximize;
  window.on_minimize = CountMinimize;
  window.native_frame = chosen.native_frame ? 1 : 0;
  // Dimmed while another window is active, as a native caption is, and dark in the dark app theme.
  window.inactive_look = 1;
  window.follow_app_theme = 1;
  window.inactive_title_color = exhibit.inactive_title_color;
  // The faces were rendered on the default white bar: again, on this one.
  RenderButtonFaces(&window);
  if (exhibit.show_icon) DrawIcon(&window);
  if (!OpenFrameWindow(&window)) return 1;  // the system made no window: nothing to show
  // What the canvas gains when it grows (a maximize, a corner resize) takes the client's colour
  // until the next pass paints it.
  KitSetBackgroundColor(exhibit.client_color);

  // The close button's built-in action closes the window and stops the tracking thread.
  while (tracking_stopped != 1) {
    DrawGalleryPass(&window, exhibit);
    Sleep(kPassPauseMs);
  }
  // The tracking thread may still be finishing the iteration that closed the window.
  StopFrameTracking();
  return 0;
}
