// The kit's rasteriser: clipped pixel operations on one surface of 0x00RRGGBB pixels.
#pragma once

#include <cstdint>

namespace kit {

// A pixel surface and the clip rectangle (exclusive right and bottom) that every write obeys.
// Row y starts stride pixels after row y - 1; a stride beyond the width leaves room to widen.
struct Surface {
  uint32_t* pixels;
  int width;
  int height;
  int stride;
  int clip_left, clip_top, clip_right, clip_bottom;
};

// A surface clipped to its own bounds. Inline, as every drawing call asks for one.
inline Surface WholeSurface(uint32_t* pixels, int width, int height, int stride) {
  return Surface{pixels, width, height, stride, 0, 0, width, height};
}
// The same surface with its clip narrowed to [left, right) x [top, bottom).
inline Surface NarrowClip(Surface s, int left, int top, int right, int bottom) {
  s.clip_left = s.clip_left > left ? s.clip_left : left;
  s.clip_top = s.clip_top > top ? s.clip_top : top;
  s.clip_right = s.clip_right < right ? s.clip_right : right;
  s.clip_bottom = s.clip_bottom < bottom ? s.clip_bottom : bottom;
  return s;
}

// 0x00BBGGRR colour values (GDI's COLORREF) as the 0x00RRGGBB pixels of a top-down DIB; swapping
// the outer bytes, it also turns a pixel back into its colour.
inline uint32_t PixelOf(uint32_t colorref) {
  return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

// Fills the inclusive rectangle (corners in any order).
void FillRect(const Surface& s, int x1, int y1, int x2, int y2, uint32_t pixel);
// A line with both end points included; thickness above 1 gives round ends.
void Line(const Surface& s, int x1, int y1, int x2, int y2, int thickness, uint32_t pixel);
// The outline of the inclusive rectangle (corners in any order); wide outlines get round joins.
void RectOutline(const Surface& s, int x1, int y1, int x2, int y2, int thickness, uint32_t pixel);
// Copies a whole source picture (rows src_stride pixels apart) with its top-left at (x, y);
// overlapping copies are safe.
void Copy(const Surface& s, int x, int y, const uint32_t* src, int src_width, int src_height, int src_stride);
// Paints a glyph mask with its top-left at (x, y): ink in `ink`, and, when `opaque`, the rest of
// the mask's box in `background`.
void Mask(const Surface& s, int x, int y, const uint8_t* bits, int mask_width, int mask_height,
          uint32_t ink, bool opaque, uint32_t background);

}  // namespace kit
