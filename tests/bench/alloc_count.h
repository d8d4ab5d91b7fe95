// Counts the heap allocations of the benchmark process and finds where they come from.
//
// The benchmark binary replaces the global operator new (every form) with a counting one, so a
// count covers every thread: the tracking thread's allocations as well as the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace alloc_count {

// Allocations made through operator new since the process started, all threads together.
uint64_t Total();

// Makes the stack walker ready: its first use loads the unwinder, which itself allocates.
void PrimeStackWalks();

// From now on, keeps the call stack of each allocation (up to a fixed number of them).
void StartRecording();
// Stops keeping call stacks; returns how many allocations were kept.
int StopRecording();

// One place that allocated, as a chain of the project's frames, innermost first.
struct Site {
  int count = 0;                    // allocations made there while recording
  std::vector<std::string> chain;   // "Function (path/file.cpp:line)"
  bool in_simulated_host = false;   // the innermost of those frames lies in platform/sim
};

// The allocations kept by the last recording, grouped by place. `source_dir` is the project's
// folder: frames in files below it are the project's, and their paths are shown relative to it.
std::vector<Site> RecordedSites(const std::string& source_dir);

}  // namespace alloc_count
