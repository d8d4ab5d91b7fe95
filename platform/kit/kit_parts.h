// The parts of the window's caption the program told the kit of (KitSetParts): kept by value,
// under a lock of their own, so that the window thread reads them without waiting for drawing.
#pragma once

#include "platform/kit.h"

namespace kit {

struct StoredPart {
  KitRect rect;
  char name[KIT_MAX_PART_NAME + 1];
  int32_t role;
  uint32_t state;
  bool utf8;  // the name is UTF-8 (the kit's text encoding when it was told), else the code page's
};

// Whether the part is a push button a user can press now: its tooltip shows and an accessibility
// client's default action presses it.
inline bool IsAvailablePushButton(const StoredPart& part) {
  return part.role == KIT_ROLE_PUSHBUTTON && !(part.state & KIT_STATE_UNAVAILABLE);
}

// Whether two parts lie in the same place under the same name in the same encoding: what a
// tooltip shows of a part, and what an accessibility client reads of it but its role and state.
bool SamePlaceAndName(const StoredPart& a, const StoredPart& b);
// Whether two parts are the same in every field.
bool SamePart(const StoredPart& a, const StoredPart& b);

struct PartList {
  int count = 0;
  StoredPart parts[KIT_MAX_PARTS];
};

// A copy of the parts as they are now.
PartList CurrentParts();
// Forgets them, as a window opens.
void ForgetParts();

}  // namespace kit
