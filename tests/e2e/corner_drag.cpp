// The X side of a corner drag: the pointer's motions through XTest on one connection, the screen
// reads on another, each on a thread of its own so that neither waits for the other.
#include "corner_drag.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace corner_drag {

namespace {

using rig::Clock;
using namespace std::chrono_literals;

constexpr rig::Color kBlack = 0x000000;

// A connection of the drag's own; closed with it.
class Connection {
 public:
  explicit Connection(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) throw rig::Error("corner drag: cannot open display " + display);
  }
  ~Connection() { XCloseDisplay(display_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return display_; }

 private:
  Display* display_;
};

// A screen row or column read into an image made once.
class Strip {
 public:
  Strip(Display* display, int width, int height) : display_(display), width_(width), height_(height) {
    const int screen = DefaultScreen(display);
    image_ = XCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                          ZPixmap, 0, nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    image_->data = static_cast<char*>(calloc(static_cast<size_t>(image_->bytes_per_line) * height, 1));
    const Visual* visual = DefaultVisual(display, screen);
    red_ = visual->red_mask;
    green_ = visual->green_mask;
    blue_ = visual->blue_mask;
  }
  ~Strip() { XDestroyImage(image_); }
  Strip(const Strip&) = delete;
  Strip& operator=(const Strip&) = delete;

  void ReadAt(int x, int y) {
    XGetSubImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width_),
                 static_cast<unsigned>(height_), AllPlanes, ZPixmap, image_, 0, 0);
  }
  // The i-th pixel along the strip, as 0x00BBGGRR.
  rig::Color At(int i) const {
    const unsigned long p = width_ > 1 ? XGetPixel(image_, i, 0) : XGetPixel(image_, 0, i);
    return static_cast<rig::Color>(Channel(p, red_) | Channel(p, green_) << 8 | Channel(p, blue_) << 16);
  }
  int length() const { return std::max(width_, height_); }

 private:
  static unsigned long Channel(unsigned long pixel, unsigned long mask) {
    unsigned long value = pixel & mask;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      value >>= 1;
    }
    return value & 0xFF;
  }
  Display* display_;
  int width_;
  int height_;
  XImage* image_;
  unsigned long red_ = 0, green_ = 0, blue_ = 0;
};

bool SizeOf(Display* display, rig::XWindow window, int* width, int* height) {
  Window root;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth)) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// How far from `from` the colour reaches along the strip before `edge`, counting back from there:
// the last pixel of the colour, plus one (`from` when there is none). Past the window's edge the
// screen is not the window's: where it shrank, what was behind it is repainted only a moment later.
int Reach(const Strip& strip, int from, int edge, rig::Color color) {
  for (int i = std::min(edge, strip.length()) - 1; i >= from; --i) {
    if (strip.At(i) == color) return i + 1;
  }
  return from;
}

// Whether every pixel in [first, last] along the strip has the colour.
bool AllOf(const Strip& strip, int first, int last, rig::Color color) {
  for (int i = std::max(first, 0); i <= last && i < strip.length(); ++i) {
    if (strip.At(i) != color) return false;
  }
  return true;
}

// Whether the strip shows, from `reach` to the window's `edge` (exclusive), what lies beyond a
// picture that is whole: the frame's one black column or row outside its canvas, then what was
// behind the window (`behind`) where the window has grown and no picture has reached yet.
bool BeyondThePicture(const Strip& strip, int reach, int edge, rig::Color behind) {
  if (reach < edge && strip.At(reach) == kBlack) ++reach;
  return AllOf(strip, reach, edge - 1, behind);
}

// Whether the strip shows a picture as large as the window's canvas (the client colour up to the
// window's `edge` but one) without the frame's black column or row at the edge.
bool WithoutBorder(const Strip& strip, int reach, int edge) { return reach == edge - 1 && strip.At(edge - 1) != kBlack; }

// Reads back to back until told to stop.
void ReadUntil(const std::string& display_name, rig::XWindow window, const rig::Rect& start, rig::Color client,
               const std::atomic<bool>& stop, Record* record) {
  Connection connection(display_name);
  Display* display = connection.get();
  Strip row(display, rig::kScreenWidth, 1);
  Strip column(display, 1, rig::kScreenHeight);
  const int row_y = start.y + kRowBelowTop;
  const int column_x = start.x + kColumnFromLeft;
  // What lies behind the window: the desktop, as it shows at the row's far end.
  row.ReadAt(0, row_y);
  const rig::Color behind = row.At(rig::kScreenWidth - 1);
  while (!stop.load()) {
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    if (!SizeOf(display, window, &w1, &h1)) return;  // the window is gone
    row.ReadAt(0, row_y);
    column.ReadAt(column_x, 0);
    if (!SizeOf(display, window, &w2, &h2)) return;
    const Clock::time_point at = Clock::now();
    if (w1 != w2 || h1 != h2) {
      ++record->moving_reads;
      continue;
    }
    Read read;
    read.at = at;
    read.window_width = w1;
    read.window_height = h1;
    read.picture_width = Reach(row, start.x, start.x + w1, client) - start.x;
    read.picture_height = Reach(column, start.y, start.y + h1, client) - start.y;
    // Inside the window, from the left border's next column and from below the text at the client
    // area's top-left: the client colour up to the picture's reach, then what lies beyond a whole
    // picture.
    const int reach_x = start.x + read.picture_width, reach_y = start.y + read.picture_height;
    read.unpainted = read.picture_width <= 1 || read.picture_height <= kColumnFrom ||
                     !AllOf(row, start.x + 1, reach_x - 1, client) ||
                     !BeyondThePicture(row, reach_x, start.x + w1, behind) ||
                     !AllOf(column, start.y + kColumnFrom, reach_y - 1, client) ||
                     !BeyondThePicture(column, reach_y, start.y + h1, behind);
    read.borderless = WithoutBorder(row, reach_x, start.x + w1) || WithoutBorder(column, reach_y, start.y + h1);
    read.right_edge = row.At(start.x + w1 - 1);
    read.bottom_edge = column.At(start.y + h1 - 1);
    record->reads.push_back(read);
  }
}

}  // namespace

std::vector<rig::Point> OutAndBack(int steps, int pixels, int rounds) {
  std::vector<rig::Point> travel;
  for (int r = 0; r < rounds; ++r) {
    for (int i = 1; i <= steps; ++i) travel.push_back(rig::Point{i * pixels, i * pixels});
    for (int i = steps - 1; i >= 0; --i) travel.push_back(rig::Point{i * pixels, i * pixels});
  }
  return travel;
}

Record Drag(const std::string& display, rig::XWindow window, const rig::Rect& start, rig::Color client_color,
            const std::vector<rig::Point>& travel, Clock::duration step, Clock::duration hold) {
  Connection pointer(display);
  Display* d = pointer.get();
  const int screen = DefaultScreen(d);
  const int canvas_width = start.width - 1, canvas_height = start.height - 1;
  const rig::Point press{start.x + canvas_width - kPressInset, start.y + canvas_height - kPressInset};
  const auto move = [&](int x, int y) {
    XTestFakeMotionEvent(d, screen, x, y, CurrentTime);
    XFlush(d);
  };
  // Into the corner, a pixel aside and back (the frame shows its sizing cursor from the next
  // motion), then the press, which the frame's tracking thread takes before the travel starts.
  move(press.x - 1, press.y - 1);
  std::this_thread::sleep_for(100ms);
  move(press.x, press.y);
  std::this_thread::sleep_for(100ms);

  Record record;
  record.motions.reserve(travel.size());
  record.reads.reserve(200000);
  std::atomic<bool> stop{false};
  std::thread reader(ReadUntil, display, window, start, client_color, std::cref(stop), &record);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(200ms);
  const Clock::time_point begin = Clock::now();
  for (size_t i = 0; i < travel.size(); ++i) {
    std::this_thread::sleep_until(begin + step * static_cast<long>(i));
    move(press.x + travel[i].x, press.y + travel[i].y);
    Motion motion;
    motion.at = Clock::now();
    motion.canvas_width = canvas_width + travel[i].x;
    motion.canvas_height = canvas_height + travel[i].y;
    record.motions.push_back(motion);
  }
  std::this_thread::sleep_for(hold);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  stop = true;
  reader.join();
  return record;
}

}  // namespace corner_drag
