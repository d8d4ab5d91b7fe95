// The kit's cache of measured and rendered texts (kit_text_cache.h).
//
// The frame loop draws the same few texts every pass; measuring and rendering them is the host's
// dearest work (GDI's TextOut into a DIB on win32). A few entries, the least recently used
// replaced, each keep one text's bytes, its box and the mask of one column range of it. The
// mask is colour-free, so a text drawn in another colour or background mode is still a hit. An
// entry's storage only grows and is reused, so drawing the same texts again allocates nothing; a
// text or mask past the limits below is not cached at all and costs what an uncached one does (the
// host renders only the columns that show, however long the text).
#include "platform/kit/kit_text_cache.h"

#include "platform/kit/kit_call_record.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace kit {

namespace {

constexpr int kEntries = 8;
constexpr size_t kLongestText = 256;       // bytes, without the terminator
constexpr size_t kLargestMask = 16 * 1024;  // bytes: 1024 columns of a 16-pixel line

struct Entry {
  uint64_t font = 0;      // the font generation the entry was made in; 0: never used
  uint64_t last_use = 0;  // the cache's clock at the entry's last hit or store
  std::string text;       // the text's bytes, compared in full: callers reuse their buffers
  uint64_t digest = 0;    // TextDigest of them
  bool utf8 = false;      // the encoding the bytes were measured and rendered in
  int height = 0;         // the font height they were measured and rendered at
  TextSize box;
  bool rendered = false;  // the mask below holds the columns [first_column, first_column + columns)
  int first_column = 0;
  int columns = 0;
  RenderedText rendering;  // its mask's bits point into `bits`
  std::vector<uint8_t> bits;
};

struct Cache {
  uint64_t font = 1;  // bumped when what the host renders changes: every entry of before misses
  uint64_t clock = 0;
  Entry entries[kEntries];
};

// Allocated once and never destroyed, like the kit's state: drawing may run while the process
// exits.
Cache& TheCache() {
  static Cache* const cache = new Cache;
  return *cache;
}

// The text's length, or kLongestText + 1 for any text too long to cache: a mebibyte of text is
// not scanned for it.
size_t CacheableLength(const char* text) {
  size_t n = 0;
  while (n <= kLongestText && text[n] != '\0') ++n;
  return n;
}

bool Holds(const Cache& cache, const Entry& e, const char* text, size_t length, bool utf8, int height) {
  return e.font == cache.font && e.utf8 == utf8 && e.height == height && e.text.size() == length &&
         std::memcmp(e.text.data(), text, length) == 0;
}

// The entry a new text takes: one unused or of an older font, else the least recently used.
Entry& Victim(Cache& cache) {
  Entry* oldest = &cache.entries[0];
  for (Entry& e : cache.entries) {
    if (e.font != cache.font) return e;
    if (e.last_use < oldest->last_use) oldest = &e;
  }
  return *oldest;
}

// The whole mask as the host gave it, its ink rows not looked for: a text drawn once is not
// scanned.
RenderedText Uncached(const TextMask& mask) {
  RenderedText r;
  r.mask = mask;
  r.ink_bottom = mask.height;
  return r;
}

// Makes the entry hold the text and its box, without a mask; false (and the entry unused) when
// its storage cannot be had.
bool Store(Cache& cache, Entry& e, const char* text, size_t length, bool utf8, int height, TextSize box) {
  e.font = 0;
  try {
    if (e.text.capacity() < kLongestText) e.text.reserve(kLongestText);  // once: any text fits after
    e.text.assign(text, length);
  } catch (const std::bad_alloc&) {
    return false;
  }
  e.digest = TextDigest(text);
  e.font = cache.font;
  e.utf8 = utf8;
  e.height = height;
  e.last_use = ++cache.clock;
  e.box = box;
  e.rendered = false;
  return true;
}

}  // namespace

MeasuredText MeasureText(const char* text, bool utf8, int height) {
  const size_t length = CacheableLength(text);
  if (length > kLongestText) return MeasuredText{HostMeasureText(text, utf8, height), TextDigest(text), -1};
  Cache& cache = TheCache();
  for (int i = 0; i < kEntries; ++i) {
    Entry& e = cache.entries[i];
    if (!Holds(cache, e, text, length, utf8, height)) continue;
    e.last_use = ++cache.clock;
    return MeasuredText{e.box, e.digest, i};
  }
  const TextSize box = HostMeasureText(text, utf8, height);
  // A box the host could not give is asked for again next time.
  if (box.width > 0 && box.height > 0) {
    Entry& e = Victim(cache);
    if (Store(cache, e, text, length, utf8, height, box)) {
      return MeasuredText{box, e.digest, static_cast<int>(&e - cache.entries)};
    }
  }
  return MeasuredText{box, TextDigest(text), -1};
}

RenderedText RenderText(const char* text, const MeasuredText& measured_text, int first_column, int columns,
                        bool utf8, int height) {
  const TextSize box = measured_text.box;
  const size_t length = CacheableLength(text);
  if (length > kLongestText || box.height <= 0 || columns <= 0 ||
      static_cast<size_t>(columns) > kLargestMask / static_cast<size_t>(box.height)) {
    return Uncached(HostRenderText(text, box, first_column, columns, utf8, height));
  }
  Cache& cache = TheCache();
  if (measured_text.entry >= 0) {
    // MeasureText found or stored the text right before, in this entry: most texts are drawn again
    // with the same columns showing, which it then holds already.
    Entry& e = cache.entries[measured_text.entry];
    if (e.rendered && e.first_column == first_column && e.columns == columns &&
        Holds(cache, e, text, length, utf8, height)) {
      e.last_use = ++cache.clock;
      return e.rendering;
    }
  }
  Entry* measured = nullptr;  // the text's entry that has no mask yet, as MeasureText left it
  for (Entry& e : cache.entries) {
    if (!Holds(cache, e, text, length, utf8, height) || e.box.width != box.width || e.box.height != box.height) continue;
    if (!e.rendered) {
      measured = &e;
    } else if (e.first_column == first_column && e.columns == columns) {
      e.last_use = ++cache.clock;
      return e.rendering;
    }
  }
  const TextMask fresh = HostRenderText(text, box, first_column, columns, utf8, height);
  if (fresh.bits == nullptr || fresh.width <= 0 || fresh.height <= 0) return Uncached(fresh);
  const size_t size = static_cast<size_t>(fresh.width) * static_cast<size_t>(fresh.height);
  if (size > kLargestMask) return Uncached(fresh);
  Entry& e = measured != nullptr ? *measured : Victim(cache);
  if (&e != measured && !Store(cache, e, text, length, utf8, height, box)) return Uncached(fresh);
  try {
    e.bits.resize(size);
  } catch (const std::bad_alloc&) {
    e.font = 0;
    return Uncached(fresh);
  }
  std::memcpy(e.bits.data(), fresh.bits, size);
  // Found once, when the text is stored: the first and last rows with any ink.
  const uint8_t* const bits = e.bits.data();
  const size_t row = static_cast<size_t>(fresh.width);
  const auto inked = [&](int y) {
    const uint8_t* at = bits + static_cast<size_t>(y) * row;
    return std::any_of(at, at + row, [](uint8_t b) { return b != 0; });
  };
  int ink_top = 0, ink_bottom = fresh.height;
  while (ink_top < ink_bottom && !inked(ink_top)) ++ink_top;
  while (ink_bottom > ink_top && !inked(ink_bottom - 1)) --ink_bottom;
  e.last_use = ++cache.clock;
  e.rendered = true;
  e.first_column = first_column;
  e.columns = columns;
  e.rendering.mask = TextMask{fresh.width, fresh.height, e.bits.data()};
  e.rendering.ink_top = ink_top;
  e.rendering.ink_bottom = ink_bottom;
  return e.rendering;
}

#ifdef TARNWICK_KIT_TESTING
void ForgetTexts() { ++TheCache().font; }
#endif

}  // namespace kit
