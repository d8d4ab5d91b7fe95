// Tooltips over the caption's push buttons: one common-controls tooltip control, owned by the kit
// window, with a tool for each push button that is available and named. The window procedure
// relays the window's mouse messages to the control (tooltip_relay.h says why it does not let the
// control subclass the window), so it shows after the system's hover time, and goes when the
// pointer leaves the tool or presses, as over a native caption's buttons. Tools are changed only
// when what a tool shows (its rectangle, its text, whether it is there) changed: a state such as
// hot, which changes as the pointer enters a button, must not restart the hover's clock.
//
// A tooltip must not show over what a press opened (the close button's confirmation box, the
// window menu): the control's own clock, started as the pointer came to rest, runs on through a
// press (Wine's control hides a tooltip on a press only once it shows). So a pressed tool is taken
// out of the control until the pointer leaves its rectangle (or a modal loop it opened ends), as a
// native caption's button shows no tooltip again before then, and while the window thread runs a
// modal loop every tool is out: a control with no tool under the pointer shows nothing when its
// clock runs out.
#include "platform/win32/kit_win32_tooltips.h"

#include <commctrl.h>

#include "platform/kit/kit_parts.h"
#include "platform/win32/kit_win32_libraries.h"
#include "platform/win32/tooltip_relay.h"

namespace kit_win32 {

using namespace kit;  // the kit's core, whose parts these serve

namespace {

// A tool as installed, by the part's index.
struct InstalledTool {
  bool present = false;
  StoredPart shown{};                        // the part it was made for: its place and name count
  wchar_t text[KIT_MAX_PART_NAME + 1] = {};  // the name as the control is given it
};

// The window thread's alone.
struct Tooltips {
  HWND control = nullptr;
  InstalledTool tools[KIT_MAX_PARTS];
  int pressed = -1;     // the tool a press was made on, out until the pointer leaves it; -1: none
  KitRect pressed_rect{};
  int modal_loops = 0;  // the window thread's modal loops running now: no tool is in then
  // The pointer has come onto a part that shows a tooltip: the control is made then, not with the
  // window (the common controls' library is loaded with it), and stays.
  bool needed = false;
};

Tooltips& State() {
  static Tooltips* const tooltips = new Tooltips;
  return *tooltips;
}

bool ShowsTooltip(const StoredPart& part) {
  return IsAvailablePushButton(part) && part.name[0] != '\0';
}

bool SameTool(const InstalledTool& tool, const StoredPart& part) {
  return tool.present && SamePlaceAndName(tool.shown, part);
}

// The tool's record; the size of the common controls 5 record, which version 6 takes too.
TOOLINFOW ToolFor(HWND hwnd, int index) {
  TOOLINFOW info = {};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.uFlags = 0;  // the window procedure relays the mouse messages
  info.hwnd = hwnd;
  info.uId = static_cast<UINT_PTR>(index);
  return info;
}

bool Contains(const KitRect& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

// Whether a part that shows a tooltip lies at the client point.
bool OnPartWithTooltip(int x, int y) {
  const PartList parts = CurrentParts();
  for (int i = 0; i < parts.count; ++i) {
    if (ShowsTooltip(parts.parts[i]) && Contains(parts.parts[i].rect, x, y)) return true;
  }
  return false;
}

// The tool a point of the window lies on, or -1.
int ToolAt(const Tooltips& tips, int x, int y) {
  for (int i = 0; i < KIT_MAX_PARTS; ++i) {
    if (tips.tools[i].present && Contains(tips.tools[i].shown.rect, x, y)) return i;
  }
  return -1;
}

bool IsPress(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
         message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK;
}

HWND MakeControl(HWND hwnd) {
  const auto init_common_controls = CommonControls();
  if (!init_common_controls) return nullptr;
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
  init_common_controls(&classes);
  return CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

void PartNameWide(const StoredPart& part, wchar_t* out, int size) {
  // A name cut at KIT_MAX_PART_NAME bytes may end in half a character: turned without the
  // failing flag, what is left shows.
  if (MultiByteToWideChar(part.utf8 ? CP_UTF8 : CP_ACP, 0, part.name, -1, out, size) <= 0) out[0] = L'\0';
  out[size - 1] = L'\0';
}

void SyncPartTooltips(HWND hwnd) {
  Tooltips& tips = State();
  const PartList parts = CurrentParts();
  for (int i = 0; i < KIT_MAX_PARTS; ++i) {
    InstalledTool& tool = tips.tools[i];
    const bool wanted = i < parts.count && ShowsTooltip(parts.parts[i]) && tips.modal_loops == 0 && i != tips.pressed;
    if (wanted && SameTool(tool, parts.parts[i])) continue;
    if (!wanted && !tool.present) continue;
    if (!tips.control && tips.needed) tips.control = MakeControl(hwnd);
    if (!tips.control) return;
    TOOLINFOW info = ToolFor(hwnd, i);
    if (tool.present) SendMessageW(tips.control, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    tool.present = false;
    if (!wanted) continue;
    const StoredPart& part = parts.parts[i];
    info.rect = RECT{part.rect.left, part.rect.top, part.rect.right, part.rect.bottom};
    info.hinst = GetModuleHandleW(nullptr);
    tool.shown = part;
    PartNameWide(part, tool.text, KIT_MAX_PART_NAME + 1);
    info.lpszText = tool.text;  // the control copies the text
    tool.present = SendMessageW(tips.control, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
  }
}

void RelayToPartTooltips(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Tooltips& tips = State();
  // The wheel comes in screen coordinates; it neither presses nor leaves a tool.
  const bool wheel = message == WM_MOUSEWHEEL;
  const int x = static_cast<SHORT>(LOWORD(lparam)), y = static_cast<SHORT>(HIWORD(lparam));
  if (!tips.control) {
    // The first move onto a part that shows a tooltip makes the control, whose hover clock then
    // starts with this very move.
    if (message != WM_MOUSEMOVE || !OnPartWithTooltip(x, y)) return;
    tips.needed = true;
    SyncPartTooltips(hwnd);
    if (!tips.control) return;
  }
  kit_win32::RelayToTooltip(tips.control, hwnd, message, wparam, lparam);
  if (wheel) return;
  if (IsPress(message)) {
    const int pressed = ToolAt(tips, x, y);
    if (pressed < 0) return;
    tips.pressed = pressed;
    tips.pressed_rect = tips.tools[pressed].shown.rect;
    SyncPartTooltips(hwnd);
  } else if (tips.pressed >= 0 && !Contains(tips.pressed_rect, x, y)) {
    tips.pressed = -1;
    SyncPartTooltips(hwnd);
  }
}

void HoldPartTooltips(HWND hwnd) {
  ++State().modal_loops;
  SyncPartTooltips(hwnd);
}

void ReleasePartTooltips(HWND hwnd) {
  Tooltips& tips = State();
  if (tips.modal_loops > 0) --tips.modal_loops;
  // The pointer went to the box or the menu, and may come back to the pressed button from outside
  // the window, where no move tells that it left.
  if (tips.modal_loops == 0) tips.pressed = -1;
  if (IsWindow(hwnd)) SyncPartTooltips(hwnd);  // a window closed meanwhile has none
}

void ForgetPartTooltips() { State() = Tooltips{}; }

}  // namespace kit_win32
