// The kit's text on Windows: one line measured and its glyphs rendered with GDI, the "A" calls
// for the system's code page and the "W" calls for UTF-8, into a mask the kit paints with.
#include <new>
#include <vector>

#include "platform/kit/kit_host.h"
#include "platform/native_window.h"
#include "platform/win32/kit_win32_text.h"

namespace {

// Text rendering's state; used only under the kit lock.
struct TextState {
  bool text_ready = false;  // the DC was made (it may have failed)
  HDC text_dc = nullptr;
  HFONT font = nullptr;  // the font of font_height, selected into text_dc; null: the DC's own
  int font_height = 0;   // 0: none made yet
  std::vector<wchar_t> wide;  // a UTF-8 text made UTF-16 for the wide calls
  HBITMAP text_bitmap = nullptr;
  uint32_t* text_bits = nullptr;
  int text_bitmap_w = 0;
  int text_bitmap_h = 0;
  std::vector<uint8_t> mask;
};

// Allocated once and never destroyed, like the kit's own state.
TextState& Text() {
  static TextState* const state = new TextState;
  return *state;
}

// The memory DC that text is measured and rendered with, made on first use, with the font of the
// height asked for selected into it: one font at a time, made again only when another height is
// asked for (a program draws its texts at one height, its DPI's); false when GDI could not make
// the DC.
bool TextReady(int height) {
  TextState& h = Text();
  if (!h.text_ready) {
    h.text_ready = true;
    h.text_dc = CreateCompatibleDC(nullptr);
    if (!h.text_dc) return false;
    SetBkMode(h.text_dc, TRANSPARENT);
    SetTextColor(h.text_dc, RGB(255, 255, 255));
  }
  if (!h.text_dc) return false;
  if (h.font_height != height) {
    HFONT font = CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "System");
    // Without it the DC keeps the font it has (its own at worst): text still shows.
    if (font) {
      SelectObject(h.text_dc, font);
      if (h.font) DeleteObject(h.font);
      h.font = font;
    }
    h.font_height = height;
  }
  return true;
}

// A scratch DIB of at least width x height selected into the text DC. Grows only, so steady
// redraws of the same texts allocate nothing; when GDI cannot make a larger one, false, and the
// old one stays.
bool TextBitmapAtLeast(int width, int height) {
  TextState& h = Text();
  if (width <= h.text_bitmap_w && height <= h.text_bitmap_h) return true;
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width > h.text_bitmap_w ? width : h.text_bitmap_w;
  bmi.bmiHeader.biHeight = -(height > h.text_bitmap_h ? height : h.text_bitmap_h);
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(h.text_dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  const size_t mask_size = static_cast<size_t>(bmi.bmiHeader.biWidth) * static_cast<size_t>(-bmi.bmiHeader.biHeight);
  try {
    h.mask.resize(mask_size);
  } catch (const std::bad_alloc&) {
    DeleteObject(bitmap);
    return false;
  }
  HGDIOBJ old = SelectObject(h.text_dc, bitmap);
  if (h.text_bitmap) DeleteObject(old);
  h.text_bitmap = bitmap;
  h.text_bits = static_cast<uint32_t*>(bits);
  h.text_bitmap_w = bmi.bmiHeader.biWidth;
  h.text_bitmap_h = -bmi.bmiHeader.biHeight;
  return true;
}

// GDI's own coordinates have 27 bits on Windows NT: a line whose box is wider cannot be placed
// by its left end, and draws nothing.
constexpr int kWidestText = 1 << 26;

}  // namespace

kit::TextSize kit::HostMeasureText(const char* text, bool utf8, int height) {
  TextSize box;
  if (!TextReady(height)) return box;
  SIZE size = {0, 0};
  kit_win32::WideText wide;
  if (utf8 && !wide.Convert(text, &Text().wide)) return box;
  const BOOL measured = utf8 ? GetTextExtentPoint32W(Text().text_dc, wide.text(), wide.length(), &size)
                             : GetTextExtentPoint32A(Text().text_dc, text, lstrlenA(text), &size);
  if (!measured) return box;
  if (size.cx <= 0 || size.cy <= 0 || size.cx > kWidestText) return box;
  box.width = size.cx;
  box.height = size.cy;
  return box;
}

// Renders the columns with GDI's TextOut (the glyphs DrawText draws for one line; '&' is not taken
// as a prefix), shifted left by first_column, in white on black into the scratch DIB, and reads
// the ink back as a mask.
kit::TextMask kit::HostRenderText(const char* text, TextSize box, int first_column, int columns, bool utf8,
                                  int height) {
  TextMask mask;
  if (box.width <= 0 || box.height <= 0 || columns <= 0 || first_column < 0 || first_column >= box.width) {
    return mask;
  }
  if (columns > box.width - first_column) columns = box.width - first_column;
  if (!TextReady(height) || !TextBitmapAtLeast(columns, box.height)) return mask;
  TextState& h = Text();
  kit_win32::WideText wide;
  if (utf8 && !wide.Convert(text, &h.wide)) return mask;
  RECT area = {0, 0, columns, box.height};
  FillRect(h.text_dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (utf8) {
    TextOutW(h.text_dc, -first_column, 0, wide.text(), wide.length());
  } else {
    TextOutA(h.text_dc, -first_column, 0, text, lstrlenA(text));
  }
  GdiFlush();
  for (int y = 0; y < box.height; ++y) {
    const uint32_t* row = h.text_bits + static_cast<size_t>(y) * h.text_bitmap_w;
    uint8_t* out = h.mask.data() + static_cast<size_t>(y) * columns;
    for (int x = 0; x < columns; ++x) out[x] = (row[x] & 0xFFFFFF) != 0;
  }
  mask.width = columns;
  mask.height = box.height;
  mask.bits = h.mask.data();
  return mask;
}
