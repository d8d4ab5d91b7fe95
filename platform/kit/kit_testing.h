// The kit's hooks for the simulated host's tests. They are built into the sim host only: the
// shipped program has neither.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kit/kit_host.h"

namespace kit {

// The canvas as the kit holds it now (its pixels, 0x00RRGGBB row by row without the room between
// rows), its damage since the last flush and the digest of the drawing calls since then: what the
// test of every drawing call looks at.
struct CanvasLook {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<PixelRect> damage;
  uint64_t calls = 0;
};
CanvasLook LookAtCanvas();
// The current target lets go of the fill it holds: the next fill paints all of its area.
void ForgetHeldFill();
// How many pixels the storage of the canvas and of the front buffer (the last flushed frame) has
// room for: what they hold on to beyond the canvas's size.
struct StorageRoom {
  size_t canvas = 0;
  size_t front = 0;
};
StorageRoom LookAtStorage();

// How many threads are waiting in KitNextMouseMessage with the queue empty right now (for tests
// that must know the reader is idle before they queue the next message).
int MouseReadersWaiting();
// How many flushes (KitFlushBatch, or an automatic refresh) the kit made with its window open
// since the last Reset, whether they presented anything or not: a frame loop that redraws an
// unchanged picture presents nothing, and this shows that it still runs.
uint64_t FlushCount();
// How many of those flushes compared the canvas with the last flushed frame: a flush after the
// very calls that made that frame needs no comparing.
uint64_t ComparingFlushCount();
// How many pixels the fills (KitClear, KitFillRectangle, KitSolidRectangle) painted since the last
// Reset, on any target: a fill drawn again over what it left paints only what was drawn over it.
int64_t FillPaintedPixels();
// Puts the kit back to its start (no window, empty canvas as the target with fresh state, batch
// drawing off, empty queue, no text cached), between runs.
void Reset();

}  // namespace kit
