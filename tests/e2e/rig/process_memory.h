// A Wine program's Linux process and its memory as Linux sees it: for the soak tests, whose memory
// must stay flat, and the benchmarks that set a program's memory beside another's.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rig.h"

namespace rig {

inline std::string ReadProcFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// /proc's cmdline and environ are NUL-separated lists.
inline std::vector<std::string> SplitNul(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '\0') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

inline bool RunsExe(pid_t pid, const std::string& exe_name) {
  const std::vector<std::string> argv = SplitNul(ReadProcFile("/proc/" + std::to_string(pid) + "/cmdline"));
  if (argv.empty()) return false;
  const std::string& first = argv.front();
  return first.size() >= exe_name.size() &&
         first.compare(first.size() - exe_name.size(), exe_name.size(), exe_name) == 0;
}

inline bool InPrefix(pid_t pid, const std::string& prefix) {
  for (const std::string& entry : SplitNul(ReadProcFile("/proc/" + std::to_string(pid) + "/environ"))) {
    if (entry == "WINEPREFIX=" + prefix) return true;
  }
  return false;
}

// The Linux process that runs the .exe. `wine prog.exe` is a shell script that execs Wine's
// loader, which execs the preloader, which loads the .exe into itself: the pid the rig started
// ends up being the program, and its cmdline then names the .exe (Wine rewrites it). Until that
// has happened, or should a Wine version fork instead, the process is looked for by its cmdline
// among those of this session's prefix. -1 when there is none.
inline pid_t FindExeProcess(const Program& program, const std::string& prefix) {
  const std::string exe_name = std::filesystem::path(program.exe()).filename().string();
  if (RunsExe(program.pid(), exe_name)) return program.pid();
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  pid_t found = -1;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (!end || *end != '\0' || pid <= 0) continue;
    if (RunsExe(static_cast<pid_t>(pid), exe_name) && InPrefix(static_cast<pid_t>(pid), prefix)) {
      found = static_cast<pid_t>(pid);
      break;
    }
  }
  closedir(proc);
  return found;
}

// Resident and virtual size of a process, from /proc/<pid>/status, in KiB; -1 when unreadable.
// The resident size splits into anonymous pages (heaps, stacks, buffers: where a leak would go)
// and file pages (the .exe's and Wine's code and data, which grow as code runs for the first time).
struct Memory {
  long rss_kib = -1;
  long size_kib = -1;
  long anon_kib = -1;
  long file_kib = -1;
  bool valid() const { return rss_kib >= 0 && size_kib >= 0 && anon_kib >= 0; }
};

inline Memory ReadMemory(pid_t pid) {
  Memory memory;
  if (pid <= 0) return memory;
  std::istringstream status(ReadProcFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string key;
    long value = -1;
    fields >> key >> value;
    if (key == "VmRSS:") memory.rss_kib = value;
    if (key == "VmSize:") memory.size_kib = value;
    if (key == "RssAnon:") memory.anon_kib = value;
    if (key == "RssFile:") memory.file_kib = value;
  }
  return memory;
}

inline std::string MemoryName(const Memory& m) {
  return "VmRSS " + std::to_string(m.rss_kib) + " KiB (RssAnon " + std::to_string(m.anon_kib) + ", RssFile " +
         std::to_string(m.file_kib) + "), VmSize " + std::to_string(m.size_kib) + " KiB";
}

}  // namespace rig
