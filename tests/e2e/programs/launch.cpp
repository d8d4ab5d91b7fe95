// The rig's launcher: runs one Windows program and reports the exit code Windows gives a parent.
//
//   launch.exe REPORT_FILE PROGRAM.exe [ARGUMENTS...]
//
// It writes the program's exit code (GetExitCodeProcess, in decimal) to REPORT_FILE and returns
// it. The rig reads the report rather than the Linux process's status: once a program's last
// thread has ended, Wine's server kills a process whose Linux side is still winding down half a
// second later, and on a loaded machine that turns a clean exit into SIGKILL (status 137) that
// the program never saw. The program runs in a job that dies with the launcher, so killing the
// launcher kills the program.
//
// Now and then, on a loaded machine, Wine's loader of the new process ends before the process has
// started (seen once in some 350 starts of 64-bit programs in a 64-bit prefix): CreateProcess then
// fails with ERROR_INTERNAL_ERROR, and none of the program has run. The launcher says so on its
// error output and starts the program again, a few times at most.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kStartTries = 3;

// One argument quoted as the C run-time's command-line parser reads it back.
std::string Quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped; elsewhere they stand.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');  // before the closing quote
  return out + "\"";
}

bool WriteReport(const char* path, DWORD code) {
  std::FILE* file = std::fopen(path, "w");
  if (!file) return false;
  const bool written = std::fprintf(file, "%lu\n", static_cast<unsigned long>(code)) > 0;
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: launch.exe REPORT_FILE PROGRAM.exe [ARGUMENTS...]\n");
    return 120;
  }
  std::string command_line;
  for (int i = 2; i < argc; ++i) command_line += (i > 2 ? " " : "") + Quoted(argv[i]);

  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!job || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    std::fprintf(stderr, "launch.exe: no job object (error %lu)\n", GetLastError());
    return 121;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  for (int tries = 1;; ++tries) {
    if (CreateProcessA(nullptr, &command_line[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                       &startup, &process)) {
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || tries == kStartTries) {
      std::fprintf(stderr, "launch.exe: cannot start %s (error %lu)\n", command_line.c_str(), error);
      return 122;
    }
    std::fprintf(stderr, "launch.exe: the process of %s ended as it started (error %lu); starting it again\n",
                 command_line.c_str(), error);
    std::fflush(stderr);
  }
  if (!AssignProcessToJobObject(job, process.hProcess)) {
    std::fprintf(stderr, "launch.exe: cannot put the program in its job (error %lu)\n", GetLastError());
    TerminateProcess(process.hProcess, 123);
    return 123;
  }
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);

  DWORD code = 0;
  if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &code)) {
    std::fprintf(stderr, "launch.exe: lost the program (error %lu)\n", GetLastError());
    return 124;
  }
  if (!WriteReport(argv[1], code)) {
    std::fprintf(stderr, "launch.exe: cannot write %s\n", argv[1]);
    return 125;
  }
  return static_cast<int>(code);
}
