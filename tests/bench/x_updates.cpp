// Counts what X clients put on the screen for a while: the image requests (core PutImage and
// CopyArea, MIT-SHM ShmPutImage) that reach the X server, seen through the RECORD extension.
// wine_cpu.sh runs it beside each program, so that CPU time is set against the pictures that
// actually reached the display: under Wine a program's drawing on a window lands in a window
// surface that Wine copies to X only from time to time.
//
//   x_updates SECONDS      prints "updates N pixels P seconds S" for the display in $DISPLAY
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shmproto.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Counts {
  int shm_major = -1;
  long updates = 0;
  long long pixels = 0;
};

// Reads one recorded request as the client sent it.
void OnRecorded(XPointer closure, XRecordInterceptData* data) {
  Counts* counts = reinterpret_cast<Counts*>(closure);
  if (data->category == XRecordFromClient && data->data != nullptr && data->data_len > 0) {
    const unsigned char* request = data->data;
    const size_t bytes = static_cast<size_t>(data->data_len) * 4;
    if (request[0] == X_PutImage && bytes >= sizeof(xPutImageReq)) {
      xPutImageReq r;
      std::memcpy(&r, request, sizeof r);
      ++counts->updates;
      counts->pixels += static_cast<long long>(r.width) * r.height;
    } else if (request[0] == X_CopyArea && bytes >= sizeof(xCopyAreaReq)) {
      xCopyAreaReq r;
      std::memcpy(&r, request, sizeof r);
      ++counts->updates;
      counts->pixels += static_cast<long long>(r.width) * r.height;
    } else if (counts->shm_major >= 0 && request[0] == counts->shm_major && request[1] == X_ShmPutImage &&
               bytes >= sizeof(xShmPutImageReq)) {
      xShmPutImageReq r;
      std::memcpy(&r, request, sizeof r);
      ++counts->updates;
      counts->pixels += static_cast<long long>(r.srcWidth) * r.srcHeight;
    }
  }
  XRecordFreeData(data);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::atof(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  // RECORD wants one connection to set the context up and another that carries the data.
  Display* control = XOpenDisplay(nullptr);
  Display* data = XOpenDisplay(nullptr);
  if (control == nullptr || data == nullptr) {
    std::fprintf(stderr, "x_updates: cannot open the display\n");
    return 1;
  }
  int major = 0, minor = 0;
  if (!XRecordQueryVersion(control, &major, &minor)) {
    std::fprintf(stderr, "x_updates: the display has no RECORD extension\n");
    return 1;
  }
  Counts counts;
  int opcode = 0, event = 0, error = 0;
  if (XQueryExtension(control, "MIT-SHM", &opcode, &event, &error)) counts.shm_major = opcode;

  XRecordRange* ranges[3] = {XRecordAllocRange(), XRecordAllocRange(), XRecordAllocRange()};
  ranges[0]->core_requests.first = ranges[0]->core_requests.last = X_PutImage;
  ranges[1]->core_requests.first = ranges[1]->core_requests.last = X_CopyArea;
  int range_count = 2;
  if (counts.shm_major >= 0) {
    ranges[2]->ext_requests.ext_major.first = ranges[2]->ext_requests.ext_major.last =
        static_cast<unsigned char>(counts.shm_major);
    ranges[2]->ext_requests.ext_minor.first = ranges[2]->ext_requests.ext_minor.last = X_ShmPutImage;
    range_count = 3;
  }
  XRecordClientSpec clients = XRecordAllClients;
  XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, ranges, range_count);
  XSync(control, False);
  if (!XRecordEnableContextAsync(data, context, OnRecorded, reinterpret_cast<XPointer>(&counts))) {
    std::fprintf(stderr, "x_updates: cannot enable recording\n");
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    XRecordProcessReplies(data);
    usleep(1000);
  }
  XRecordProcessReplies(data);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  XRecordDisableContext(control, context);
  XRecordFreeContext(control, context);
  XSync(control, False);
  for (XRecordRange* range : ranges) XFree(range);
  std::printf("updates %ld pixels %lld seconds %.3f\n", counts.updates, counts.pixels, elapsed);
  XCloseDisplay(data);
  XCloseDisplay(control);
  return 0;
}
