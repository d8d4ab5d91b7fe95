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
};

// Never destroyed, like the kit's other state: the window thread may read it while the process
// exits.
Parts& Stored() {
  static Parts* const parts = new Parts;
  return *parts;
}

bool Same(const PartList& a, const PartList& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (!SamePart(a.parts[i], b.parts[i])) return false;
  }
  return true;
}

}  // namespace

bool SamePlaceAndName(const StoredPart& a, const StoredPart& b) {
  return a.rect.left == b.rect.left && a.rect.top == b.rect.top && a.rect.right == b.rect.right &&
         a.rect.bottom == b.rect.bottom && a.utf8 == b.utf8 && std::strcmp(a.name, b.name) == 0;
}

bool SamePart(const StoredPart& a, const StoredPart& b) {
  return SamePlaceAndName(a, b) && a.role == b.role && a.state == b.state;
}

PartList CurrentParts() {
  std::lock_guard<std::mutex> hold(Stored().lock);
  return Stored().list;
}

void ForgetParts() {
  std::lock_guard<std::mutex> hold(Stored().lock);
  Stored().list = PartList{};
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
