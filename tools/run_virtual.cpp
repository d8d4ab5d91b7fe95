// The run script's runner for machines without a display.
// It starts one Windows program on a private Xvfb with its own prefix (the e2e rig's session),
// waits for its window to settle, saves a screenshot, closes the window with the window manager's
// close request and exits with the program's exit code.
//
//   run_virtual TEMPLATE_DIR MAKE_PREFIX_SCRIPT WORK_DIR EXE SCREENSHOT.png
#include <cstdio>
#include <exception>
#include <string>

#include "rig.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s TEMPLATE_DIR MAKE_PREFIX_SCRIPT WORK_DIR EXE SCREENSHOT.png\n", argv[0]);
    return 2;
  }
  try {
    rig::SessionOptions options;
    options.template_dir = argv[1];
    options.make_prefix_script = argv[2];
    options.work_dir = argv[3];
    const std::string exe = argv[4], shot = argv[5];
    rig::Session session(options);
    std::printf("run: %s on virtual display %s\n", exe.c_str(), session.display_name().c_str());
    rig::Program& program = session.Run(exe);
    const rig::XWindow window = session.WaitForProgramWindow(program, std::chrono::seconds(30));
    // The whole screen: a program may still move, resize or re-frame its window once shown.
    session.WaitForStill(rig::kScreen, std::chrono::milliseconds(500), std::chrono::seconds(10));
    const rig::Rect where = session.Geometry(window);
    session.SaveScreenshot(shot);
    std::printf("run: window \"%s\" at %s\nscreenshot: %s\n", session.Title(window).c_str(),
                rig::RectName(where).c_str(), shot.c_str());
    session.RequestClose(window);
    const auto status = program.WaitForExit(std::chrono::seconds(10));
    if (!status) {
      std::fprintf(stderr, "run: the program did not end within 10 s of the close request\n");
      return 1;
    }
    std::printf("run: exit code %d\n", *status);
    std::fflush(stdout);
    return *status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "run: %s\n", e.what());
    return 1;
  }
}
