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
  int32_t hit;  // KIT_HIT_*: a caption button's code, or KIT_HIT_CLIENT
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

// Whether a hit code is a caption button's, which the window answers the system with: the three
// KIT_HIT_* codes beside KIT_HIT_CLIENT.
inline bool IsCaptionButtonHit(int32_t hit) {
  return hit == KIT_HIT_MINBUTTON || hit == KIT_HIT_MAXBUTTON || hit == KIT_HIT_CLOSE;
}

// The caption button's hit code the window answers with at the client point (x, y): the first
// part there that has one, KIT_HIT_CLIENT for none. It reads the parts under their lock without
// copying them: the system asks at every move of the pointer.
int32_t PartHitAt(int32_t x, int32_t y);

// The client mouse message a non-client one stands for over a part the window answered with a
// caption button's code (`hit`): WM_NCMOUSEMOVE ... WM_NCMBUTTONDBLCLK as WM_MOUSEMOVE ...
// WM_MBUTTONDBLCLK. 0 for any other message, or any other hit code (the system's own edges, its
// caption).
uint32_t ClientMessageForNonClient(uint32_t message, int32_t hit);

struct PartList {
  int count = 0;
  StoredPart parts[KIT_MAX_PARTS];
};

// A copy of the parts as they are now.
PartList CurrentParts();

// The index of the part at the client point (x, y), -1 for none. Where parts overlap, the last
// given lies on top: the buttons over the bar they sit in.
int PartIndexAt(const PartList& parts, int32_t x, int32_t y);

// An accessibility client pressed the part at `index` (MSAA's default action, UI Automation's
// Invoke): KIT_EVENT_PART_ACTION with that index is queued, for the program to do what a click
// does. Returns: false, queueing nothing, when the part is not an available push button now.
bool PressPart(int index);

// What accessibility clients are told of the parts as they changed: a part's name, state or place
// (its child id: its index + 1), or their number (the whole object, child id 0, reordered).
enum class PartChange { kName, kState, kLocation, kReorder };
struct PartEvent {
  PartChange change;
  int32_t child;
};
// The most events one look gives: three a part, and the reorder.
constexpr int kMaxPartEvents = 3 * KIT_MAX_PARTS + 1;
// The changes since the last call (since the window opened, for the first), oldest part first, into
// `events`; the parts as they are now become the ones the next call compares with. Returns how many.
// The host raises them where clients listen (the win32 host's WinEvents), holding no lock: this
// copies under the parts' lock and compares outside it.
int TakePartEvents(PartEvent (&events)[kMaxPartEvents]);
// Forgets them, as a window opens.
void ForgetParts();

}  // namespace kit
