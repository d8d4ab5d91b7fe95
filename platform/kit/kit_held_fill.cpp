// The held fill (kit_held_fill.h says the rule).
#include "platform/kit/kit_held_fill.h"

namespace kit {

void HeldFill::NoteDrawnOver(const PixelRect& written) {
  if (!kept) return;
  drawn_over.Add(Intersection(written, area));
}

}  // namespace kit
