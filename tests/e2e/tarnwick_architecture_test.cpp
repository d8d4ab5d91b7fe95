// End-to-end test of which Windows the tests run tarnwick.exe on: the session's Wine prefix is of
// the architecture of the build's programs, and the program runs as a process of that
// architecture. It runs on the 32-bit build, the product, and as win64.* on the 64-bit build,
// where it shows that those tests start 64-bit programs in a 64-bit prefix and nothing else.
#include <sys/types.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;
namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file name of the Linux executable that runs the Windows program named `exe_name` among the
// processes of the group (Wine's loader: "wine" for a 32-bit program, "wine64" for a 64-bit one);
// empty when no such process runs. Wine gives a Windows process its Windows command line.
std::string LoaderOf(pid_t group, const std::string& exe_name) {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;  // not a process
    // stat: "PID (COMM) STATE PPID PGRP ...", where COMM may hold spaces and parentheses.
    const std::string stat = FileText(entry.path() / "stat");
    const size_t after_name = stat.rfind(')');
    if (after_name == std::string::npos) continue;
    char state = 0;
    long parent = 0, process_group = 0;
    if (std::sscanf(stat.c_str() + after_name + 1, " %c %ld %ld", &state, &parent, &process_group) != 3 ||
        process_group != group) {
      continue;
    }
    if (FileText(entry.path() / "cmdline").find(exe_name) == std::string::npos) continue;
    const fs::path loader = fs::read_symlink(entry.path() / "exe", ignored);
    if (!loader.empty()) return loader.filename().string();
  }
  return "";
}

using TarnwickArchitecture = TarnwickTest;

TEST_F(TarnwickArchitecture, ThePrefixAndTheProgramsProcessAreOfTheBuildsArchitecture) {
  const bool wide = Is64BitProgram(TarnwickExe());
  // One build, one architecture: the launcher, which tells the rig the prefix's, and the helpers
  // are of the demo's.
  for (const std::string& exe :
       {E2eProgram("launch.exe"), E2eProgram("win_inspect.exe"), E2eProgram("win_poke.exe")}) {
    EXPECT_EQ(Is64BitProgram(exe), wide) << exe;
  }
  const std::string arch = wide ? "win64" : "win32";
  EXPECT_EQ(WineArch(), arch);
  // Wine writes the prefix's architecture at the top of each registry file.
  const std::string registry = FileText(fs::path(rig().prefix()) / "system.reg");
  EXPECT_NE(registry.find("\n#arch=" + arch + "\n"), std::string::npos)
      << "the session's prefix is not " << arch << ": " << registry.substr(0, 200);

  Start();
  const std::string loader = LoaderOf(program().pid(), "tarnwick.exe");
  EXPECT_EQ(loader, wide ? "wine64" : "wine") << "tarnwick.exe runs in the wrong loader";
  // Its first frame showed (Start); the system's close ends it with exit code 0, which the
  // build's own launcher reports.
  rig().RequestClose(window());
  ExpectEndsWithZero("the system's close request");
}

}  // namespace
