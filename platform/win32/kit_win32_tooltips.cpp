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
//
// The control, and the common controls' library with it, is made at the first rest on a button
// that shows a tooltip: the pointer still there when the system's hover time (at most the
// tooltip's own delay) has passed since it came. A pointer that only crosses the buttons, or
// clicks one at once (the restore button after a maximize), loads nothing. The control's clock
// then starts with that rest, its first delay shortened by the rest already waited, so that the
// first tooltip shows when it would have with the control made at the first move.
#include "platform/win32/kit_win32_tooltips.h"

#include <commctrl.h>

#include "platform/kit/kit_parts.h"
#include "platform/win32/kit_win32_host.h"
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
  int pressed = -1;  // the tool a press was made on, out until the pointer leaves it; -1: none
  KitRect pressed_rect{};
  int modal_loops = 0;  // the window thread's modal loops running now: no tool is in then
  // The pointer has rested on a part that shows a tooltip: the control is made then, not with the
  // window (the common controls' library is loaded with it), and stays.
  bool needed = false;
  // Before the control: the rest being waited for (kTooltipRestTimer), from when the pointer came
  // onto a part (GetTickCount); a press there before the rest ended, which keeps that part from
  // counting as a rest until the pointer leaves it, as a pressed tool does.
  bool resting = false;
  DWORD rest_began = 0;
  bool pressed_early = false;
  KitRect pressed_early_rect{};
  // The first delay was shortened for the first rest: the control's own comes back as the pointer
  // leaves every tool or presses.
  bool first_delay_shortened = false;
};

Tooltips& State() {
  static Tooltips* const tooltips = new Tooltips;
  return *tooltips;
}

bool ShowsTooltip(const StoredPart& part) { return IsAvailablePushButton(part) && part.name[0] != '\0'; }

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

// The tooltip's first delay, the control's default: the system's double-click time.
UINT TooltipDelay() { return GetDoubleClickTime(); }

// How long the pointer rests on a button before the control is made: the system's hover time,
// never more than the tooltip's own delay.
UINT RestTime() {
  UINT hover = 0;
  if (!SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &hover, 0) || hover == 0) hover = HOVER_DEFAULT;
  return hover < TooltipDelay() ? hover : TooltipDelay();
}

// The pointer's client point, and whether it is over this window (not another window before it).
bool PointerOn(HWND hwnd, POINT* at) {
  if (!GetCursorPos(at) || WindowFromPoint(*at) != hwnd) return false;
  return ScreenToClient(hwnd, at) != FALSE;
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

namespace {

// Before the control: a move onto a part that shows a tooltip starts the rest's clock, once. A
// press anywhere ends the wait (the pointer is not resting; the parts may not yet be the ones
// under it, as right after a maximize), and a press on such a part keeps it from counting until
// the pointer leaves it.
void WaitForFirstRest(HWND hwnd, UINT message, int x, int y) {
  Tooltips& tips = State();
  if (message == WM_MOUSEWHEEL) return;  // in screen coordinates; it neither rests nor presses
  if (tips.pressed_early && !Contains(tips.pressed_early_rect, x, y)) tips.pressed_early = false;
  if (IsPress(message) && tips.resting) {
    KillTimer(hwnd, kTooltipRestTimer);
    tips.resting = false;
  }
  if (!OnPartWithTooltip(x, y)) return;
  if (IsPress(message)) {
    const PartList parts = CurrentParts();
    const int at = PartIndexAt(parts, x, y);
    if (at >= 0) {
      tips.pressed_early = true;
      tips.pressed_early_rect = parts.parts[at].rect;
    }
    return;
  }
  if (message != WM_MOUSEMOVE || tips.resting || tips.pressed_early) return;
  tips.resting = SetTimer(hwnd, kTooltipRestTimer, RestTime(), nullptr) != 0;
  tips.rest_began = GetTickCount();
}

}  // namespace

void EndFirstRest(HWND hwnd) {
  Tooltips& tips = State();
  KillTimer(hwnd, kTooltipRestTimer);
  if (!tips.resting) return;
  tips.resting = false;
  POINT at = {};
  if (tips.control || tips.modal_loops > 0 || !PointerOn(hwnd, &at) || !OnPartWithTooltip(at.x, at.y)) return;
  if (tips.pressed_early && Contains(tips.pressed_early_rect, at.x, at.y)) return;
  tips.needed = true;
  SyncPartTooltips(hwnd);
  if (!tips.control) return;
  // The control's clock starts now, with what is left of the delay since the pointer came.
  const DWORD rested = GetTickCount() - tips.rest_began;
  const UINT delay = TooltipDelay();
  SendMessageW(tips.control, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(rested < delay ? delay - rested : 0, 0));
  tips.first_delay_shortened = true;
  kit_win32::RelayToTooltip(tips.control, hwnd, WM_MOUSEMOVE, 0,
                            MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
}

void RelayToPartTooltips(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Tooltips& tips = State();
  // The wheel comes in screen coordinates; it neither presses nor leaves a tool.
  const bool wheel = message == WM_MOUSEWHEEL;
  const int x = static_cast<SHORT>(LOWORD(lparam)), y = static_cast<SHORT>(HIWORD(lparam));
  if (!tips.control) {
    WaitForFirstRest(hwnd, message, x, y);
    return;
  }
  kit_win32::RelayToTooltip(tips.control, hwnd, message, wparam, lparam);
  if (wheel) return;
  if (tips.first_delay_shortened && (IsPress(message) || ToolAt(tips, x, y) < 0)) {
    // The control's own again, given as a number: the message takes a delay in its lParam's low
    // word alone, where -1 (the default) is no delay of 16 bits.
    SendMessageW(tips.control, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(TooltipDelay(), 0));
    tips.first_delay_shortened = false;
  }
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
