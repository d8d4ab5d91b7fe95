// The kit's window host for the simulation: the window lives in the simulated window manager,
// presenting copies what was sent into the picture the window shows, and text comes from the
// sim's bitmap font.
//
// Host calls are the kit's own doing, not the program's, so none of them enters the call log.
#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_host.h"
#include "platform/kit/kit_parts.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_font.h"
#include "platform/sim/sim_state.h"
#include "platform/sim/sim_utf8.h"

using namespace sim_internal;

// Creates the kit window: a captioned fixed-frame window at the default position. The sim has no
// window thread to wait for, so the window is shown when this returns.
KitNativeHandle kit::HostOpenWindow(int width, int height, int flags) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.window != nullptr) s.window->exists = false;
  if (s.fail_next_window) {
    s.fail_next_window = false;
    s.window = nullptr;
    return nullptr;
  }
  s.windows.emplace_back();
  SimWindow* w = &s.windows.back();
  w->exists = true;
  w->style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE | WS_CLIPSIBLINGS;
  w->native_frame = (flags & KIT_NATIVE_FRAME) != 0;
  s.window_active = true;  // a new window opens active
  const int outer_width = ClampWidth(OuterWidth(*w, width));
  const int outer_height = ClampHeight(OuterHeight(*w, height));
  w->rect = RECT{sim::kDefaultX, sim::kDefaultY, sim::kDefaultX + outer_width,
                 sim::kDefaultY + outer_height};
  w->normal = w->rect;
  w->show_cmd = SW_SHOWNORMAL;
  w->class_cursor = SystemCursor(kArrowCursorId);
  w->double_clicks = (flags & KIT_DBLCLKS) != 0;
  s.window = w;
  s.dragging = false;
  s.last_press = LastPress{};
  return w;
}

// The window is gone for good; readers of the mouse queue are woken outside the state's mutex.
// The sim has no window thread, so closing never waits for one.
void kit::HostCloseWindow(bool) {
  SimState& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.window != nullptr) s.window->exists = false;
    s.dragging = false;
  }
  WindowClosed();
}

// The kit's box is the window thread's (sim::kWindowThreadId): it opens active while the window
// exists, and a WM_QUIT posted to the window thread ends it unanswered (0), as the win32 host
// leaves such a quit to end the process; one posted to the calling thread does nothing to it.
int kit::HostMessageBox(const char* text, const char* caption, unsigned type, bool utf8) {
  SimState& s = State();
  std::unique_lock<std::mutex> hold(s.lock);
  if (s.window == nullptr || !s.window->exists) return 0;
  bool ended_by_quit = false;
  const int answer =
      ShowBox(s, hold, sim::kWindowThreadId, s.window, text, caption, static_cast<UINT>(type), utf8, &ended_by_quit);
  return ended_by_quit ? 0 : answer;
}

// The window thread's menu, answered at once (sim::SetNextMenuAnswer, sim::SetMenuAnswerer).
int kit::HostWindowMenu(int x, int y, unsigned enabled) {
  SimState& s = State();
  std::unique_lock<std::mutex> hold(s.lock);
  if (s.window == nullptr || !s.window->exists) return 0;
  const sim::Menu menu{x, y, enabled};
  s.menus.push_back(menu);
  if (s.menu_answerer != nullptr) {
    int (*answerer)(const sim::Menu&) = s.menu_answerer;
    hold.unlock();
    return answerer(menu);
  }
  if (s.menu_answers.empty()) return 0;
  const int answer = s.menu_answers.front();
  s.menu_answers.pop_front();
  return answer;
}

// As the win32 host's window thread does at the change: the tooltips follow, and accessibility
// clients are told what changed (recorded here as the WinEvents it raises).
void kit::HostPartsChanged() {
  kit::PartEvent events[kit::kMaxPartEvents];
  const int count = kit::TakePartEvents(events);
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  ++s.parts_changes;
  for (int i = 0; i < count; ++i) s.part_events.push_back(events[i]);
}

// SetWindowTextA's bytes, or the UTF-16 that SetWindowTextW gets from MultiByteToWideChar. Not in
// the call log: it is the kit's call, not the program's.
void kit::HostSetWindowText(const char* text, bool utf8) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.window == nullptr || !s.window->exists) return;
  s.window->text = text;
  s.window->text_wide = utf8;
  s.window->wide_text = utf8 ? sim::Utf16FromUtf8(text) : std::u16string();
}

// The last window opened, gone or not; null before any (and after a Reset).
KitNativeHandle kit::HostWindowHandle() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.window;
}

// Copies the presented rectangles into the picture the window shows, and logs them. Runs under
// the kit's locks, so it only copies: the buffer is reused, and the colour order is converted
// when a test reads the picture. A frame of a new size starts the picture afresh, unpainted, so
// that whatever the kit fails to send shows. A window that is gone shows nothing, as painting a
// destroyed window does nothing.
void kit::HostPresent(const uint32_t* frame, int width, int height, int stride, const PixelRect* rects, int count) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.window == nullptr || !s.window->exists) return;
  if (frame == nullptr || width <= 0 || height <= 0) width = height = count = 0;
  if (width != s.canvas_width || height != s.canvas_height) {
    // A present of the whole frame paints every pixel; only a partial one leaves some unpainted.
    const bool whole = count > 0 && rects[0].left == 0 && rects[0].top == 0 && rects[0].right == width &&
                       rects[0].bottom == height;
    if (whole) {
      s.canvas.resize(static_cast<size_t>(width) * height);
    } else {
      s.canvas.assign(static_cast<size_t>(width) * height, kUnpaintedPixel);
    }
    s.canvas_width = width;
    s.canvas_height = height;
  }
  LoggedPresent& logged = s.present_log[s.presents_logged % sim::kPresentLogSize];
  logged.frame_width = width;
  logged.frame_height = height;
  logged.count = 0;
  logged.sleeps = s.sleeps.load();
  for (int i = 0; i < count && i < kMaxPresentRects; ++i) {
    const PixelRect& r = rects[i];
    for (int y = r.top; y < r.bottom; ++y) {
      const uint32_t* from = frame + static_cast<size_t>(y) * stride + r.left;
      const size_t to = static_cast<size_t>(y) * width + r.left;
      std::copy(from, from + (r.right - r.left), s.canvas.begin() + static_cast<std::ptrdiff_t>(to));
    }
    logged.rects[logged.count++] = r;
  }
  ++s.presents_logged;
  ++s.presents;
}

// The sim's window system shows a present at once.
void kit::HostPresentDone() {}

// The sim has no window thread: the window takes the size asked with the flushed frame as a
// SetWindowPos with SWP_NOMOVE gives it (held to the least and the largest size), and is shown the
// whole frame, before this returns.
void kit::HostShowSized() {
  const SizedFrame asked = AskedWindowSize();
  {
    SimState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    SimWindow* w = s.window;
    if (w == nullptr || !w->exists || asked.serial == 0) return;
    w->rect.right = w->rect.left + ClampWidth(*w, asked.width);
    w->rect.bottom = w->rect.top + ClampHeight(*w, asked.height);
    NoteSizing(s, Width(w->rect), Height(w->rect));
  }
  PresentSized(asked.serial);
}

// The input queues' lock and wake-ups: the C++ library's, which the sanitizers understand.
namespace {
struct QueueSync {
  std::mutex lock;
  std::condition_variable arrived[2];  // by kit::QueueReaders: the mouse's readers, the keys'
};
QueueSync& Sync() {
  static QueueSync* const sync = new QueueSync;  // never destroyed, like the queue it guards
  return *sync;
}
std::condition_variable& Arrived(kit::QueueReaders readers) {
  return Sync().arrived[readers == kit::QueueReaders::kKeys ? 1 : 0];
}
}  // namespace

void kit::HostLockQueue() { Sync().lock.lock(); }
void kit::HostUnlockQueue() { Sync().lock.unlock(); }

void kit::HostWaitForQueue(QueueReaders readers) {
  std::unique_lock<std::mutex> held(Sync().lock, std::adopt_lock);
  Arrived(readers).wait(held);
  held.release();  // the caller holds it on
}

void kit::HostWakeQueue(bool all, QueueReaders readers) {
  if (all) {
    Arrived(readers).notify_all();
  } else {
    Arrived(readers).notify_one();
  }
}

// As on Windows: the window keeps its position and is sized for the frame its style gives it;
// a frameless window, or one whose client area already is the canvas, is not sized.
void kit::HostSizeWindowForClient(int width, int height) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  SimWindow* w = s.window;
  if (w == nullptr || !w->exists) return;
  const int outer_width = OuterWidth(*w, width);
  const int outer_height = OuterHeight(*w, height);
  if (outer_width == width && outer_height == height) return;
  if (ClientWidth(*w) == width && ClientHeight(*w) == height) return;
  w->rect.right = w->rect.left + ClampWidth(*w, outer_width);
  w->rect.bottom = w->rect.top + ClampHeight(*w, outer_height);
  NoteSizing(s, Width(w->rect), Height(w->rect));
}

// The window's DPI is that of the display that holds it; before a window, the primary's.
int kit::HostWindowDpi() {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.window == nullptr || !s.window->exists) return s.monitors[0].dpi;
  return s.monitors[MonitorIndexOf(s, s.window->rect)].dpi;
}

// As the window procedure answers WM_GETMINMAXINFO: kept on the window, which SetWindowPos asks.
void kit::HostSetLeastClientSize(int width, int height) {
  SimState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.window == nullptr || !s.window->exists) return;
  s.window->least_client_width = width;
  s.window->least_client_height = height;
}

namespace {
// Counted for sim::HostTextCalls; read without the kit lock, so atomic.
std::atomic<uint64_t> text_measures{0};
std::atomic<uint64_t> text_renders{0};
}  // namespace

sim::TextCalls sim::HostTextCalls() {
  TextCalls calls;
  calls.measures = text_measures.load(std::memory_order_relaxed);
  calls.renders = text_renders.load(std::memory_order_relaxed);
  return calls;
}

namespace {

// The bitmap font has one cell height; a taller or shorter font is the same glyphs scaled, each
// pixel of the line at height h taking the font's pixel at (x, y) * kFontCellHeight / h, as a
// display scaled for its DPI would show them.
int64_t ScaledLength(int64_t cell_length, int height) {
  return (cell_length * height + sim::kFontCellHeight / 2) / sim::kFontCellHeight;
}
int64_t CellCoordinate(int64_t scaled, int height) { return scaled * sim::kFontCellHeight / height; }

// Grows only: the frame loop draws text every pass and must not allocate for it. The kit lock,
// held by the caller, serialises the use of the buffers.
uint8_t* Buffer(std::vector<uint8_t>* buffer, size_t size) {
  if (buffer->size() < size) buffer->resize(size);
  std::memset(buffer->data(), 0, size);
  return buffer->data();
}

}  // namespace

kit::TextSize kit::HostMeasureText(const char* text, bool utf8, int height) {
  text_measures.fetch_add(1, std::memory_order_relaxed);
  TextSize box;
  const int cell_width = sim::FontTextWidth(text != nullptr ? text : "", utf8);
  if (height == sim::kFontCellHeight) {
    box.width = cell_width;
    box.height = sim::kFontCellHeight;  // as GDI gives an empty line the font's height
  } else if (height > 0) {
    box.width = static_cast<int>(std::min<int64_t>(ScaledLength(cell_width, height), INT_MAX));
    box.height = height;
  }
  return box;
}

kit::TextMask kit::HostRenderText(const char* text, TextSize box, int first_column, int columns, bool utf8,
                                  int height) {
  static std::vector<uint8_t>* const buffer =
      new std::vector<uint8_t>(static_cast<size_t>(256) * sim::kFontCellHeight);
  static std::vector<uint8_t>* const cells = new std::vector<uint8_t>;
  text_renders.fetch_add(1, std::memory_order_relaxed);
  TextMask mask;
  if (text == nullptr || height <= 0 || box.height != height || columns <= 0 || first_column < 0 ||
      first_column >= box.width) {
    return mask;
  }
  columns = std::min(columns, box.width - first_column);
  uint8_t* out = Buffer(buffer, static_cast<size_t>(columns) * static_cast<size_t>(height));
  if (height == sim::kFontCellHeight) {
    sim::FontDrawText(text, out, columns, first_column, utf8);
  } else {
    // The font's columns under the ones asked for, drawn at its own height, then scaled.
    const int64_t cell_first = CellCoordinate(first_column, height);
    const int64_t cell_columns = CellCoordinate(int64_t{first_column} + columns - 1, height) - cell_first + 1;
    uint8_t* cell = Buffer(cells, static_cast<size_t>(cell_columns) * sim::kFontCellHeight);
    sim::FontDrawText(text, cell, static_cast<int>(cell_columns), static_cast<int>(cell_first), utf8);
    for (int y = 0; y < height; ++y) {
      const uint8_t* from = cell + static_cast<size_t>(CellCoordinate(y, height)) * static_cast<size_t>(cell_columns);
      uint8_t* to = out + static_cast<size_t>(y) * static_cast<size_t>(columns);
      for (int x = 0; x < columns; ++x) to[x] = from[CellCoordinate(int64_t{first_column} + x, height) - cell_first];
    }
  }
  mask.width = columns;
  mask.height = height;
  mask.bits = out;
  return mask;
}
