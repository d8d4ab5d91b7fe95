// The caption's parts: the program's last KitSetParts, copied. A call that changes nothing tells
// the host nothing, so that a program may tell the parts at every message it handles.
#include "platform/kit/kit_parts.h"

#include <cstring>
#include <mutex>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"

namespace kit {
namespace {

struct Parts {
  std::mutex lock;
  PartList list;
  PartList told;  // as accessibility clients were last told them (TakePartEvents)
};

// Never destroyed, like the kit's other state: the window thread may read it while the process
// exits.
Parts& Stored() {
  static Parts* const parts = new Parts;
  return *parts;
}

bool SamePlace(const StoredPart& a, const StoredPart& b) {
  return a.rect.left == b.rect.left && a.rect.top == b.rect.top && a.rect.right == b.rect.right &&
         a.rect.bottom == b.rect.bottom;
}

bool SameName(const StoredPart& a, const StoredPart& b) { return a.utf8 == b.utf8 && std::strcmp(a.name, b.name) == 0; }

bool Same(const PartList& a, const PartList& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (!SamePart(a.parts[i], b.parts[i])) return false;
  }
  return true;
}

}  // namespace

bool SamePlaceAndName(const StoredPart& a, const StoredPart& b) { return SamePlace(a, b) && SameName(a, b); }

bool SamePart(const StoredPart& a, const StoredPart& b) {
  return SamePlaceAndName(a, b) && a.role == b.role && a.state == b.state && a.hit == b.hit;
}

int32_t PartHitAt(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> hold(Stored().lock);
  const PartList& list = Stored().list;
  for (int i = 0; i < list.count; ++i) {
    const StoredPart& part = list.parts[i];
    if (part.hit == KIT_HIT_CLIENT) continue;
    if (part.rect.left <= x && x < part.rect.right && part.rect.top <= y && y < part.rect.bottom) return part.hit;
  }
  return KIT_HIT_CLIENT;
}

uint32_t ClientMessageForNonClient(uint32_t message, int32_t hit) {
  if (!IsCaptionButtonHit(hit)) return 0;
  // WM_NCMOUSEMOVE (0xA0) ... WM_NCMBUTTONDBLCLK (0xA9) lie in the order of WM_MOUSEMOVE (0x200)
  // ... WM_MBUTTONDBLCLK (0x209).
  constexpr uint32_t kFirstNonClient = 0xA0, kLastNonClient = 0xA9;
  if (message < kFirstNonClient || message > kLastNonClient) return 0;
  return kFirstMouseMessage + (message - kFirstNonClient);
}

PartList CurrentParts() {
  std::lock_guard<std::mutex> hold(Stored().lock);
  return Stored().list;
}

int PartIndexAt(const PartList& parts, int32_t x, int32_t y) {
  for (int i = parts.count - 1; i >= 0; --i) {
    const KitRect& r = parts.parts[i].rect;
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return i;
  }
  return -1;
}

bool PressPart(int index) {
  const PartList parts = CurrentParts();
  if (index < 0 || index >= parts.count || !IsAvailablePushButton(parts.parts[index])) return false;
  KitEvent action{};
  action.kind = KIT_EVENT_PART_ACTION;
  action.part = static_cast<int32_t>(index);
  QueueEvent(action);
  return true;
}

void ForgetParts() {
  std::lock_guard<std::mutex> hold(Stored().lock);
  Stored().list = PartList{};
  Stored().told = PartList{};
}

int TakePartEvents(PartEvent (&events)[kMaxPartEvents]) {
  PartList before, after;
  {
    std::lock_guard<std::mutex> hold(Stored().lock);
    before = Stored().told;
    after = Stored().list;
    Stored().told = after;
  }
  int count = 0;
  const int common = before.count < after.count ? before.count : after.count;
  for (int i = 0; i < common; ++i) {
    const StoredPart& a = before.parts[i];
    const StoredPart& b = after.parts[i];
    if (!SameName(a, b)) events[count++] = PartEvent{PartChange::kName, i + 1};
    if (a.state != b.state) events[count++] = PartEvent{PartChange::kState, i + 1};
    if (!SamePlace(a, b)) events[count++] = PartEvent{PartChange::kLocation, i + 1};
  }
  if (before.count != after.count) events[count++] = PartEvent{PartChange::kReorder, 0};
  return count;
}

}  // namespace kit

void KitSetParts(const KitPart* parts, int count) {
  kit::PartList next;
  const bool utf8 = kit::TextIsUtf8();
  if (parts != nullptr && count > 0) {
    next.count = count < KIT_MAX_PARTS ? count : KIT_MAX_PARTS;
    for (int i = 0; i < next.count; ++i) {
      kit::StoredPart& to = next.parts[i];
      to.rect = parts[i].rect;
      to.role = parts[i].role;
      to.state = parts[i].state;
      to.hit = kit::IsCaptionButtonHit(parts[i].hit) ? parts[i].hit : KIT_HIT_CLIENT;
      to.utf8 = utf8;
      std::memset(to.name, 0, sizeof to.name);
      if (parts[i].name != nullptr) std::strncpy(to.name, parts[i].name, KIT_MAX_PART_NAME);
    }
  }
  {
    std::lock_guard<std::mutex> hold(kit::Stored().lock);
    if (kit::Same(kit::Stored().list, next)) return;
    kit::Stored().list = next;
  }
  kit::HostPartsChanged();
}
