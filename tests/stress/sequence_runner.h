// Runs one random-mouse sequence against the real WinMain and its tracking thread on the
// simulated host, checking the program after every step.
#pragma once

#include "tests/stress/random_mouse_sequence.h"

namespace stress {

// Exit codes of a process that ran one sequence.
enum : int {
  kSequencePassed = 0,  // WinMain returned 0 after the confirmed close, or the system close ended it
  kSequenceFailed = 1,  // an invariant broke, or WinMain ended wrongly
  kSequenceHung = 2,    // the program stopped taking input, presenting or returning
};

// Runs the sequence in this process, WinMain on a thread of its own, and returns the exit code
// for the process. A system close request ends the process from inside, as the kit does, with
// code 0. A failure prints the seed, the reason, the program's state and the whole sequence,
// and ends the process at once (the program's threads may be wedged). `program` is the path
// the replay line names.
int RunSequence(const Sequence& sequence, const char* program);

}  // namespace stress
