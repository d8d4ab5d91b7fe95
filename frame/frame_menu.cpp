// The caption's model: the actions a show state and `resizable` enable, and the window menu's items
// made from them.
#include "frame/frame_menu.h"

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
