// The random-mouse stress driver: runs many seeded sequences against the real WinMain, each in a
// process of its own, or one sequence here (what each of those processes runs, and the replay of
// a failing seed).
//
//   tarnwick_stress [--base-seed B] [--sequences K] [--steps M] [--jobs J] [--timeout S]
//       runs K sequences of M steps, seeded from B, J processes at a time (default: twice the
//       cores, as a sequence spends much of its time waiting for the program)
//   tarnwick_stress --seed N [--steps M]          runs the sequence of seed N in this process
//   tarnwick_stress --seed N [--steps M] --list   prints that sequence without running it
//
// A sequence may end with the system's close request, which ends its process through exit(0)
// while the frame loop and the tracking thread run; so every sequence gets a fresh process,
// re-executed from /proc/self/exe (a plain fork would carry the sanitizers' state and this
// driver's memory into it), and its exit status is what counts, 0 for every way out.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/stress/random_mouse_sequence.h"
#include "tests/stress/sequence_runner.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  bool one = false;  // --seed: run (or list) one sequence here
  bool list = false;
  uint64_t seed = 0;
  uint64_t base_seed = 1;
  long sequences = 100;
  int steps = 60;
  int jobs = 0;         // 0: twice the cores
  int timeout_s = 300;  // per sequence, after which its process is killed as hung
};

[[noreturn]] void Usage(const char* message) {
  fprintf(stderr,
          "%s\nusage: tarnwick_stress [--base-seed B] [--sequences K] [--steps M] [--jobs J] [--timeout S]\n"
          "       tarnwick_stress --seed N [--steps M] [--list]\n",
          message);
  exit(64);
}

uint64_t Number(const char* text) {
  char* end = nullptr;
  const unsigned long long value = strtoull(text, &end, 0);
  if (end == text || *end != '\0') Usage("not a number");
  return value;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> uint64_t {
      if (i + 1 >= argc) Usage("missing value");
      return Number(argv[++i]);
    };
    if (arg == "--seed") {
      o.one = true;
      o.seed = value();
    } else if (arg == "--list") {
      o.list = true;
    } else if (arg == "--base-seed") {
      o.base_seed = value();
    } else if (arg == "--sequences") {
      o.sequences = static_cast<long>(value());
    } else if (arg == "--steps") {
      o.steps = static_cast<int>(value());
    } else if (arg == "--jobs") {
      o.jobs = static_cast<int>(value());
    } else if (arg == "--timeout") {
      o.timeout_s = static_cast<int>(value());
    } else {
      Usage(("unknown argument " + arg).c_str());
    }
  }
  if (o.steps < 0 || o.sequences < 0) Usage("negative count");
  return o;
}

// The cores this process may run on, as nproc counts them.
int Cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

std::string SelfPath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "tarnwick_stress";
  buffer[n] = '\0';
  return buffer;
}

// ---- Many sequences, each in a child process ----

struct Child {
  pid_t pid = -1;
  long index = 0;
  uint64_t seed = 0;
  int output = -1;  // an unlinked file that takes the child's stdout and stderr
  Clock::time_point start;
  bool killed = false;
};

struct Tally {
  long passed = 0, failed = 0;
  long close_ok = 0, early_ok = 0, system_close = 0;
  long tsan = 0, asan = 0, ubsan = 0, lsan = 0;
  long boxes = 0, maximized = 0, minimized = 0, dragged = 0, resized = 0;
  std::map<std::string, long> statuses;
  std::vector<std::string> failed_seeds;
  double slowest_s = 0;
  uint64_t slowest_seed = 0;
};

long Count(const std::string& text, const char* needle) {
  long n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

std::string ReadAll(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

std::string StatusText(int status, bool killed) {
  if (killed) return "killed as hung";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    return "signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
  }
  return "status " + std::to_string(status);
}

// Reads one flag of the child's END line ("... maximized=1 ...").
long Flag(const std::string& line, const char* name) {
  const std::string key = std::string(name) + "=";
  const size_t at = line.find(key);
  return at == std::string::npos ? 0 : strtol(line.c_str() + at + key.size(), nullptr, 10);
}

// The children running now, for the signal handler: a driver that is interrupted or timed out
// takes its sequences down with it instead of leaving them to run on.
constexpr int kMaxJobs = 1024;
volatile sig_atomic_t running_pids[kMaxJobs];

void KillChildrenAndExit(int sig) {
  for (int i = 0; i < kMaxJobs; ++i) {
    if (running_pids[i] > 0) kill(static_cast<pid_t>(running_pids[i]), SIGKILL);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

class Pool {
 public:
  Pool(const Options& o, std::string self) : o_(o), self_(std::move(self)) {}

  int Run() {
    const int jobs = std::min(kMaxJobs, o_.jobs > 0 ? o_.jobs : 2 * Cores());
    signal(SIGINT, KillChildrenAndExit);
    signal(SIGTERM, KillChildrenAndExit);
    printf("random-mouse stress: %ld sequences of %d steps from base seed %" PRIu64 ", %d at a time\n", o_.sequences,
           o_.steps, o_.base_seed, jobs);
    fflush(stdout);
    const auto start = Clock::now();
    long next = 0;
    while (next < o_.sequences || !running_.empty()) {
      while (static_cast<int>(running_.size()) < jobs && next < o_.sequences) Spawn(next++);
      int status = 0;
      const pid_t pid = waitpid(-1, &status, WNOHANG);
      if (pid > 0) {
        Reap(pid, status);
        Progress(start);
        continue;
      }
      KillHung();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    Summary(wall);
    return t_.failed == 0 ? 0 : 1;
  }

 private:
  void Spawn(long index) {
    Child c;
    c.index = index;
    c.seed = stress::SequenceSeed(o_.base_seed, static_cast<uint64_t>(index));
    const char* dir = getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/tarnwick-stress-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    c.output = mkstemp(path.data());
    if (c.output < 0) {
      perror("mkstemp");
      exit(70);
    }
    unlink(path.data());
    const std::string seed = std::to_string(c.seed);
    const std::string steps = std::to_string(o_.steps);
    const char* args[] = {self_.c_str(), "--seed", seed.c_str(), "--steps", steps.c_str(), nullptr};
    fflush(stdout);
    fflush(stderr);
    c.pid = fork();
    if (c.pid < 0) {
      perror("fork");
      exit(71);
    }
    if (c.pid == 0) {
      dup2(c.output, STDOUT_FILENO);
      dup2(c.output, STDERR_FILENO);
      close(c.output);
      execv("/proc/self/exe", const_cast<char* const*>(args));
      _exit(127);
    }
    c.start = Clock::now();
    running_.push_back(c);
    for (int i = 0; i < kMaxJobs; ++i) {
      if (running_pids[i] == 0) {
        running_pids[i] = c.pid;
        break;
      }
    }
  }

  void KillHung() {
    const auto now = Clock::now();
    for (Child& c : running_) {
      if (c.killed || now - c.start < std::chrono::seconds(o_.timeout_s)) continue;
      kill(c.pid, SIGKILL);  // our own child, by its id
      c.killed = true;
    }
  }

  void Reap(pid_t pid, int status) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Child& c) { return c.pid == pid; });
    if (it == running_.end()) return;
    const Child c = *it;
    running_.erase(it);
    for (int i = 0; i < kMaxJobs; ++i) {
      if (running_pids[i] == pid) running_pids[i] = 0;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - c.start).count();
    if (seconds > t_.slowest_s) {
      t_.slowest_s = seconds;
      t_.slowest_seed = c.seed;
    }
    const std::string output = ReadAll(c.output);
    close(c.output);

    const long tsan = Count(output, "WARNING: ThreadSanitizer");
    const long asan = Count(output, "ERROR: AddressSanitizer");
    const long ubsan = Count(output, "runtime error:");
    const long lsan = Count(output, "ERROR: LeakSanitizer");
    t_.tsan += tsan;
    t_.asan += asan;
    t_.ubsan += ubsan;
    t_.lsan += lsan;
    const std::string status_text = StatusText(status, c.killed);
    ++t_.statuses[status_text];

    const size_t end_at = output.rfind("\nEND ");
    std::string end_line;
    if (end_at != std::string::npos) end_line = output.substr(end_at + 1, output.find('\n', end_at + 1) - end_at - 1);
    const bool exited_zero = !c.killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool passed = exited_zero && tsan + asan + ubsan + lsan == 0 && !end_line.empty();
    if (!end_line.empty()) {
      if (end_line.rfind("END close-ok", 0) == 0) ++t_.close_ok;
      if (end_line.rfind("END early-ok", 0) == 0) ++t_.early_ok;
      if (end_line.rfind("END system-close", 0) == 0) ++t_.system_close;
      t_.boxes += Flag(end_line, "boxes");
      t_.maximized += Flag(end_line, "maximized");
      t_.minimized += Flag(end_line, "minimized");
      t_.dragged += Flag(end_line, "dragged");
      t_.resized += Flag(end_line, "resized");
    }
    if (passed) {
      ++t_.passed;
      return;
    }
    ++t_.failed;
    t_.failed_seeds.push_back(std::to_string(c.seed));
    printf("\n=== FAILED: sequence %ld, seed %" PRIu64 ": %s%s%s\n", c.index, c.seed, status_text.c_str(),
           end_line.empty() ? ", no END line" : "", tsan + asan + ubsan + lsan ? ", sanitizer report" : "");
    printf("replay: %s --seed %" PRIu64 " --steps %d   (list the steps: add --list)\n", self_.c_str(), c.seed, o_.steps);
    if (t_.failed <= 5) {
      printf("--- its output:\n%s", output.c_str());
      // A crash leaves no list of the steps behind: give it from the seed.
      if (output.find("\nthe sequence of seed ") == std::string::npos) {
        const stress::Sequence seq = stress::DrawSequence(c.seed, o_.steps);
        printf("--- the sequence of seed %" PRIu64 ":\n", c.seed);
        for (size_t i = 0; i < seq.list.size(); ++i) printf("  %3zu: %s\n", i, stress::Describe(seq.list[i]).c_str());
      }
      printf("=== end of seed %" PRIu64 "\n", c.seed);
    }
    fflush(stdout);
  }

  // A line every 500 sequences, so that a run of hours shows where it is.
  void Progress(Clock::time_point start) const {
    const long done = t_.passed + t_.failed;
    if (done % 500 != 0 || done == o_.sequences) return;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    printf("  %ld of %ld sequences done, %ld failed, %.0f s\n", done, o_.sequences, t_.failed, wall);
    fflush(stdout);
  }

  void Summary(double wall) {
    printf("\nrandom-mouse stress, base seed %" PRIu64 ": %ld sequences run, %ld passed, %ld failed\n", o_.base_seed,
           t_.passed + t_.failed, t_.passed, t_.failed);
    printf("  endings: %ld closed with OK after all steps, %ld closed with OK earlier, %ld by a system close request\n",
           t_.close_ok, t_.early_ok, t_.system_close);
    printf("  exit statuses:");
    for (const auto& s : t_.statuses) printf(" [%s] x %ld", s.first.c_str(), s.second);
    printf("\n  sanitizer reports: ThreadSanitizer %ld, AddressSanitizer %ld, UndefinedBehaviorSanitizer %ld, "
           "LeakSanitizer %ld\n",
           t_.tsan, t_.asan, t_.ubsan, t_.lsan);
    printf("  coverage: %ld boxes shown; sequences that maximized %ld, minimized %ld, dragged %ld, resized %ld\n",
           t_.boxes, t_.maximized, t_.minimized, t_.dragged, t_.resized);
    printf("  time: %.1f s wall, slowest sequence %.1f s (seed %" PRIu64 ")\n", wall, t_.slowest_s, t_.slowest_seed);
    if (!t_.failed_seeds.empty()) {
      printf("  failed seeds:");
      for (const std::string& s : t_.failed_seeds) printf(" %s", s.c_str());
      printf("\n");
    }
    fflush(stdout);
  }

  const Options o_;
  const std::string self_;
  std::vector<Child> running_;
  Tally t_;
};

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  const std::string self = SelfPath();
  if (!o.one) return Pool(o, self).Run();
  // Never destroyed: a system close ends the process while the runner still refers to it.
  static const stress::Sequence* const seq = new stress::Sequence(stress::DrawSequence(o.seed, o.steps));
  if (o.list) {
    printf("the sequence of seed %" PRIu64 " (%d steps):\n", o.seed, o.steps);
    for (size_t i = 0; i < seq->list.size(); ++i) printf("  %3zu: %s\n", i, stress::Describe(seq->list[i]).c_str());
    return 0;
  }
  return stress::RunSequence(*seq, self.c_str());
}
