// The X side of SizeWatch: a connection of its own that listens to one window's structure events.
#include "size_watch.h"

#include <X11/Xlib.h>

namespace tarnwick_e2e {

SizeWatch::SizeWatch(const std::string& display, rig::XWindow window)
    : display_(XOpenDisplay(display.c_str())), window_(window) {
  if (display_ == nullptr) return;
  XSelectInput(display_, window_, StructureNotifyMask);
  XSync(display_, False);  // selected before the caller goes on, so no size is missed
}

SizeWatch::~SizeWatch() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::vector<std::pair<int, int>> SizeWatch::Sizes() {
  std::vector<std::pair<int, int>> sizes;
  if (display_ == nullptr) return sizes;
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == ConfigureNotify && event.xconfigure.window == window_) {
      sizes.emplace_back(event.xconfigure.width, event.xconfigure.height);
    }
  }
  return sizes;
}

}  // namespace tarnwick_e2e
