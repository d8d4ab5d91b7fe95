// The kit's drawing calls on the current target: clear, lines, rectangles, text and image copies,
// all through the one drawing path below, which alone reaches a target's writable pixels and
// records what each call wrote (its damage, the fill it holds, its digest in the record of calls).
// kit_call_record.h gives the rule every call keeps and the steps of adding one.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"
#include "platform/kit/kit_text_cache.h"

namespace kit {

// What a drawing step gives back: the area it may have written, already clipped (one rectangle,
// or up to four for an outline, whose box would take in all that lies inside it), and for a copy
// the version of the picture it copied, read under the lock with the pixels, for its digest; for a
// text the digest of its bytes, which the text cache keeps, and in UTF-8 that encoding, read under
// the lock too (the same bytes draw other characters in the system's code page, whose texts leave
// it 0 and so keep the digests they always had).
struct DrawnArea {
  PixelRect parts[4];
  int count = 0;
  bool has_text = false;
  uint64_t text = 0;
  uint64_t picture = 0;
  uint64_t encoding = 0;
  DrawnArea() = default;
  DrawnArea(const PixelRect& area) : count(1) { parts[0] = area; }  // implicit: most calls write one
};

// The drawing path. Each step runs under the kit lock on the current target, gets a writable
// surface of its pixels, and gives back the area it may have written; the path then tells the
// target's held fill what was drawn over it and, on the window, adds the call's digest (its kind,
// its arguments and, where the call reads it, the drawing state) to the record of calls and its
// area to the damage; on an image it gives the image a new version.
struct DrawingStep {
  // A call that draws with the target's drawing state (or, with reads_state false, without it).
  template <typename Draw>
  static void Run(uint64_t call, bool reads_state, Draw draw) {
    CoreState& core = Core();
    std::lock_guard<std::mutex> hold(core.lock);
    Target& target = CurrentTarget(core);
    const DrawnArea area = draw(target, target.WritableSurface());
    if (area.has_text) call = Mix(call, area.text);
    if (area.picture != 0) call = Mix(call, area.picture);
    if (area.encoding != 0) call = Mix(call, area.encoding);
    Note(core, target, reads_state ? Mix(call, target.StateDigestNow()) : call, area);
  }

  // A fill (kit_held_fill.h): `paint` paints the whole call under the clip of the surface it is
  // given, and gives back the area the whole call writes. The same fill again paints only what was
  // drawn over it since; what the call drew is its whole area all the same.
  template <typename Paint>
  static void RunFill(uint64_t call, Paint paint) {
    CoreState& core = Core();
    std::lock_guard<std::mutex> hold(core.lock);
    Target& target = CurrentTarget(core);
    const uint64_t digest = Mix(call, target.StateDigestNow());
    int64_t painted = 0;
    const PixelRect area = target.fill.Paint(
        digest, target.WritableSurface(), [&](const Surface& s) { return paint(target, s); }, &painted);
    CountFillPainted(painted);
    Note(core, target, digest, area);
    target.fill.Hold();
  }

 private:
  static void Note(CoreState& core, Target& target, uint64_t call, const DrawnArea& area) {
    for (int i = 0; i < area.count; ++i) target.fill.NoteDrawnOver(area.parts[i]);
    if (core.current) {
      target.version = NextVersion();
      return;
    }
    core.calls.Add(call);
    for (int i = 0; i < area.count; ++i) core.damage.Add(area.parts[i]);
  }
};

}  // namespace kit

namespace {

using kit::Call;

// A drawing call's digest: its kind and its arguments (the path adds the drawing state).
template <typename... Arguments>
uint64_t Digest(Call kind, Arguments... arguments) {
  uint64_t digest = static_cast<uint64_t>(kind);
  ((digest = kit::Mix(digest, uint64_t{arguments})), ...);
  return digest;
}
uint64_t Arg(int value) { return static_cast<uint32_t>(value); }
// Two arguments as one value, so that a call's digest mixes in fewer steps.
uint64_t Args(int first, int second) { return (Arg(first) << 32) | Arg(second); }

// The part of [left, right) x [top, bottom) inside the surface's clip. In 64 bits: the corners
// of a drawing call, with a line's thickness around them, may lie anywhere.
kit::PixelRect ClippedArea(const kit::Surface& s, long long left, long long top, long long right, long long bottom) {
  kit::PixelRect r;
  r.left = static_cast<int>(std::max<long long>(left, s.clip_left));
  r.top = static_cast<int>(std::max<long long>(top, s.clip_top));
  r.right = static_cast<int>(std::min<long long>(right, s.clip_right));
  r.bottom = static_cast<int>(std::min<long long>(bottom, s.clip_bottom));
  return r.Empty() ? kit::PixelRect{} : r;
}

// What a line or outline through the corners writes: their box, widened by what a wide line's
// round ends reach past it (as the rasteriser's capsules reach).
kit::PixelRect AreaOfLine(const kit::Surface& s, int x1, int y1, int x2, int y2, int thickness) {
  const long long reach = thickness <= 1 ? 0 : static_cast<long long>(thickness / 2.0) + 1;
  return ClippedArea(
      s, static_cast<long long>(std::min(x1, x2)) - reach, static_cast<long long>(std::min(y1, y2)) - reach,
      static_cast<long long>(std::max(x1, x2)) + reach + 1, static_cast<long long>(std::max(y1, y2)) + reach + 1);
}

// What an outline through the corners writes: the reach of each of its four sides, so that
// what lies inside it is no damage.
kit::DrawnArea AreaOfOutline(const kit::Surface& s, int left, int top, int right, int bottom, int thickness) {
  kit::DrawnArea area;
  area.count = 4;
  area.parts[0] = AreaOfLine(s, left, top, right, top, thickness);
  area.parts[1] = AreaOfLine(s, left, bottom, right, bottom, thickness);
  area.parts[2] = AreaOfLine(s, left, top, left, bottom, thickness);
  area.parts[3] = AreaOfLine(s, right, top, right, bottom, thickness);
  return area;
}

// Where DrawText puts a one-line text box of text_w x text_h inside rect for the format. In 64
// bits: a rectangle may span the whole int range, and a box may start far outside every target.
void PlaceText(const KitRect& rect, unsigned format, int text_w, int text_h, long long* x, long long* y) {
  constexpr unsigned kRight = 0x02, kBottom = 0x08;
  const long long rect_w = static_cast<long long>(rect.right) - rect.left;
  const long long rect_h = static_cast<long long>(rect.bottom) - rect.top;
  if (format & KIT_DT_CENTER) {
    *x = rect.left + (rect_w - text_w) / 2;
  } else if (format & kRight) {
    *x = static_cast<long long>(rect.right) - text_w;
  } else {
    *x = rect.left;
  }
  if (format & KIT_DT_VCENTER) {
    *y = rect.top + (rect_h - text_h) / 2;
  } else if (format & kBottom) {
    *y = static_cast<long long>(rect.bottom) - text_h;
  } else {
    *y = rect.top;
  }
}

// Paints one line of text whose box of `box` has its top-left at (x, y), with the target's text
// colour and background mode. Only the part of the box inside the clip is rendered: a text far
// longer than any target costs no more than one that fits; a text drawn again with the same
// columns showing is copied from the text cache, and transparent text skips its rows without ink.
void PaintText(const kit::Surface& s, const kit::DrawState& state, const char* text, bool utf8,
               const kit::MeasuredText& measured, long long x, long long y) {
  const kit::TextSize box = measured.box;
  const long long left = std::max<long long>(x, s.clip_left);
  const long long right = std::min<long long>(x + box.width, s.clip_right);
  long long top = std::max<long long>(y, s.clip_top);
  long long bottom = std::min<long long>(y + box.height, s.clip_bottom);
  if (left >= right || top >= bottom) return;
  const kit::RenderedText rendered =
      kit::RenderText(text, measured, static_cast<int>(left - x), static_cast<int>(right - left), utf8, state.font_height);
  const kit::TextMask& mask = rendered.mask;
  if (mask.bits == nullptr || mask.height != box.height) return;
  const bool opaque = state.background_mode == KIT_OPAQUE;
  if (!opaque) {
    top = std::max(top, y + rendered.ink_top);
    bottom = std::min(bottom, y + rendered.ink_bottom);
    if (top >= bottom) return;
  }
  // The rows above the clip are skipped here, so the mask is placed inside the surface.
  const uint8_t* rows = mask.bits + static_cast<size_t>(top - y) * static_cast<size_t>(mask.width);
  kit::Mask(s, static_cast<int>(left), static_cast<int>(top), rows, mask.width, static_cast<int>(bottom - top),
            kit::PixelOf(state.text_color), opaque, kit::PixelOf(state.background_color));
}

}  // namespace

void KitClear() {
  kit::DrawingStep::RunFill(Digest(Call::kClear), [](kit::Target& t, const kit::Surface& s) {
    kit::FillRect(s, 0, 0, t.width - 1, t.height - 1, kit::PixelOf(t.state.background_color));
    return ClippedArea(s, 0, 0, t.width, t.height);
  });
}

void KitLine(int x1, int y1, int x2, int y2) {
  kit::DrawingStep::Run(Digest(Call::kLine, Args(x1, y1), Args(x2, y2)), true,
                        [=](kit::Target& t, const kit::Surface& s) {
                          kit::Line(s, x1, y1, x2, y2, t.state.line_thickness, kit::PixelOf(t.state.line_color));
                          return AreaOfLine(s, x1, y1, x2, y2, t.state.line_thickness);
                        });
}

void KitRectangle(int left, int top, int right, int bottom) {
  kit::DrawingStep::Run(
      Digest(Call::kRectangle, Args(left, top), Args(right, bottom)), true, [=](kit::Target& t, const kit::Surface& s) {
        kit::RectOutline(s, left, top, right, bottom, t.state.line_thickness, kit::PixelOf(t.state.line_color));
        return AreaOfOutline(s, left, top, right, bottom, t.state.line_thickness);
      });
}

void KitFillRectangle(int left, int top, int right, int bottom) {
  kit::DrawingStep::RunFill(
      Digest(Call::kFillRectangle, Args(left, top), Args(right, bottom)), [=](kit::Target& t, const kit::Surface& s) {
        kit::FillRect(s, left, top, right, bottom, kit::PixelOf(t.state.fill_color));
        kit::RectOutline(s, left, top, right, bottom, t.state.line_thickness, kit::PixelOf(t.state.line_color));
        return AreaOfLine(s, left, top, right, bottom, t.state.line_thickness);  // the outline holds the fill
      });
}

void KitSolidRectangle(int left, int top, int right, int bottom) {
  kit::DrawingStep::RunFill(Digest(Call::kSolidRectangle, Args(left, top), Args(right, bottom)),
                            [=](kit::Target& t, const kit::Surface& s) {
                              kit::FillRect(s, left, top, right, bottom, kit::PixelOf(t.state.fill_color));
                              return AreaOfLine(s, left, top, right, bottom, 1);
                            });
}

void KitTextAt(int x, int y, const char* text) {
  if (!text) return;
  kit::DrawingStep::Run(Digest(Call::kTextAt, Args(x, y)), true, [=](kit::Target& t, const kit::Surface& s) {
    const bool utf8 = kit::Core().text_utf8;
    const kit::MeasuredText measured = kit::MeasureText(text, utf8, t.state.font_height);
    PaintText(s, t.state, text, utf8, measured, x, y);
    kit::DrawnArea area = ClippedArea(s, x, y, static_cast<long long>(x) + measured.box.width,
                                      static_cast<long long>(y) + measured.box.height);
    area.has_text = true;
    area.text = measured.digest;
    area.encoding = utf8 ? KIT_TEXT_UTF8 : 0;
    return area;
  });
}

// One line of text placed in the rectangle as DrawText would, and clipped to it (the kit draws
// the single-line formats; a multi-line request is drawn as one line). The rectangle is only read.
void KitTextInRect(const char* text, const KitRect* rect, unsigned format) {
  if (!text || !rect) return;
  constexpr unsigned kNoClip = 0x100;
  const KitRect r = *rect;
  const uint64_t call = Digest(Call::kTextInRect, Args(r.left, r.top), Args(r.right, r.bottom), format);
  kit::DrawingStep::Run(call, true, [=](kit::Target& t, const kit::Surface& whole) {
    const bool utf8 = kit::Core().text_utf8;
    const kit::MeasuredText measured = kit::MeasureText(text, utf8, t.state.font_height);
    const kit::TextSize box = measured.box;
    long long x = 0, y = 0;
    PlaceText(r, format, box.width, box.height, &x, &y);
    const kit::Surface s = (format & kNoClip) ? whole : kit::NarrowClip(whole, r.left, r.top, r.right, r.bottom);
    PaintText(s, t.state, text, utf8, measured, x, y);
    kit::DrawnArea area = ClippedArea(s, x, y, x + box.width, y + box.height);
    area.has_text = true;
    area.text = measured.digest;
    area.encoding = utf8 ? KIT_TEXT_UTF8 : 0;
    return area;
  });
}

void KitPutImage(int x, int y, const KitImage* image, uint32_t rop) {
  if (!image || rop != KIT_SRCCOPY) return;
  // A copy draws nothing with the drawing state, so the state is not in its digest; the picture
  // it copies is, by the image's version.
  const kit::Target& src = kit::ImageTarget::Of(*image);
  kit::DrawingStep::Run(Digest(Call::kPutImage, Args(x, y)), false, [=, &src](kit::Target&, const kit::Surface& s) {
    kit::Copy(s, x, y, src.pixels().data(), src.width, src.height, src.stride);
    kit::DrawnArea area =
        ClippedArea(s, x, y, static_cast<long long>(x) + src.width, static_cast<long long>(y) + src.height);
    area.picture = src.version;
    return area;
  });
}
