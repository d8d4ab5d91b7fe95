// A drawing target: the window canvas or the pixels of a KitImage, with its drawing state, its
// rows and the fill it holds. Internal to platform/kit.
//
// Rule: a target's pixels are written only through the drawing path (kit_draw.cpp's DrawingStep),
// which records what each call wrote, and by the target's own resizing and picture taking, which
// the kit accounts for where it calls them. Everyone else reads them.
#pragma once

#include <cstdint>

#include "platform/kit.h"
#include "platform/kit/kit_call_record.h"
#include "platform/kit/kit_held_fill.h"
#include "platform/kit/kit_pixel_buffer.h"
#include "platform/kit/raster.h"

namespace kit {

// The drawing state every target owns; colours are 0x00BBGGRR as callers give them. Lines and
// fills are solid only: the styles, hatches and patterns KitSetLineStyle and KitSetFillStyle take
// are not kept. The font has one face ("System", not antialiased) in the target's height; the
// host renders it.
struct DrawState {
  uint32_t line_color = 0xFFFFFF;
  uint32_t fill_color = 0xFFFFFF;
  uint32_t text_color = 0xFFFFFF;
  uint32_t background_color = 0x000000;
  int line_thickness = 1;
  int background_mode = KIT_OPAQUE;
  int font_height = KIT_DEFAULT_FONT_HEIGHT;

  // Every field, bound by name as StateDigest binds them: a field added and left out fails to build.
  bool operator==(const DrawState& other) const {
    const auto& [line, fill, text, background, thickness, mode, height] = *this;
    const auto& [o_line, o_fill, o_text, o_background, o_thickness, o_mode, o_height] = other;
    return line == o_line && fill == o_fill && text == o_text && background == o_background &&
           thickness == o_thickness && mode == o_mode && height == o_height;
  }
};

// All of the drawing state, for a drawing call's digest: a field added to DrawState and left out
// here fails to build.
inline uint64_t StateDigest(const DrawState& state);

// A number no picture has had before: every change of an image's pixels gives it a new one, so
// a copy from an image names what it copies by the image's version.
uint64_t NextVersion();

struct Target {
 public:
  uint64_t version = NextVersion();
  int width = 0;
  int height = 0;
  // Pixels from one row to the next: the width, or more once the target has been widened, so
  // that widening it again within that room, or narrowing it, moves no row.
  int stride = 0;
  DrawState state;
  HeldFill fill;

  // StateDigest(state), worked out again only when the state changed since it was last asked:
  // every drawing call that reads the state asks, and the state changes far less often.
  uint64_t StateDigestNow() {
    if (!(state == digested_state_)) {
      digested_state_ = state;
      state_digest_ = StateDigest(state);
    }
    return state_digest_;
  }

  // 0x00RRGGBB, top-down, as a 32-bit DIB holds them; stride x height.
  const PixelBuffer& pixels() const { return pixels_; }

  // Resizes, keeping the picture at the top-left; new area takes the background colour. A size
  // beyond KIT_MAX_SIDE or KIT_MAX_PIXELS (or below 0), or one whose memory cannot be had,
  // changes nothing and gives false. A size that needs less than a quarter of large storage gives
  // it back (kit_pixel_buffer.h).
  bool Resize(int new_width, int new_height);
  // Takes the size and pixels of `from`, keeping its own drawing state. When the memory for the
  // pixels cannot be had, it stays as it was and gives false.
  bool TakePicture(const Target& from);
  // No size; the storage stays for the next size.
  void Clear();
  // No size and no storage.
  void Free();

 private:
  friend struct DrawingStep;    // the drawing path: the one way to a writable surface
  friend struct TargetTesting;  // the tests of the rows, which paint them directly
  Surface WritableSurface() { return WholeSurface(pixels_.data(), width, height, stride); }
  bool Repack(int new_width, int new_height, uint32_t background);
  PixelBuffer pixels_;
  DrawState digested_state_;
  uint64_t state_digest_ = StateDigest(DrawState{});
};

// The target behind a KitImage, which kit.h keeps private to the kit.
struct ImageTarget {
  static Target& Of(const KitImage& image) { return *image.target_; }
};

inline uint64_t StateDigest(const DrawState& state) {
  const auto& [line_color, fill_color, text_color, background_color, line_thickness, background_mode, font_height] =
      state;
  const uint64_t digest =
      Mix((uint64_t{line_color} << 32) | fill_color, (uint64_t{text_color} << 32) | background_color);
  return Mix(Mix(digest, (uint64_t{static_cast<uint32_t>(line_thickness)} << 32) | static_cast<uint32_t>(background_mode)),
             static_cast<uint32_t>(font_height));
}

}  // namespace kit
