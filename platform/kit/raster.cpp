// The kit's rasteriser: rectangles, thin and wide lines, image copies and glyph masks, clipped.
#include "platform/kit/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kit {

namespace {

// Writes one pixel if it lies inside the clip.
inline void Plot(const Surface& s, int x, int y, uint32_t pixel) {
  if (x >= s.clip_left && x < s.clip_right && y >= s.clip_top && y < s.clip_bottom) {
    s.pixels[static_cast<size_t>(y) * s.stride + x] = pixel;
  }
}

// Floor division for a positive divisor.
inline long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A one-pixel line with both end points included: one pixel per step along the major axis,
// the minor coordinate rounded to the nearest pixel (as Bresenham's walk gives). Only the steps
// that fall inside the clip are walked, so lines with far-off end points cost no more than
// visible ones.
void ThinLine(const Surface& s, int x1, int y1, int x2, int y2, uint32_t pixel) {
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  // Walk along the major axis in increasing order.
  long long a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
  long long a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
  if (a1 > a2) { std::swap(a1, a2); std::swap(b1, b2); }
  const long long da = a2 - a1, db = b2 - b1;
  const long long lo = x_major ? s.clip_left : s.clip_top;
  const long long hi = (x_major ? s.clip_right : s.clip_bottom) - 1;
  const long long from = std::max(a1, lo), to = std::min(a2, hi);
  for (long long a = from; a <= to; ++a) {
    long long b = b1;
    if (da != 0) {
      // Products of far-off end points would overflow 64 bits; those few go through long double.
      if (a - a1 < (1LL << 30) && std::llabs(db) < (1LL << 30)) {
        b += FloorDiv(2 * (a - a1) * db + da, 2 * da);
      } else {
        b += static_cast<long long>(std::floor(static_cast<long double>(a - a1) * db / da + 0.5L));
      }
    }
    if (x_major) {
      Plot(s, static_cast<int>(a), static_cast<int>(std::clamp<long long>(b, -1, s.height)), pixel);
    } else {
      Plot(s, static_cast<int>(std::clamp<long long>(b, -1, s.width)), static_cast<int>(a), pixel);
    }
  }
}

// A capsule: every pixel whose centre lies within thickness/2 of the segment, which gives
// round ends, and round joins where segments meet.
void WideLine(const Surface& s, int x1, int y1, int x2, int y2, int thickness, uint32_t pixel) {
  const double r = thickness / 2.0;
  const double r2 = r * r;
  // The box around the capsule is worked out in 64 bits: end points anywhere in int, and a
  // thickness up to INT_MAX, reach past its ends; only what lies inside the clip is kept.
  const long long reach = static_cast<long long>(r) + 1;
  int left = static_cast<int>(std::max<long long>(std::min(x1, x2) - reach, s.clip_left));
  int right = static_cast<int>(std::min<long long>(std::max(x1, x2) + reach, s.clip_right - 1LL));
  int top = static_cast<int>(std::max<long long>(std::min(y1, y2) - reach, s.clip_top));
  int bottom = static_cast<int>(std::min<long long>(std::max(y1, y2) + reach, s.clip_bottom - 1LL));
  const double vx = static_cast<double>(x2) - x1;
  const double vy = static_cast<double>(y2) - y1;
  const double len2 = vx * vx + vy * vy;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      double px = static_cast<double>(x) - x1;
      double py = static_cast<double>(y) - y1;
      double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
      double ex = px - t * vx;
      double ey = py - t * vy;
      if (ex * ex + ey * ey <= r2) s.pixels[static_cast<size_t>(y) * s.stride + x] = pixel;
    }
  }
}

}  // namespace

void FillRect(const Surface& s, int x1, int y1, int x2, int y2, uint32_t pixel) {
  int left = std::max(std::min(x1, x2), s.clip_left);
  int right = std::min(std::max(x1, x2), s.clip_right - 1);
  int top = std::max(std::min(y1, y2), s.clip_top);
  int bottom = std::min(std::max(y1, y2), s.clip_bottom - 1);
  if (left > right || top > bottom) return;
  const size_t count = static_cast<size_t>(right - left + 1);
  uint32_t* first = s.pixels + static_cast<size_t>(top) * s.stride + left;
  std::fill(first, first + count, pixel);
  // The other rows are copies of the first: the C library's copy moves many pixels per step,
  // where a fill loop stores one at a time unless the compiler widens it (it does not for i686).
  for (int y = top + 1; y <= bottom; ++y) {
    std::memcpy(s.pixels + static_cast<size_t>(y) * s.stride + left, first, count * sizeof(uint32_t));
  }
}

void Line(const Surface& s, int x1, int y1, int x2, int y2, int thickness, uint32_t pixel) {
  if (thickness <= 1) {
    ThinLine(s, x1, y1, x2, y2, pixel);
  } else {
    WideLine(s, x1, y1, x2, y2, thickness, pixel);
  }
}

void RectOutline(const Surface& s, int x1, int y1, int x2, int y2, int thickness, uint32_t pixel) {
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (thickness <= 1) {
    FillRect(s, left, top, right, top, pixel);
    FillRect(s, left, bottom, right, bottom, pixel);
    FillRect(s, left, top, left, bottom, pixel);
    FillRect(s, right, top, right, bottom, pixel);
    return;
  }
  WideLine(s, left, top, right, top, thickness, pixel);
  WideLine(s, right, top, right, bottom, thickness, pixel);
  WideLine(s, right, bottom, left, bottom, thickness, pixel);
  WideLine(s, left, bottom, left, top, thickness, pixel);
}

namespace {

// Copies rows that do not overlap their source. Short rows (a button face's) are each copied as
// two copies of a fixed length, one from the row's start and one ending at its end, which meet or
// overlap: the compiler makes each a few moves with no loop, and every row takes the same path. A
// loop of moves mispredicts its exit at each row, and a call to the C library costs more than
// such a row.
template <size_t kHalf>  // rows of kHalf to 2 kHalf pixels
void CopyRowsInTwo(uint32_t* to, size_t stride, const uint32_t* from, size_t src_stride, size_t count, size_t rows) {
  for (size_t i = 0; i < rows; ++i, from += src_stride, to += stride) {
    std::memcpy(to, from, kHalf * sizeof(uint32_t));
    std::memcpy(to + count - kHalf, from + count - kHalf, kHalf * sizeof(uint32_t));
  }
}

void CopyRows(uint32_t* to, size_t stride, const uint32_t* from, size_t src_stride, size_t count, size_t rows) {
  if (count >= 2 && count <= 4) return CopyRowsInTwo<2>(to, stride, from, src_stride, count, rows);
  if (count > 4 && count <= 8) return CopyRowsInTwo<4>(to, stride, from, src_stride, count, rows);
  if (count > 8 && count <= 16) return CopyRowsInTwo<8>(to, stride, from, src_stride, count, rows);
  if (count > 16 && count <= 24) return CopyRowsInTwo<12>(to, stride, from, src_stride, count, rows);
  if (count > 24 && count <= 32) return CopyRowsInTwo<16>(to, stride, from, src_stride, count, rows);
  if (count > 32 && count <= 48) return CopyRowsInTwo<24>(to, stride, from, src_stride, count, rows);
  if (count > 48 && count <= 64) return CopyRowsInTwo<32>(to, stride, from, src_stride, count, rows);
  for (size_t i = 0; i < rows; ++i, from += src_stride, to += stride) std::memcpy(to, from, count * sizeof(uint32_t));
}

}  // namespace

void Copy(const Surface& s, int x, int y, const uint32_t* src, int src_width, int src_height, int src_stride) {
  int left = std::max(x, s.clip_left);
  int top = std::max(y, s.clip_top);
  long long right = std::min(static_cast<long long>(x) + src_width, static_cast<long long>(s.clip_right));
  long long bottom = std::min(static_cast<long long>(y) + src_height, static_cast<long long>(s.clip_bottom));
  if (left >= right || top >= bottom) return;
  const size_t count = static_cast<size_t>(right - left);
  const uint32_t* from = src + static_cast<size_t>(top - y) * src_stride + (static_cast<long long>(left) - x);
  uint32_t* to = s.pixels + static_cast<size_t>(top) * s.stride + left;
  const long long rows = bottom - top;
  const size_t stride = static_cast<size_t>(s.stride);  // held here: the writes could alias s
  if (src != s.pixels) {
    // Another picture: rows never overlap.
    CopyRows(to, stride, from, static_cast<size_t>(src_stride), count, static_cast<size_t>(rows));
    return;
  }
  // Copying an image onto itself moves rows in the direction that never reads a written row.
  const bool upwards = y > 0;
  for (long long i = 0; i < rows; ++i) {
    const long long at = upwards ? (rows - 1 - i) : i;
    std::memmove(to + static_cast<size_t>(at) * stride, from + static_cast<size_t>(at) * src_stride,
                 count * sizeof(uint32_t));
  }
}

namespace {

// Four pixels as the compiler's vector: SSE2 where the target has it, plain integer code where it
// has not. Either way a glyph row is painted without a branch per pixel, which glyph ink,
// changing from pixel to pixel, would mispredict.
using Pixels4 = uint32_t __attribute__((vector_size(16)));

// Paints four pixels from a word of mask bytes broadcast to every lane: lane k takes byte k. The
// vectors come by reference: an i686 target without SSE passes vector values in another way than
// one with it, which g++ warns of wherever the call is not inlined (an unoptimised build).
template <bool kOpaque>
inline void PaintFour(uint32_t* at, const Pixels4& mask_word, const Pixels4& inks, const Pixels4& papers) {
  const Pixels4 byte_of_lane = {0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u};
  const Pixels4 bare = reinterpret_cast<Pixels4>((mask_word & byte_of_lane) == 0);
  Pixels4 under = papers;
  if (!kOpaque) std::memcpy(&under, at, sizeof under);
  const Pixels4 painted = (under & bare) | (inks & ~bare);
  std::memcpy(at, &painted, sizeof painted);
}

// One row of a glyph mask: ink where a byte is non-zero, else the background (opaque) or what is
// there.
template <bool kOpaque>
void MaskRow(uint32_t* out, const uint8_t* in, size_t count, uint32_t ink, uint32_t background) {
  const Pixels4 inks = Pixels4{} + ink;
  const Pixels4 papers = Pixels4{} + background;
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    Pixels4 words;  // sixteen mask bytes
    std::memcpy(&words, in + i, sizeof words);
    PaintFour<kOpaque>(out + i, __builtin_shufflevector(words, words, 0, 0, 0, 0), inks, papers);
    PaintFour<kOpaque>(out + i + 4, __builtin_shufflevector(words, words, 1, 1, 1, 1), inks, papers);
    PaintFour<kOpaque>(out + i + 8, __builtin_shufflevector(words, words, 2, 2, 2, 2), inks, papers);
    PaintFour<kOpaque>(out + i + 12, __builtin_shufflevector(words, words, 3, 3, 3, 3), inks, papers);
  }
  for (; i + 4 <= count; i += 4) {
    uint32_t word;
    std::memcpy(&word, in + i, sizeof word);
    PaintFour<kOpaque>(out + i, Pixels4{} + word, inks, papers);
  }
  if (i == count) return;
  if (count >= 4) {
    // The last pixels as four ending at the row's end: painting a pixel again gives what it has.
    uint32_t word;
    std::memcpy(&word, in + count - 4, sizeof word);
    PaintFour<kOpaque>(out + count - 4, Pixels4{} + word, inks, papers);
    return;
  }
  for (; i < count; ++i) {
    if (in[i] != 0) {
      out[i] = ink;
    } else if (kOpaque) {
      out[i] = background;
    }
  }
}

}  // namespace

void Mask(const Surface& s, int x, int y, const uint8_t* bits, int mask_width, int mask_height,
          uint32_t ink, bool opaque, uint32_t background) {
  int left = std::max(x, s.clip_left);
  int top = std::max(y, s.clip_top);
  long long right = std::min(static_cast<long long>(x) + mask_width, static_cast<long long>(s.clip_right));
  long long bottom = std::min(static_cast<long long>(y) + mask_height, static_cast<long long>(s.clip_bottom));
  if (left >= right || top >= bottom) return;
  const size_t count = static_cast<size_t>(right - left);
  for (long long row = top; row < bottom; ++row) {
    const uint8_t* in = bits + static_cast<size_t>(row - y) * mask_width + (left - x);
    uint32_t* out = s.pixels + static_cast<size_t>(row) * s.stride + left;
    if (opaque) {
      MaskRow<true>(out, in, count, ink, background);
    } else {
      MaskRow<false>(out, in, count, ink, background);
    }
  }
}

}  // namespace kit
