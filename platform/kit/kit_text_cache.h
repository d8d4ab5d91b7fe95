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

// HostMeasureText and HostRenderText as the drawing calls use them, answered from the cache when
// it holds the text in the same encoding (the same bytes are other characters in the other one)
// and the same font height.
// Call with the kit lock held: the cache is the kit's, guarded by that lock. The mask RenderText
// gives is valid until the next call of either.
TextSize MeasureText(const char* text, bool utf8, int height = KIT_DEFAULT_FONT_HEIGHT);
RenderedText RenderText(const char* text, TextSize box, int first_column, int columns, bool utf8,
                        int height = KIT_DEFAULT_FONT_HEIGHT);

#ifdef TARNWICK_KIT_TESTING
// Drops every cached text, as when what the host renders changes (its font), for a test that
// starts afresh. Call with the kit lock held.
void ForgetTexts();
#endif

}  // namespace kit
