// The benchmark binary's counting operator new and delete, and the stack records that show
// where a counted allocation was made (resolved with addr2line from the binary's debug info).
#include "tests/bench/alloc_count.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <sstream>

namespace {

// Allocations past this many while recording are still counted in the total but leave no record.
// The records lie in a static array, so that keeping one allocates nothing itself.
constexpr int kMaxRecords = 8192;
constexpr int kMaxFrames = 24;

// One stack walk, innermost frame first. Only the first depth entries of frames belong to it;
// those behind may be left from an earlier recording.
struct Record {
  void* frames[kMaxFrames];
  int depth;
};

// Relaxed order is enough here: the number is a plain count, and no other data is published
// through it.
std::atomic<uint64_t> total_allocations{0};
std::atomic<bool> recording{false};
// Goes on rising once the records are full, so readers must cap it at kMaxRecords before using it
// as a count of records.
std::atomic<int> next_record{0};
Record records[kMaxRecords];
// Set while this thread walks its stack, so that anything the walk allocates is not recorded.
thread_local bool walking = false;

// Runs before the memory is asked for, so a request that then fails is counted too. fetch_add
// gives each caller an index of its own, so threads recording at once write to different records.
void Note() {
  total_allocations.fetch_add(1, std::memory_order_relaxed);
  if (!recording.load(std::memory_order_relaxed) || walking) return;
  const int index = next_record.fetch_add(1, std::memory_order_relaxed);
  if (index >= kMaxRecords) return;
  // An operator new reached from within the walk comes back into Note; with the flag set it ends
  // after the count instead of starting another walk.
  walking = true;
  records[index].depth = backtrace(records[index].frames, kMaxFrames);
  walking = false;
}

void* Allocate(std::size_t size) {
  Note();
  // malloc(0) may return null, which would be taken for failure below, while operator new must
  // give a real pointer even for size 0.
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  Note();
  void* p = nullptr;
  std::size_t align = static_cast<std::size_t>(alignment);
  // posix_memalign refuses an alignment smaller than a pointer: with 8-byte pointers, a request
  // for 4 is raised to 8.
  if (align < sizeof(void*)) align = sizeof(void*);
  if (posix_memalign(&p, align, size != 0 ? size : 1) != 0) throw std::bad_alloc();
  return p;
}

}  // namespace

// ---- The replaced global allocation functions ----

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Allocate reports failure by throwing, and an exception leaving a noexcept function would end the
// program, so it is turned into null here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Memory from malloc and from posix_memalign alike goes back through free, so each form of delete
// can ignore the size and alignment it is given. Frees are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace alloc_count {

uint64_t Total() { return total_allocations.load(std::memory_order_relaxed); }

// The first backtrace in a process may load the unwinder's library, which allocates. Calling this
// before StartRecording gets that over with outside the measured stretch.
void PrimeStackWalks() {
  void* frames[4];
  walking = true;
  backtrace(frames, 4);
  walking = false;
}

void StartRecording() {
  // The index goes back to 0 before the flag goes up, so the new recording fills the array from
  // its start. The total is left alone.
  next_record.store(0);
  recording.store(true);
}

// Returns how many records are filled: after 9000 recorded attempts the index is 9000, but the
// result is 8192.
int StopRecording() {
  recording.store(false);
  const int kept = next_record.load();
  return kept < kMaxRecords ? kept : kMaxRecords;
}

namespace {

struct Frame {
  std::string function;
  std::string file;  // empty when unknown
  int line = 0;
};

std::string ExecutablePath() {
  char path[4096];
  // readlink writes no terminator; the byte held back from its size leaves room for the one added
  // below.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  return path;
}

bool OnPath(const char* tool) {
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// "path:line" or "path:line:column" split into path and line; false when there is no line.
bool SplitLocation(const std::string& text, std::string* file, int* line) {
  std::string rest = text;
  int numbers[2] = {0, 0};
  int found = 0;
  // Numbers come off the end, so "a.cpp:12:5" gives 5, then 12, and the line is the second found.
  // "a.cpp:12" gives only 12, and the line is the first.
  while (found < 2) {
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon + 1 == rest.size()) break;
    const std::string tail = rest.substr(colon + 1);
    if (tail.find_first_not_of("0123456789") != std::string::npos) break;
    numbers[found++] = std::atoi(tail.c_str());
    rest.resize(colon);
  }
  if (found == 0 || rest.empty() || rest.compare(0, 2, "??") == 0) return false;
  *file = rest;
  *line = found == 2 ? numbers[1] : numbers[0];
  return true;
}

// The frames (innermost inlined function first) of each code address in the executable, read
// from its debug info by one run of llvm-symbolizer, or of addr2line where that is missing.
// addr2line names the innermost of several inlined frames after the function they are inlined
// into, so that name is left out then. `bias` is the executable's load address.
std::map<uintptr_t, std::vector<Frame>> Resolve(const std::set<uintptr_t>& addresses, uintptr_t bias) {
  std::map<uintptr_t, std::vector<Frame>> out;
  const std::string exe = ExecutablePath();
  if (exe.empty() || addresses.empty()) return out;
  const bool llvm = OnPath("llvm-symbolizer");
  std::ostringstream command;
  if (llvm) {
    command << "llvm-symbolizer --demangle --inlining --print-address --obj='" << exe << "'";
  } else {
    command << "addr2line -C -f -i -a -e '" << exe << "'";
  }
  // The tools are given addresses relative to the load address; the bias is added again when they
  // echo them, so the map's keys are run-time addresses.
  for (uintptr_t a : addresses) command << " 0x" << std::hex << (a - bias);
  FILE* pipe = popen(command.str().c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[8192];
  std::vector<Frame>* current = nullptr;
  // The output is an address line, then pairs of lines, function and location, one pair for each
  // inlined frame. This flag tells which of a pair is due, and an address is looked for only where
  // a function could stand.
  bool want_function = true;
  Frame pending;
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) continue;
    if (want_function && line.rfind("0x", 0) == 0) {
      current = &out[static_cast<uintptr_t>(std::stoull(line, nullptr, 16)) + bias];
      continue;
    }
    if (current == nullptr) continue;
    if (want_function) {
      pending = Frame{};
      pending.function = line;
      want_function = false;
    } else {
      SplitLocation(line, &pending.file, &pending.line);
      current->push_back(pending);
      want_function = true;
    }
  }
  pclose(pipe);
  if (!llvm) {
    for (auto& entry : out) {
      if (entry.second.size() > 1) entry.second.front().function = "(inlined)";
    }
  }
  return out;
}

// "Function" without its parameter list, which makes the chains unreadable.
std::string ShortName(const std::string& function) {
  // A parenthesis inside template arguments does not end the name: "Foo<void (int)>::Bar(int)"
  // becomes "Foo<void (int)>::Bar".
  int depth = 0;
  for (size_t i = 0; i < function.size(); ++i) {
    const char c = function[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (c == '(' && depth == 0 && function.compare(i, 21, "(anonymous namespace)") != 0) {
      return function.substr(0, i);
    }
  }
  return function;
}

}  // namespace

// Resolves the distinct addresses in one go, then groups the records by their chain of project
// frames. Call it after StopRecording: it allocates a good deal itself, and would otherwise record
// its own work.
std::vector<Site> RecordedSites(const std::string& source_dir) {
  constexpr size_t kChainLength = 4;
  const int kept = next_record.load() < kMaxRecords ? next_record.load() : kMaxRecords;
  // Total is code of this binary, so its module's base serves both as the load address and as the
  // test for which frames belong to the executable.
  Dl_info self{};
  dladdr(reinterpret_cast<void*>(&Total), &self);
  const uintptr_t bias = reinterpret_cast<uintptr_t>(self.dli_fbase);

  // Return addresses point after the call; one byte back lies within it.
  std::set<uintptr_t> addresses;
  for (int i = 0; i < kept; ++i) {
    for (int f = 0; f < records[i].depth; ++f) {
      Dl_info info{};
      const uintptr_t a = reinterpret_cast<uintptr_t>(records[i].frames[f]) - 1;
      if (dladdr(reinterpret_cast<void*>(a), &info) && info.dli_fbase == self.dli_fbase) addresses.insert(a);
    }
  }
  const std::map<uintptr_t, std::vector<Frame>> frames = Resolve(addresses, bias);

  // The closing slash keeps "/src/app" from matching "/src/app2/x.cpp". An empty source_dir stays
  // empty and matches every file.
  const std::string prefix = source_dir.empty() || source_dir.back() == '/' ? source_dir : source_dir + "/";
  std::map<std::vector<std::string>, Site> sites;
  for (int i = 0; i < kept; ++i) {
    std::vector<std::string> chain;
    bool in_sim = false;
    for (int f = 0; f < records[i].depth && chain.size() < kChainLength; ++f) {
      // The same step back by one as when the addresses were gathered, or the lookup would miss.
      // Frames of shared libraries are not in the map and are passed over.
      const auto found = frames.find(reinterpret_cast<uintptr_t>(records[i].frames[f]) - 1);
      if (found == frames.end()) continue;
      for (const Frame& frame : found->second) {
        if (frame.file.compare(0, prefix.size(), prefix) != 0) continue;  // not the project's
        const std::string file = frame.file.substr(prefix.size());
        // Without this, chains would begin with the operator new and helpers above, and use up
        // places meant for the callers.
        if (file == "tests/bench/alloc_count.cpp") continue;  // the counter itself
        // The innermost of the project's frames made the allocation: is it the test host?
        if (chain.empty()) in_sim = file.compare(0, 13, "platform/sim/") == 0;
        chain.push_back(ShortName(frame.function) + " (" + file + ":" + std::to_string(frame.line) + ")");
        if (chain.size() >= kChainLength) break;
      }
    }
    // Records without a project frame share this one entry, so the counts of all sites still add
    // up to the records kept.
    if (chain.empty()) chain.push_back("(outside the project's code)");
    Site& site = sites[chain];
    site.chain = chain;
    site.in_simulated_host = site.in_simulated_host || in_sim;
    ++site.count;
  }
  // The sites come out in the order of their chain texts, not of their counts.
  std::vector<Site> out;
  for (auto& entry : sites) out.push_back(entry.second);
  return out;
}

}  // namespace alloc_count
