// Tooltips over the caption's push buttons: one common-controls tooltip control, owned by the kit
// window, with a tool for each push button that is available and named. The window procedure
// relays the window's mouse messages to the control (tooltip_relay.h says why it does not let the
// control subclass the window), so it shows after the system's hover time, and goes when the
// pointer leaves the tool or presses, as over a native caption's buttons. Tools are changed only
// when what a tool shows (its rectangle, its text, whether it is there) changed: a state such as
// hot, which changes as the pointer enters a button, must not restart the hover's clock.
#include "platform/win32/window_parts.h"

#include <commctrl.h>

#include <cstring>

#include "platform/kit/kit_parts.h"
#include "platform/win32/tooltip_relay.h"

namespace kit {
namespace {

// A tool as installed, by the part's index.
struct InstalledTool {
  bool present = false;
  KitRect rect{};
  char name[KIT_MAX_PART_NAME + 1] = {};
  bool utf8 = false;
  wchar_t text[KIT_MAX_PART_NAME + 1] = {};  // the name as the control is given it
};

// The window thread's alone.
struct Tooltips {
  HWND control = nullptr;
  InstalledTool tools[KIT_MAX_PARTS];
};

Tooltips& State() {
  static Tooltips* const tooltips = new Tooltips;
  return *tooltips;
}

bool ShowsTooltip(const StoredPart& part) {
  return part.role == KIT_ROLE_PUSHBUTTON && !(part.state & KIT_STATE_UNAVAILABLE) && part.name[0] != '\0';
}

bool SameTool(const InstalledTool& tool, const StoredPart& part) {
  return tool.present && tool.rect.left == part.rect.left && tool.rect.top == part.rect.top &&
         tool.rect.right == part.rect.right && tool.rect.bottom == part.rect.bottom &&
         tool.utf8 == part.utf8 && std::strcmp(tool.name, part.name) == 0;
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

HWND MakeControl(HWND hwnd) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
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
    const bool wanted = i < parts.count && ShowsTooltip(parts.parts[i]);
    if (wanted && SameTool(tool, parts.parts[i])) continue;
    if (!wanted && !tool.present) continue;
    if (!tips.control) tips.control = MakeControl(hwnd);
    if (!tips.control) return;
    TOOLINFOW info = ToolFor(hwnd, i);
    if (tool.present) SendMessageW(tips.control, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    tool.present = false;
    if (!wanted) continue;
    const StoredPart& part = parts.parts[i];
    info.rect = RECT{part.rect.left, part.rect.top, part.rect.right, part.rect.bottom};
    info.hinst = GetModuleHandleW(nullptr);
    std::memcpy(tool.name, part.name, sizeof tool.name);
    tool.utf8 = part.utf8;
    PartNameWide(part, tool.text, KIT_MAX_PART_NAME + 1);
    info.lpszText = tool.text;  // the control copies the text
    tool.present = SendMessageW(tips.control, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
    tool.rect = part.rect;
  }
}

void RelayToPartTooltips(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  kit_win32::RelayToTooltip(State().control, hwnd, message, wparam, lparam);
}

void ForgetPartTooltips() { State() = Tooltips{}; }

}  // namespace kit
