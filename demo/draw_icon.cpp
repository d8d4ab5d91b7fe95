// Draws tarnwick.ico, the program's icon: a window of the frame's own making (black border, white
// bar with a grey title, the minimize, maximize and close glyphs in their pressed colours, a dark
// blue client area with two lines of greeting) casting a soft shadow. Deterministic: the same
// file on every run, which the simulated host's build checks against the committed one.
//
//   draw_icon OUT.ico
//
// Each size is laid out on whole pixels of its own, so its edges stay crisp instead of being a
// shrunk copy of the largest; only diagonals and the shadow are smoothed, by 8 x 8 samples a
// pixel. Every image is 32-bit BGRA with alpha (and an AND mask for readers without alpha).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Rgb {
  int r, g, b;
};

// The frame window's colours (frame/frame_window.cpp), as red, green, blue.
constexpr Rgb kBorder = {0, 0, 0};
constexpr Rgb kBar = {255, 255, 255};
constexpr Rgb kTitle = {120, 120, 120};
constexpr Rgb kClient = {0, 0, 170};
constexpr Rgb kGreeting = {255, 255, 255};
constexpr Rgb kMinimize = {0, 230, 60};
constexpr Rgb kMaximize = {0, 128, 255};
constexpr Rgb kClose = {255, 0, 0};

constexpr int kSamples = 8;  // per pixel along each axis
constexpr int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

// One shape of the picture: whether a point (in pixels) is inside it, and its colour.
struct Shape {
  std::function<bool(double, double)> inside;
  Rgb color;
};

std::function<bool(double, double)> Box(double left, double top, double right, double bottom) {
  return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

// A stroke of width `width` from (ax, ay) to (bx, by), with square-cut ends.
std::function<bool(double, double)> Stroke(double ax, double ay, double bx, double by, double width) {
  return [=](double x, double y) {
    const double dx = bx - ax, dy = by - ay, length = std::sqrt(dx * dx + dy * dy);
    const double along = ((x - ax) * dx + (y - ay) * dy) / length;
    const double across = ((x - ax) * dy - (y - ay) * dx) / length;
    return along >= 0 && along <= length && std::fabs(across) <= width / 2;
  };
}

struct Image {
  int size;
  std::vector<uint8_t> bgra;  // top-down rows, straight (not premultiplied) alpha
};

Image Draw(int s) {
  const auto px = [s](double fraction) { return std::max(1.0, std::round(s * fraction)); };
  const bool shadow = s >= 32;
  // The window, its border and its bar; the shadow's room comes off the right and bottom.
  const double room = shadow ? std::round(s / 24.0) : 0;
  const double left = std::round(s / 16.0), right = s - left - room;
  const double top = std::round(s / 8.0), bottom = s - std::round(s / 16.0) - room;
  const double border = px(1 / 40.0);
  const double bar_top = top + border, bar_bottom = bar_top + px(0.22);
  const double client_top = bar_bottom + border;
  const double inner_left = left + border, inner_right = right - border;

  std::vector<Shape> shapes;
  shapes.push_back({Box(left, top, right, bottom), kBorder});
  shapes.push_back({Box(inner_left, bar_top, inner_right, bar_bottom), kBar});
  shapes.push_back({Box(inner_left, client_top, inner_right, bottom - border), kClient});

  // The buttons hang from the bar's right end, each in a cell a little narrower than the bar is
  // high; small sizes show them as dots of their colours.
  const double bar_height = bar_bottom - bar_top;
  const double cell = std::round(bar_height * 0.72);
  const double inset = std::max(1.0, std::round(cell * 0.25));
  const double line = px(1 / 48.0);
  const Rgb colors[] = {kMinimize, kMaximize, kClose};
  for (int i = 0; i < 3; ++i) {
    const double cell_left = inner_right - (3 - i) * cell;
    const double l = cell_left + inset, r = cell_left + cell - inset;
    const double t = bar_top + std::round((bar_height - (r - l)) / 2), b = t + (r - l);
    if (s < 24) {
      shapes.push_back({Box(l, t, r, b), colors[i]});
    } else if (i == 0) {
      shapes.push_back({Box(l, std::round((t + b - line) / 2), r, std::round((t + b - line) / 2) + line), colors[i]});
    } else if (i == 1) {
      shapes.push_back({Box(l, t, r, b), colors[i]});
      shapes.push_back({Box(l + line, t + line, r - line, b - line), kBar});
    } else if (line == 1) {
      // One pixel per row on each diagonal: a smoothed one-pixel line would only blur.
      const int n = static_cast<int>(r - l);
      shapes.push_back({[=](double x, double y) {
                          const int cx = static_cast<int>(std::floor(x - l)), cy = static_cast<int>(std::floor(y - t));
                          return cx >= 0 && cx < n && cy >= 0 && cy < n && (cx == cy || cx == n - 1 - cy);
                        },
                        colors[i]});
    } else {
      shapes.push_back({Stroke(l, t, r, b, line * 1.3), colors[i]});
      shapes.push_back({Stroke(l, b, r, t, line * 1.3), colors[i]});
    }
  }
  // The title, in the bar left of the buttons.
  if (s >= 32) {
    const double title_height = px(0.05);
    const double title_top = std::round((bar_top + bar_bottom - title_height) / 2);
    const double room_left = inner_left + px(1 / 16.0), room_right = inner_right - 3 * cell - px(1 / 16.0);
    const double half = std::round((room_right - room_left) * 0.35);
    const double centre = std::round((room_left + room_right) / 2);
    shapes.push_back({Box(centre - half, title_top, centre + half, title_top + title_height), kTitle});
  }
  // The two greetings: a short one in the client area's top-left corner, a longer one centred.
  const double text = px(0.05);
  const double client_bottom = bottom - border;
  const double margin = px(1 / 16.0);
  const double short_greeting = std::round((inner_right - inner_left) * 0.45);
  shapes.push_back({Box(inner_left + margin, client_top + margin, inner_left + margin + short_greeting,
                        client_top + margin + text),
                    kGreeting});
  const double middle = std::round((client_top + margin + text + client_bottom - text) / 2);
  const double half_line = std::round((inner_right - inner_left) * 0.25);
  const double centre = std::round((inner_left + inner_right) / 2);
  shapes.push_back({Box(centre - half_line, middle, centre + half_line, middle + text), kGreeting});

  // The shadow: the window's outline moved down and right and softened, under everything.
  const double offset = std::round(room * 0.6), blur = room * 1.6;
  const auto shadow_alpha = [&](double x, double y) {
    if (!shadow) return 0.0;
    const double dx = std::max({left + offset - x, 0.0, x - (right + offset)});
    const double dy = std::max({top + offset - y, 0.0, y - (bottom + offset)});
    const double fade = std::min(1.0, std::sqrt(dx * dx + dy * dy) / blur);
    return 0.4 * (1 - fade) * (1 - fade);
  };

  Image image{s, std::vector<uint8_t>(static_cast<size_t>(s) * s * 4)};
  for (int y = 0; y < s; ++y) {
    for (int x = 0; x < s; ++x) {
      // Sums over the samples of colour times coverage (0..255) and of coverage: the pixel's
      // straight colour is their ratio, its alpha the mean coverage.
      long sum_r = 0, sum_g = 0, sum_b = 0, sum_a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double fx = x + (sx + 0.5) / kSamples, fy = y + (sy + 0.5) / kSamples;
          const Shape* top_shape = nullptr;
          for (const Shape& shape : shapes) {
            if (shape.inside(fx, fy)) top_shape = &shape;
          }
          if (top_shape) {
            sum_r += top_shape->color.r * 255;
            sum_g += top_shape->color.g * 255;
            sum_b += top_shape->color.b * 255;
            sum_a += 255;
          } else {
            sum_a += std::lround(shadow_alpha(fx, fy) * 255);  // black: it adds no colour
          }
        }
      }
      const auto straight = [sum_a](long sum) { return static_cast<uint8_t>(sum_a ? (sum + sum_a / 2) / sum_a : 0); };
      uint8_t* p = &image.bgra[(static_cast<size_t>(y) * s + x) * 4];
      p[0] = straight(sum_b);
      p[1] = straight(sum_g);
      p[2] = straight(sum_r);
      p[3] = static_cast<uint8_t>((sum_a + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  }
  return image;
}

void Put16(std::vector<uint8_t>& out, unsigned value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& out, unsigned long value) {
  Put16(out, static_cast<unsigned>(value & 0xFFFF));
  Put16(out, static_cast<unsigned>(value >> 16));
}

// One image as an icon file stores it: a BITMAPINFOHEADER of twice the height (colour and mask),
// the BGRA rows bottom-up, then the AND mask's rows (1 = transparent), each padded to 32 bits.
std::vector<uint8_t> Encode(const Image& image) {
  const int s = image.size;
  const int mask_row = ((s + 31) / 32) * 4;
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<unsigned long>(s));
  Put32(out, static_cast<unsigned long>(2 * s));
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // BI_RGB
  Put32(out, static_cast<unsigned long>(s * s * 4 + mask_row * s));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = s - 1; y >= 0; --y) {
    out.insert(out.end(), &image.bgra[static_cast<size_t>(y) * s * 4], &image.bgra[static_cast<size_t>(y + 1) * s * 4]);
  }
  for (int y = s - 1; y >= 0; --y) {
    std::vector<uint8_t> row(static_cast<size_t>(mask_row), 0);
    for (int x = 0; x < s; ++x) {
      const uint8_t alpha = image.bgra[(static_cast<size_t>(y) * s + x) * 4 + 3];
      if (alpha < 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_icon OUT.ico\n");
    return 2;
  }
  constexpr int count = sizeof kSizes / sizeof kSizes[0];
  std::vector<std::vector<uint8_t>> images;
  for (int s : kSizes) images.push_back(Encode(Draw(s)));

  std::vector<uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);  // an icon, not a cursor
  Put16(file, count);
  unsigned long offset = 6 + 16 * count;
  for (int i = 0; i < count; ++i) {
    file.push_back(static_cast<uint8_t>(kSizes[i] % 256));  // 256 is written as 0
    file.push_back(static_cast<uint8_t>(kSizes[i] % 256));
    file.push_back(0);  // no palette
    file.push_back(0);
    Put16(file, 1);   // planes
    Put16(file, 32);  // bits per pixel
    Put32(file, static_cast<unsigned long>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<unsigned long>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

  FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
