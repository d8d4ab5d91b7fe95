// The caption's model: the parts under a point, the actions a show state and `resizable` enable,
// the window menu's items made from them, and the parts as the kit is told them.
#include "frame/frame_caption.h"

namespace {

bool StrictlyInside(const Rect& r, int32_t x, int32_t y) {
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

// Whether the point lies in the resizing corner: kCornerSide in from the canvas's right and
// bottom edges, both bounds excluded.
bool InCorner(const FrameWindow* window, int32_t x, int32_t y) {
  const int64_t width = window->width, height = window->height;  // width - side must not wrap
  const int64_t side = FrameScaled(window, kCornerSide);
  return width - side < x && x < width && height - side < y && y < height;
}

bool InHalfOpen(const Rect& r, int32_t x, int32_t y) {
  return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// The buttons' names, as Windows names its caption's buttons in the program's language, in the
// kit's text encoding: the system code page's bytes (code page 936, as the demo's texts), or UTF-8.
struct ButtonNames {
  const char* minimize;
  const char* maximize;
  const char* restore;
  const char* close;
};
constexpr ButtonNames kAnsiNames = {"\xD7\xEE\xD0\xA1\xBB\xAF", "\xD7\xEE\xB4\xF3\xBB\xAF",
                                    "\xCF\xF2\xCF\xC2\xBB\xB9\xD4\xAD", "\xB9\xD8\xB1\xD5"};
constexpr ButtonNames kUtf8Names = {"\xE6\x9C\x80\xE5\xB0\x8F\xE5\x8C\x96", "\xE6\x9C\x80\xE5\xA4\xA7\xE5\x8C\x96",
                                    "\xE5\x90\x91\xE4\xB8\x8B\xE8\xBF\x98\xE5\x8E\x9F", "\xE5\x85\xB3\xE9\x97\xAD"};

}  // namespace

CaptionActions ActionsFor(UINT show_cmd, int32_t resizable) {
  const bool maximized = show_cmd == SW_SHOWMAXIMIZED;
  const bool minimized = show_cmd == SW_SHOWMINIMIZED;
  const bool normal = !maximized && !minimized;
  const bool sizable = ResizableSetting(resizable);
  CaptionActions actions{};
  actions.restore = !normal;
  actions.move = !maximized;
  actions.size = sizable && normal;
  actions.minimize = !minimized;
  actions.maximize = sizable && !maximized;
  actions.close = true;
  actions.max_button = sizable;
  actions.corner = sizable;
  return actions;
}

unsigned WindowMenuItems(UINT show_cmd, int32_t resizable) {
  const CaptionActions actions = ActionsFor(show_cmd, resizable);
  unsigned items = 0;
  if (actions.restore) items |= KIT_MENU_RESTORE;
  if (actions.move) items |= KIT_MENU_MOVE;
  if (actions.size) items |= KIT_MENU_SIZE;
  if (actions.minimize) items |= KIT_MENU_MINIMIZE;
  if (actions.maximize) items |= KIT_MENU_MAXIMIZE;
  if (actions.close) items |= KIT_MENU_CLOSE;
  return items;
}

Rect FrameIconRect(const FrameWindow* window) {
  const int64_t left = int64_t{window->bar.left} + FrameIconInset(window);
  const int64_t top = int64_t{window->bar.top} + FrameIconInset(window);
  return Rect{SaturatedInt32(left), SaturatedInt32(top), SaturatedInt32(left + window->icon.Width()),
              SaturatedInt32(top + window->icon.Height())};
}

namespace {

// The buttons the point lies on (kOnAnyButton's bits): all the parts' states need, which read
// nothing else of the record, the images least of all.
unsigned ButtonsAt(const FrameWindow* window, int32_t x, int32_t y) {
  unsigned parts = 0;
  if (StrictlyInside(window->close_button.rect, x, y)) parts |= kOnClose;
  if (StrictlyInside(window->max_button.rect, x, y)) parts |= kOnMaximize;
  if (StrictlyInside(window->min_button.rect, x, y)) parts |= kOnMinimize;
  return parts;
}

}  // namespace

unsigned CaptionPartsAt(const FrameWindow* window, int32_t x, int32_t y) {
  unsigned parts = ButtonsAt(window, x, y);
  // In a window so narrow that they meet, the buttons, drawn over the icon, keep the point.
  if (window->show_icon && !(parts & kOnAnyButton) && StrictlyInside(FrameIconRect(window), x, y)) parts |= kOnIcon;
  if (StrictlyInside(window->bar, x, y)) parts |= kOnBar;
  if (InCorner(window, x, y)) parts |= kOnCorner;
  if (InHalfOpen(FrameClientRect(window), x, y)) parts |= kOnClient;
  return parts;
}

bool SystemHighContrastOn() {
  HIGHCONTRASTA high = {};
  high.cbSize = sizeof high;
  return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof high, &high, 0) && (high.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

bool SystemAppThemeDark() {
  DWORD light = 1, size = sizeof light;
  const LSTATUS read = RegGetValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                    "AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return read == ERROR_SUCCESS && light == 0;
}

SizingBand SizingBandOf(const FrameWindow* window) {
  if (!window->native_frame || !ResizableSetting(window->resizable)) return SizingBand{0, 0};
  return SizingBand{FrameScaled(window, kSizingBand), FrameScaled(window, kSizingCorner)};
}

void DescribeCaption(const FrameWindow* window, UINT show_cmd, int32_t x, int32_t y, unsigned pressed,
                     KitPart (&parts)[kPartCount]) {
  const unsigned under = ButtonsAt(window, x, y);
  const CaptionActions actions = ActionsFor(show_cmd, window->resizable);
  const bool minimized = show_cmd == SW_SHOWMINIMIZED;
  const auto state = [under, pressed, minimized](unsigned part, bool available) {
    if (minimized) return static_cast<uint32_t>(KIT_STATE_INVISIBLE) | (available ? 0u : KIT_STATE_UNAVAILABLE);
    uint32_t bits = available ? 0u : static_cast<uint32_t>(KIT_STATE_UNAVAILABLE);
    if (available && (under & part)) bits |= KIT_STATE_HOT;
    if (available && (pressed & part)) bits |= KIT_STATE_PRESSED;
    return bits;
  };
  const ButtonNames& names = KitGetTextEncoding() == KIT_TEXT_UTF8 ? kUtf8Names : kAnsiNames;
  const bool maximized = show_cmd == SW_SHOWMAXIMIZED;
  parts[kPartBar] = KitPart{AsKitRect(window->bar), window->title, KIT_ROLE_TITLEBAR,
                            minimized ? static_cast<uint32_t>(KIT_STATE_INVISIBLE) : 0u};
  parts[kPartMinimize] =
      KitPart{AsKitRect(window->min_button.rect), names.minimize, KIT_ROLE_PUSHBUTTON, state(kOnMinimize, true)};
  parts[kPartMaximize] = KitPart{AsKitRect(window->max_button.rect), maximized ? names.restore : names.maximize,
                                 KIT_ROLE_PUSHBUTTON, state(kOnMaximize, actions.max_button)};
  // The system knows the maximize button for what it is, so that it offers its snap layouts there;
  // the minimize and close buttons stay client area, where nothing the system does over its own
  // would be more than what the frame does already.
  if (actions.max_button && show_cmd != SW_SHOWMINIMIZED) parts[kPartMaximize].hit = KIT_HIT_MAXBUTTON;
  parts[kPartClose] = KitPart{AsKitRect(window->close_button.rect), names.close, KIT_ROLE_PUSHBUTTON,
                              state(kOnClose, actions.close)};
}
