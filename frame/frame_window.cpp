// The frame window's record: defaults, button layout, pre-rendered faces and painting.
#include "frame/frame_window.h"

#include <cassert>
#include <iterator>
#include <optional>

namespace {

// Line colours of the buttons' normal and hover faces, and of the close, maximize/restore and
// minimize buttons' pressed faces. Colours are 0xBBGGRR, the order Windows keeps them in: the
// pressed faces are red, azure and green.
constexpr uint32_t kNormalGlyph = 0xBEBEBE;
constexpr uint32_t kHoverGlyph = 0x969696;
constexpr uint32_t kClosePressed = 0x0000FF;
constexpr uint32_t kMaxPressed = 0xFF8000;
constexpr uint32_t kMinPressed = 0x3CE600;

// The dark app theme's caption: a dark bar, a white title, light glyphs that dim while inactive.
constexpr uint32_t kDarkBar = 0x202020;
constexpr uint32_t kDarkTitle = 0xFFFFFF;
constexpr uint32_t kDarkInactiveTitle = 0x8C8C8C;
constexpr uint32_t kDarkBorder = 0x505050;
constexpr uint32_t kDarkGlyph = 0xD0D0D0;
constexpr uint32_t kDarkInactiveGlyph = 0x6E6E6E;
constexpr uint32_t kDarkHoverGlyph = 0xFFFFFF;

// The caption's colours as they are drawn now: the record's while the window is active (or
// whatever window is, without inactive_look), its inactive title and glyphs while it is not; the
// dark theme's while the system's app theme is dark and the program follows it; and the system's
// own while high contrast is on, whatever the record says.
struct CaptionColors {
  uint32_t bar, title, border, normal_glyph, hover_glyph, close_pressed, max_pressed, min_pressed;
};
CaptionColors ColorsNow(const FrameWindow* window) {
  if (window->high_contrast) {
    const bool active = window->active != 0;
    const uint32_t text = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    const uint32_t highlight = GetSysColor(COLOR_HIGHLIGHT);
    return CaptionColors{GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION), text,
                         GetSysColor(COLOR_WINDOWFRAME), text, highlight, highlight, highlight, highlight};
  }
  const bool inactive = window->inactive_look && !window->active;
  if (window->follow_app_theme && window->dark_theme) {
    return CaptionColors{kDarkBar, inactive ? kDarkInactiveTitle : kDarkTitle, kDarkBorder,
                         inactive ? kDarkInactiveGlyph : kDarkGlyph, kDarkHoverGlyph, kClosePressed, kMaxPressed,
                         kMinPressed};
  }
  CaptionColors colors{window->bar_color, window->title_color, window->border_color, kNormalGlyph, kHoverGlyph,
                       kClosePressed, kMaxPressed, kMinPressed};
  if (inactive) {
    colors.title = window->inactive_title_color;
    colors.normal_glyph = window->inactive_glyph_color;
  }
  return colors;
}

enum class Glyph { kClose, kMaximize, kRestore, kMinimize };

// Draws a button's glyph on the current target, in coordinates of a w x h face, its insets scaled
// to the DPI.
void DrawButtonGlyph(Glyph glyph, int w, int h, int32_t dpi) {
  const int inset = ScaleForDpi(kGlyphInset, dpi);
  switch (glyph) {
    case Glyph::kClose:  // corner to corner, no margin
      KitLine(0, 0, w, h);
      KitLine(w, 0, 0, h);
      break;
    case Glyph::kMaximize:
      KitRectangle(inset, inset, w - inset, h - inset);
      break;
    case Glyph::kRestore: {
      const int back_far = ScaleForDpi(kRestoreBackFarInset, dpi), front_near = ScaleForDpi(kRestoreFrontNearInset, dpi);
      KitRectangle(inset, inset, w - back_far, h - back_far);
      KitFillRectangle(front_near, front_near, w - inset, h - inset);
      break;
    }
    case Glyph::kMinimize:
      KitLine(inset, h / 2, w - inset, h / 2);
      break;
  }
}

int RectWidth(const Rect& r) { return SaturatedInt32(int64_t{r.right} - r.left); }
int RectHeight(const Rect& r) { return SaturatedInt32(int64_t{r.bottom} - r.top); }

// A coordinate moved by `delta`, saturated.
int32_t Moved(int32_t coordinate, int64_t delta) { return SaturatedInt32(coordinate + delta); }

// The buttons hang from the bar's right end, kButtonWidth wide each and kButtonGap apart,
// kButtonMargin inside the bar's right, top and bottom edges (frame_window.h's table).
// The rectangle of the button in `slot`, counted from the bar's right end, at the DPI.
Rect ButtonRect(const Rect& bar, int slot, int32_t dpi) {
  const int64_t width = ScaleForDpi(kButtonWidth, dpi), gap = ScaleForDpi(kButtonGap, dpi);
  const int64_t margin = ScaleForDpi(kButtonMargin, dpi);
  const int64_t right_inset = margin + slot * (width + gap);
  return Rect{Moved(bar.right, -(right_inset + width)), Moved(bar.top, margin), Moved(bar.right, -right_inset),
              Moved(bar.bottom, -margin)};
}

// Renders one button's three faces through a scratch image that the caller made the target.
void RenderFaces(TitleButton* button, KitImage* scratch, Glyph glyph, const uint32_t (&colors)[kFaceCount],
                 int32_t dpi) {
  // A face of no width or height, or larger than the kit's largest image, is an empty image
  // whatever is drawn on it; within that range the glyph's coordinates cannot overflow.
  const int w = std::clamp(RectWidth(button->rect), 0, KIT_MAX_SIDE);
  const int h = std::clamp(RectHeight(button->rect), 0, KIT_MAX_SIDE);
  for (int face = kFaceNormal; face <= kFacePressed; ++face) {
    KitClear();
    KitSetLineColor(colors[face]);
    DrawButtonGlyph(glyph, w, h, dpi);
    button->faces[face] = *scratch;
  }
}

}  // namespace

void InitFrameWindow(FrameWindow* window, int32_t width, int32_t height, const char* title, int32_t resizable,
                     uint8_t show_border) {
  assert(window != nullptr && "InitFrameWindow: no record");
  window->width = width;
  window->height = height;
  window->title = title;
  window->dpi = KitWindowDpi();
  window->bar = Rect{0, 0, width, FrameScaled(window, kBarHeight)};
  window->show_icon = 1;
  window->title_mode = kTitleCentred;
  window->title_color = 0x787878;   // grey
  window->bar_color = 0xFFFFFF;     // white
  window->client_color = 0xAA0000;  // dark blue
  window->border_color = 0x000000;  // black
  window->on_close = nullptr;
  window->on_maximize = nullptr;
  window->on_minimize = nullptr;
  window->resizable = resizable;
  window->show_border = show_border;
  window->user_data = nullptr;
  window->on_close_window = nullptr;
  window->on_maximize_window = nullptr;
  window->on_minimize_window = nullptr;
  window->on_client_mouse = nullptr;
  window->on_close_request = nullptr;
  window->queue_keys = 0;
  window->native_frame = 0;
  window->inactive_look = 0;
  window->inactive_title_color = 0xAAAAAA;  // light grey
  window->inactive_glyph_color = 0xDCDCDC;  // lighter grey
  window->follow_app_theme = 0;
  window->active = 1;
  window->dark_theme = 0;
  window->high_contrast = 0;
  LayoutFrameWindow(window);
  RenderButtonFaces(window);
}

void LayoutFrameWindow(FrameWindow* window) {
  assert(window != nullptr && "LayoutFrameWindow: no record");
  const int32_t dpi = window->dpi;
  window->close_button.rect = ButtonRect(window->bar, 0, dpi);
  window->max_button.rect = ButtonRect(window->bar, 1, dpi);
  window->restore_button.rect = ButtonRect(window->bar, 1, dpi);  // shown in the maximize button's place
  window->min_button.rect = ButtonRect(window->bar, 2, dpi);
}

void RenderButtonFaces(FrameWindow* window) {
  assert(window != nullptr && "RenderButtonFaces: no record");
  KitImage* remembered = KitGetTarget();
  const CaptionColors c = ColorsNow(window);
  struct Job {
    TitleButton* button;
    Glyph glyph;
    uint32_t colors[kFaceCount];
  };
  const Job jobs[] = {{&window->close_button, Glyph::kClose, {c.normal_glyph, c.hover_glyph, c.close_pressed}},
                      {&window->max_button, Glyph::kMaximize, {c.normal_glyph, c.hover_glyph, c.max_pressed}},
                      {&window->restore_button, Glyph::kRestore, {c.normal_glyph, c.hover_glyph, c.max_pressed}},
                      {&window->min_button, Glyph::kMinimize, {c.normal_glyph, c.hover_glyph, c.min_pressed}}};
  // The scratch images outlive the loop: they are released only after the target is restored,
  // so no image is destroyed while it is the target.
  std::optional<KitImage> scratch[std::size(jobs)];
  for (size_t i = 0; i < std::size(jobs); ++i) {
    const Rect& r = jobs[i].button->rect;
    KitImage* image = &scratch[i].emplace(RectWidth(r), RectHeight(r));
    KitSetTarget(image);
    KitSetBackgroundColor(c.bar);
    KitSetLineStyle(KIT_SOLID, FrameScaled(window, kGlyphThickness), nullptr, 0);
    RenderFaces(jobs[i].button, image, jobs[i].glyph, jobs[i].colors, window->dpi);
  }
  KitSetTarget(remembered);
}

Rect FrameClientRect(const FrameWindow* window) {
  return Rect{window->bar.left, window->bar.bottom, window->bar.right, window->height};
}

void PaintTitleBar(FrameWindow* window) {
  assert(window != nullptr && "PaintTitleBar: no record");
  const Rect& bar = window->bar;
  const CaptionColors colors = ColorsNow(window);
  KitSetFillColor(colors.bar);
  KitSetLineColor(colors.border);
  KitFillRectangle(bar.left, bar.top, bar.right, bar.bottom);
  if (window->show_icon) {
    const int32_t inset = FrameIconInset(window);
    KitPutImage(Moved(bar.left, inset), Moved(bar.top, inset), &window->icon, KIT_SRCCOPY);
  }
  KitSetBackgroundMode(KIT_TRANSPARENT);
  KitSetTextColor(colors.title);
  KitSetFontHeight(FrameScaled(window, KIT_DEFAULT_FONT_HEIGHT));
  if (window->title_mode == kTitleLeft) {
    // Left-aligned after the square at the bar's left end that holds the icon.
    const KitRect text = AsKitRect(Rect{Moved(bar.left, RectHeight(bar)), bar.top, bar.right, bar.bottom});
    KitTextInRect(window->title, &text, KIT_DT_VCENTER | KIT_DT_SINGLELINE);
  } else if (window->title_mode == kTitleCentred) {
    const KitRect text = AsKitRect(bar);
    KitTextInRect(window->title, &text, KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE);
  }
  if (window->show_border) KitRectangle(0, 0, window->width, window->height);
}

void PaintClientArea(FrameWindow* window) {
  assert(window != nullptr && "PaintClientArea: no record");
  KitSetFillColor(window->client_color);
  KitSetFillStyle(KIT_SOLID, /*hatch=*/0, nullptr);
  const Rect r = FrameClientRect(window);
  if (window->show_border) {
    KitFillRectangle(r.left, r.top, r.right, r.bottom);
  } else {
    KitSolidRectangle(r.left, r.top, r.right, r.bottom);
  }
}

void PaintFrameWindow(FrameWindow* window) {
  assert(window != nullptr && "PaintFrameWindow: no record");
  PaintClientArea(window);
  PaintTitleBar(window);
}
