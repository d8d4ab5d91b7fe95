// The tests' operator new that refuses large requests on demand (refusing_allocator.cpp, which
// a binary links to replace the C++ library's).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace refusing_allocator {

// Every request of at least this many bytes throws std::bad_alloc (the nothrow forms give null);
// SIZE_MAX, the start, refuses nothing.
extern std::atomic<size_t> fail_from;
// The largest request seen since it was last set to 0.
extern std::atomic<size_t> largest_request;

}  // namespace refusing_allocator
