// The window menu's items as a frame window's show state and `resizable` allow them. Only exactly
// 1 is resizable, as for the maximize button and the corner.
#include "frame/frame_menu.h"

unsigned WindowMenuItems(UINT show_cmd, int32_t resizable) {
  const bool maximized = show_cmd == SW_SHOWMAXIMIZED;
  const bool minimized = show_cmd == SW_SHOWMINIMIZED;
  const bool normal = !maximized && !minimized;
  const bool sizable = resizable == 1;
  unsigned items = KIT_MENU_CLOSE;
  if (!normal) items |= KIT_MENU_RESTORE;
  if (!maximized) items |= KIT_MENU_MOVE;
  if (sizable && normal) items |= KIT_MENU_SIZE;
  if (!minimized) items |= KIT_MENU_MINIMIZE;
  if (sizable && !maximized) items |= KIT_MENU_MAXIMIZE;
  return items;
}
