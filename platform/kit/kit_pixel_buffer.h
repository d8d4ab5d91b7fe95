// Pixel storage: the rows of a target and of the front buffer, the one way that storage grows and
// the one way it is given back. Internal to platform/kit.
//
// Rule: storage grows, and never allocates for more than the largest canvas; a growth that cannot
// be had leaves the storage as it was. It is given back only when a size needs less than a
// quarter of storage of a mebibyte or more (a maximized window restored to a small size): a
// window resized back and forth within a few times its size (a corner drag) allocates for its
// largest size once, and a steady frame loop allocates nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "platform/kit.h"

namespace kit {

// Pixel storage on 64-byte boundaries. Where a buffer starts within its cache line and page
// otherwise depends on what the heap held before, and the copies and comparisons between the
// canvas and the front buffer run at a speed that changes with it (4 KiB aliasing); fixed
// alignment gives every run the same layout.
template <typename T>
struct AlignedAllocator {
  using value_type = T;
  static constexpr std::size_t kAlignment = 64;
  AlignedAllocator() = default;
  template <typename U>
  AlignedAllocator(const AlignedAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(kAlignment)));
  }
  void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t(kAlignment)); }
  template <typename U>
  bool operator==(const AlignedAllocator<U>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const AlignedAllocator<U>&) const {
    return false;
  }
};
using PixelBuffer = std::vector<uint32_t, AlignedAllocator<uint32_t>>;

// Makes room for `count` pixels without touching the ones there: `preferred` pixels when they can
// be had (never more than the largest canvas), else exactly `count`. False, with the storage as it
// was, when not even that can be had.
inline bool MakeRoom(PixelBuffer* pixels, size_t count, size_t preferred) {
  if (count <= pixels->capacity()) return true;
  const size_t room = std::max(count, std::min(preferred, static_cast<size_t>(KIT_MAX_PIXELS)));
  try {
    pixels->reserve(room);
    return true;
  } catch (const std::bad_alloc&) {
  }
  if (room == count) return false;
  try {
    pixels->reserve(count);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Storage this large or larger is given back when a size needs less than a quarter of it.
constexpr size_t kGiveBackFrom = size_t{1} << 18;  // pixels: 1 MiB
constexpr size_t kGiveBackShare = 4;

// Whether storage of `capacity` pixels is to be given back for a size of `count` pixels.
inline bool GiveBack(size_t capacity, size_t count) {
  return capacity >= kGiveBackFrom && count < capacity / kGiveBackShare;
}

// New storage of exactly `count` pixels, their values unset, in *fresh; false (nothing allocated)
// when it cannot be had.
inline bool FreshRoom(PixelBuffer* fresh, size_t count) {
  try {
    PixelBuffer made;
    made.reserve(count);
    made.resize(count);
    fresh->swap(made);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace kit
