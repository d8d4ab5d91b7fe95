// Watches the sizes an X window takes, event by event, for tests that must see every one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rig.h"

struct _XDisplay;

namespace tarnwick_e2e {

// Every size an X window takes from the watch's making on, as its ConfigureNotify events give them, on
// an X connection of its own: sampling the window's geometry could fall between two sizings
// that follow each other closely and miss the first. Kept apart from the tests' sources, which
// GoogleTest's names and Xlib's macros cannot share.
class SizeWatch {
 public:
  SizeWatch(const std::string& display, rig::XWindow window);
  ~SizeWatch();
  SizeWatch(const SizeWatch&) = delete;
  SizeWatch& operator=(const SizeWatch&) = delete;

  bool Connected() const { return display_ != nullptr; }
  // The sizes since the last call (or the watch's making), in order; a configure that only moved or
  // restacked the window repeats the size it had.
  std::vector<std::pair<int, int>> Sizes();

 private:
  _XDisplay* display_;
  rig::XWindow window_;
};

}  // namespace tarnwick_e2e
