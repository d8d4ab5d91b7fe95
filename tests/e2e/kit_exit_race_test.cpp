// End-to-end test of a kit program's two ways out under Wine: WinMain returning while the window
// handles the system's close request, raced hundreds of times at offsets a few microseconds
// apart. Neither way out may wait for the other: every run ends, with one of the two exit codes.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit_race_layout.h"
#include "rig_gtest.h"

namespace {

using namespace rig;

using KitExitRace = RigTest;

// One run: the offset of the close request from WinMain's return, and how the run ended.
struct Race {
  long long offset_us = 0;
  std::optional<int> status;  // nullopt: still running after the timeout (a hang)
};

TEST_F(KitExitRace, NeitherWayOutWaitsForTheOther) {
  // Offsets from -2.5 ms to +0.5 ms, 15 us apart: the close request lands before, while and after
  // WinMain's return runs the exit handlers (under Wine 8 the window thread takes a request posted
  // about 2 ms early only as the exit begins). Runs go a few at a time, so they meet load too.
  constexpr int kRuns = 200;
  constexpr int kAtOnce = 6;
  constexpr long long kFromUs = -2500;
  constexpr long long kToUs = 500;
  constexpr Millis kRunTimeout = 20s;
  std::vector<Race> races(kRuns);
  for (int i = 0; i < kRuns; ++i) races[i].offset_us = kFromUs + (kToUs - kFromUs) * i / (kRuns - 1);
  // Interleaved, so that neighbouring offsets run at different moments.
  std::vector<int> order(kRuns);
  for (int i = 0; i < kRuns; ++i) order[i] = (i * 37) % kRuns;

  const auto start = Clock::now();
  for (int first = 0; first < kRuns; first += kAtOnce) {
    std::vector<std::pair<int, Program*>> batch;
    for (int k = first; k < std::min(kRuns, first + kAtOnce); ++k) {
      const int i = order[k];
      batch.emplace_back(i, &rig().Run(E2eProgram("kit_race.exe"), {std::to_string(races[i].offset_us)}));
    }
    for (auto& [i, program] : batch) {
      races[i].status = program->WaitForExit(kRunTimeout);
      if (!races[i].status) program->Kill();
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  // The figures: how each run ended, by offset band.
  std::map<std::string, int> endings;
  int hangs = 0;
  for (const Race& r : races) {
    const std::string ending = !r.status ? "hang" : *r.status == 0 ? "close request (0)"
                               : *r.status == kit_race::kMainExitCode ? "WinMain's return (3)"
                                                                      : "other " + std::to_string(*r.status);
    ++endings[ending];
    if (!r.status) ++hangs;
  }
  std::printf("kit exit race: %d runs in %.1f s, offsets %lld..%lld us\n", kRuns, seconds, kFromUs, kToUs);
  for (const auto& [ending, count] : endings) std::printf("  %-22s %d\n", ending.c_str(), count);
  constexpr long long kBandUs = 500;
  for (long long band = kFromUs; band <= kToUs; band += kBandUs) {
    int by_close = 0, by_return = 0, other = 0;
    for (const Race& r : races) {
      if (r.offset_us < band || r.offset_us >= band + kBandUs) continue;
      if (r.status == std::optional<int>(0)) {
        ++by_close;
      } else if (r.status == std::optional<int>(kit_race::kMainExitCode)) {
        ++by_return;
      } else {
        ++other;
      }
    }
    std::printf("  offset %+5lld..%+5lld us: close request %3d, WinMain's return %3d, hang or other %d\n", band,
                band + kBandUs, by_close, by_return, other);
  }

  EXPECT_EQ(hangs, 0) << "runs that never ended";
  for (const Race& r : races) {
    EXPECT_TRUE(r.status == std::optional<int>(0) || r.status == std::optional<int>(kit_race::kMainExitCode))
        << "offset " << r.offset_us << " us ended with "
        << (r.status ? std::to_string(*r.status) : std::string("no exit (hang)"));
  }
}

}  // namespace
