// A corner drag of a frame window with the real pointer, watched through screen reads: what the
// e2e test of the drag's pictures and the corner-drag benchmark (tests/bench/wine_resize.cpp)
// both make and read.
//
// The drag presses the left button in the window's bottom-right corner and moves the pointer
// along a path, one motion per step, noting when each motion reached the X server and the canvas
// size it asks for. Meanwhile a reader of its own reads the screen back to back: the window's X
// geometry, then one row and one column of the screen's pixels, then the geometry again; a read
// whose two geometries differ is left out, so that every read kept holds pixels of a window of
// one known size. From them a read tells the picture's size (how far the client colour reaches
// along the row and the column) and whether the picture is whole: inside the window, along the
// row and the column, the client colour up to that reach, then the frame's one black column or row
// outside its canvas, then what was behind the window. Under Wine a window that grows takes its
// new size on the X server a moment before its new picture reaches the screen, and meanwhile shows
// what lay behind it there (the desktop): the window is then ahead of its picture, which a user
// sees as the picture's edge. Anything else there (the kit's background colour on a canvas that
// grew, a black strip wider than the frame's one column) is a strip the picture left unpainted.
//
// The row lies kRowBelowTop below the window's top and the column kColumnFromLeft in from its left:
// through the client area of a picture of the demo's kind (client colour with a border, the bar's
// 30 px on top), clear of "Good morning!" at the client area's top-left and, while the window
// stays at least 200 x 200, of "hello world" in its middle.
#pragma once

#include <vector>

#include "rig.h"

namespace corner_drag {

constexpr int kRowBelowTop = 60;
constexpr int kColumnFromLeft = 20;
// Where the column's client area starts: below the bar and the text at its top-left.
constexpr int kColumnFrom = 50;
// The corner's press: this far in from the canvas's right and bottom edges.
constexpr int kPressInset = 5;

// One motion of the pointer: when it reached the X server, and the canvas it asks for (the
// starting canvas grown by the pointer's travel since the press).
struct Motion {
  rig::Clock::time_point at;
  int canvas_width = 0;
  int canvas_height = 0;
};

// One read of the screen, for a window whose geometry was the same before and after it.
struct Read {
  rig::Clock::time_point at;  // when the read was complete
  int window_width = 0;       // the X window's size
  int window_height = 0;
  int picture_width = 0;  // the canvas the picture shows: the client colour's reach along the
  int picture_height = 0;  // row and the column within the window, from its left and top
  bool unpainted = false;  // inside the window, the row or the column shows something else than
                           // the client colour up to the picture's reach and, beyond it, the
                           // frame's black column or row and then what was behind the window
  bool borderless = false;  // the picture drawn for the window's size (its client colour reaching
                            // the window's last column or row but one) without the frame's black
                            // column or row at the window's edge
  rig::Color right_edge = 0;   // what the row shows in the window's last column
  rig::Color bottom_edge = 0;  // and the column in its last row
};

struct Record {
  std::vector<Motion> motions;
  std::vector<Read> reads;
  long moving_reads = 0;  // reads left out: the window changed size while they were taken
};

// The drag: `window` is the program's X window, `start` its geometry when the drag begins (its
// canvas one pixel smaller each way), `client_color` the picture's client colour. The pointer is
// pressed kPressInset inside the canvas's bottom-right corner, then moved along `travel` (offsets
// from the press point), one motion every `step`, and released `hold` after the last one; the
// reads go on until then.
Record Drag(const std::string& display, rig::XWindow window, const rig::Rect& start, rig::Color client_color,
            const std::vector<rig::Point>& travel, rig::Clock::duration step, rig::Clock::duration hold);

// A travel out and back along the diagonal: `steps` motions of `pixels` each way, out, then back
// to the press point, `rounds` times.
std::vector<rig::Point> OutAndBack(int steps, int pixels, int rounds);

}  // namespace corner_drag
