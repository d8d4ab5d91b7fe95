// The kit's cache of measured and rendered texts: a text drawn again, in the same font, costs
// what copying its mask costs, not a host's measuring and rendering. Internal to platform/kit.
#pragma once

#include "platform/kit/kit_host.h"

namespace kit {

// A text's mask with the rows [ink_top, ink_bottom) that hold all of its ink: transparent text
// need not touch the rest of its box (a line's box is mostly leading and descender room).
struct RenderedText {
  TextMask mask;
  int ink_top = 0;
  int ink_bottom = 0;
};

// A text as MeasureText found it: its box, its bytes' digest (TextDigest, kept with a cached
// text so that a text drawn again is not read for it again), and the entry that holds it, which
// RenderText of the same text right after takes without looking for it again (-1: none).
struct MeasuredText {
  TextSize box;
  uint64_t digest = 0;
  int entry = -1;
};

// HostMeasureText and HostRenderText as the drawing calls use them, answered from the cache when
// it holds the text in the same encoding (the same bytes are other characters in the other one)
// and the same font height.
// Call with the kit lock held: the cache is the kit's, guarded by that lock. RenderText takes what
// MeasureText gave for the same text, with no call of either between; the mask it gives is valid
// until the next call of either.
MeasuredText MeasureText(const char* text, bool utf8, int height = KIT_DEFAULT_FONT_HEIGHT);
RenderedText RenderText(const char* text, const MeasuredText& measured, int first_column, int columns, bool utf8,
                        int height = KIT_DEFAULT_FONT_HEIGHT);

#ifdef TARNWICK_KIT_TESTING
// Drops every cached text, as when what the host renders changes (its font), for a test that
// starts afresh. Call with the kit lock held.
void ForgetTexts();
#endif

}  // namespace kit
