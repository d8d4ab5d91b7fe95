// The held fill: a target remembers the last fill drawn on it (KitClear, KitFillRectangle,
// KitSolidRectangle: calls that write every pixel of their area whatever lay there) and the areas
// drawn over it since. Internal to platform/kit.
//
// Rule: while the target holds the fill's pixels but in those areas, the very same fill again
// (the same call with the same drawing state) need only paint those areas. A fill's pixels do not
// depend on the clip, so painting under a clip narrowed to each area writes there exactly what the
// whole call writes; elsewhere its pixels are still there. A frame loop's fill of a large client
// area behind two texts then rewrites the texts' boxes, not the whole area. What the call drew is
// still its whole area, for the damage and the record of calls.
//
// Contract: every drawing call on the target tells the held fill what it wrote (NoteDrawnOver);
// any other change of the pixels (a resize, a picture taken by assignment, a new window) forgets
// it. Drawn-over areas past the damage's slots merge, so a repeat may paint more than was drawn
// over, never less.
#pragma once

#include <cstdint>

#include "platform/kit/kit_damage.h"
#include "platform/kit/raster.h"

namespace kit {

struct HeldFill {
  bool kept = false;  // a fill is held
  uint64_t call = 0;  // its digest, with the drawing state
  PixelRect area;     // what it wrote
  Damage drawn_over;  // what was drawn since, within the area

  // A drawing call wrote the area.
  void NoteDrawnOver(const PixelRect& written);
  void Forget() { kept = false; }

  // Paints the fill whose digest is `call` on the surface: only where it was drawn over when it is
  // the fill held, all of it otherwise. `paint` paints the whole call under the clip of the surface
  // it is given and returns the area the whole call writes. Returns that area, and the number of
  // pixels painted in *painted. The fill is held from then on (once the caller has noted the call
  // as drawn: Hold).
  template <typename Painter>
  PixelRect Paint(uint64_t digest, const Surface& whole, Painter paint, int64_t* painted) {
    if (kept && call == digest) {
      *painted = 0;
      for (int i = 0; i < drawn_over.Count(); ++i) {
        const PixelRect& r = drawn_over[i];
        paint(NarrowClip(whole, r.left, r.top, r.right, r.bottom));
        *painted += r.Area();
      }
      return area;
    }
    area = paint(whole);
    call = digest;
    *painted = area.Area();
    return area;
  }
  // The fill just painted is held, drawn over nowhere: after the call has been noted as drawn,
  // which takes any call's area as drawn over the fill held before.
  void Hold() {
    kept = true;
    drawn_over.Clear();
  }
};

}  // namespace kit
