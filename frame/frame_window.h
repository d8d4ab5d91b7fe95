// The frame window's record, layout, button faces and painting: a kit window whose caption and
// border the program draws itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/kit.h"
#include "platform/native_window.h"

// A rectangle in canvas pixels, laid out exactly as the Win32 RECT.
struct Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(Rect) == sizeof(RECT), "Rect must have the layout of RECT");
static_assert(offsetof(Rect, left) == offsetof(RECT, left) && offsetof(Rect, top) == offsetof(RECT, top) &&
                  offsetof(Rect, right) == offsetof(RECT, right) && offsetof(Rect, bottom) == offsetof(RECT, bottom),
              "Rect must have the layout of RECT");
static_assert(sizeof(Rect) == sizeof(KitRect), "Rect must have the layout of the kit's text rectangle");

// A coordinate or size worked out in 64 bits, stored back in an int32: beyond its range it
// stops at the nearer end instead of wrapping around, so a window sized at the ends of int gets
// a layout at the ends of int.
inline int32_t SaturatedInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The same rectangle as the kit takes it for text.
inline KitRect AsKitRect(const Rect& r) { return KitRect{r.left, r.top, r.right, r.bottom}; }

// A callback with no arguments and no result; null selects a button's built-in behaviour.
using FrameCallback = void (*)();

// The three faces a title-bar button shows, in this order.
enum FaceIndex { kFaceNormal = 0, kFaceHover = 1, kFacePressed = 2, kFaceCount = 3 };

// One title-bar button: where it sits and its three pre-rendered faces.
struct TitleButton {
  Rect rect;
  KitImage faces[kFaceCount];  // constructed in FaceIndex order, destroyed in reverse
};

// What FrameWindow::title_mode may hold; any other value draws no title.
constexpr int32_t kTitleLeft = 1;     // left-aligned after the icon's square
constexpr int32_t kTitleCentred = 2;  // centred in the bar

// The icon square lies this far inside the bar's left, top and bottom edges.
constexpr int32_t kIconInset = 3;

// One frame window. Constructed with empty images; InitFrameWindow gives every other field its
// value. Never copied: while its window is open the tracking thread holds its address.
struct FrameWindow {
  int32_t width;
  int32_t height;
  const char* title;
  KitImage icon;
  uint8_t show_icon;
  int32_t title_mode;
  uint32_t title_color;
  Rect bar;
  uint32_t bar_color;
  TitleButton close_button;
  FrameCallback on_close;
  TitleButton max_button;
  TitleButton restore_button;
  FrameCallback on_maximize;
  TitleButton min_button;
  FrameCallback on_minimize;
  uint32_t client_color;
  uint8_t show_border;
  uint32_t border_color;
  int32_t resizable;

  FrameWindow() = default;
  FrameWindow(const FrameWindow&) = delete;
  FrameWindow& operator=(const FrameWindow&) = delete;
};

// Gives the record its defaults, lays out its buttons and renders their faces.
void InitFrameWindow(FrameWindow* window, int32_t width, int32_t height, const char* title, int32_t resizable,
                     uint8_t show_border);
// Hangs the four buttons from the right end of the bar.
void LayoutFrameWindow(FrameWindow* window);
// Renders the normal, hover and pressed faces of every button into its images.
void RenderButtonFaces(FrameWindow* window);
// The area below the bar down to the window's bottom edge, as wide as the bar.
Rect FrameClientRect(const FrameWindow* window);
// Paints the bar, its icon and title, and the window border.
void PaintTitleBar(FrameWindow* window);
// Fills the client area, outlined when the window has a border.
void PaintClientArea(FrameWindow* window);
// Paints the client area, then the title bar.
void PaintFrameWindow(FrameWindow* window);
