// The kit's hooks for the simulated host's tests. They are built into the sim host only: the
// shipped program has neither.
#pragma once

namespace kit {

// How many threads are waiting in KitNextMouseMessage with the queue empty right now (for tests
// that must know the reader is idle before they queue the next message).
int MouseReadersWaiting();
// Puts the kit back to its start (no window, empty canvas as the target with fresh state, batch
// drawing off, empty queue, no text cached), between runs.
void Reset();

}  // namespace kit
