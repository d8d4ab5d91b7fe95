// The record of drawing calls and their digests (kit_call_record.h says the rule it relies on).
#include "platform/kit/kit_call_record.h"

#include <cstddef>

namespace kit {

uint64_t TextDigest(const char* text) {
  uint64_t digest = 0xCBF29CE484222325ull;  // FNV-1a over the bytes, then mixed
  size_t length = 0;
  for (; text[length] != '\0'; ++length) digest = (digest ^ static_cast<uint8_t>(text[length])) * 0x100000001B3ull;
  return Mix(digest, length);
}

void CallRecord::Add(uint64_t call) { digest_ = Mix(digest_, call); }

bool CallRecord::RepeatsAFlushedRun(const Damage& damage) const {
  if (!known_) return false;
  for (int back = 0; back < kRemembered; ++back) {
    const Run& run = runs_[(newest_ - back + kRemembered) % kRemembered];
    if (!run.known) return false;  // the canvas changed outside the calls then: no looking past it
    if (run.digest == digest_) return true;
    if (run.damage.Overlaps(damage)) return false;  // it drew over what the repeated run left
  }
  return false;
}

void CallRecord::Flushed(bool taken, const Damage& damage) {
  newest_ = (newest_ + 1) % kRemembered;
  runs_[newest_] = Run{digest_, known_ && taken, damage};
  digest_ = 0;
  known_ = true;
}

}  // namespace kit
