// The record of drawing calls: what the canvas was drawn with since the last flush, and for the
// last few flushes what each of them took, so that a flush of calls that repeat a run flushed
// before compares nothing. Internal to platform/kit.
//
// The rule that makes it sound: each drawing call sets a set of pixels that its arguments and the
// drawing state it reads fix (and, for a copy, the picture it copies) to values they fix too, and
// leaves every other pixel as it was. Transparent text sets its ink and leaves the rest; a fill
// sets all of its area. So the same calls in the same order set the same pixels to the same
// values wherever they run. When the calls since the last flush repeat a run flushed before, and
// no run flushed since drew in the areas they cover, those areas already hold in the front buffer
// exactly what the calls set, and the canvas is the frame last flushed: the flush has nothing to
// compare. A change of the canvas that is not a drawing call (a resize, a new window) makes the
// calls since the last flush unknown, and no flush before it can be looked back to.
//
// What a new drawing call must do, in its order (kit_draw.cpp holds the path that does it):
//   1. be named in kit_drawing_calls.inc, which gives it its kind (without, it does not build);
//   2. set only pixels fixed by its arguments, the drawing state and any picture it copies, to
//      values they fix: nothing blended with what lies beneath;
//   3. draw through DrawOnTarget or FillOnTarget, the only way to a target's writable pixels,
//      with every argument in its digest (the path adds the drawing state and the kind);
//   4. give back the area it may have written, clipped, covering every pixel it changed: that area
//      is its damage;
//   5. as a fill (kFill), write every pixel of that one area whatever lay there, with pixels that
//      do not depend on the clip.
// The test of every drawing call checks 2 to 5 for each call on the list.
//
// Two different runs of calls share a 64-bit digest with odds of about one in 2^64 per comparison.
#pragma once

#include <cstdint>

#include "platform/kit/kit_damage.h"

namespace kit {

// The kinds of drawing call, one for each call on the list.
enum class Call : uint64_t {
  kNone = 0,
#define TARNWICK_KIT_DRAWING_CALL(Name, way) k##Name,
#include "platform/kit/kit_drawing_calls.inc"
};

// A value mixed into a running digest: every bit of either reaches every bit of the result.
inline uint64_t Mix(uint64_t digest, uint64_t value) {
  // splitmix64's finaliser over the digest and the value.
  uint64_t z = digest ^ (value + 0x9E3779B97F4A7C15ull + (digest << 6) + (digest >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// A text's bytes.
uint64_t TextDigest(const char* text);

class CallRecord {
 public:
  void Add(uint64_t call);
  // The canvas changed other than by a drawing call: the calls since the last flush are unknown.
  void CanvasChangedOutsideCalls() { known_ = false; }
  // The calls since the last flush, which drew `damage`, repeat a run flushed before, and the runs
  // flushed after it drew nothing there.
  bool RepeatsAFlushedRun(const Damage& damage) const;
  // A flush of the calls since the last one, which drew `damage`, brought the front buffer up to
  // the canvas (taken: true) or could not (false).
  void Flushed(bool taken, const Damage& damage);
  // The digest of the calls since the last flush (for the tests of the drawing calls).
  uint64_t Digest() const { return digest_; }

 private:
  static constexpr int kRemembered = 4;
  struct Run {
    uint64_t digest = 0;
    bool known = false;
    Damage damage;
  };
  uint64_t digest_ = 0;
  bool known_ = false;
  Run runs_[kRemembered];  // the flushed runs, the newest at newest_
  int newest_ = 0;
};

}  // namespace kit
