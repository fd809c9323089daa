#pragma once

#include <atomic>

// The test binary's operator new counts down allocationsLeft while it is not
// negative, and throws std::bad_alloc for the allocation that finds it at 0,
// as a system out of memory would; -1 (the start) leaves every allocation be.
//
// ThreadSanitizer links its own operator new whole, which no program can
// replace: there the allocator is not built and `available` is false.
#if defined(__SANITIZE_THREAD__)
#define FAILING_ALLOCATOR_UNAVAILABLE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FAILING_ALLOCATOR_UNAVAILABLE 1
#endif
#endif
#ifndef FAILING_ALLOCATOR_UNAVAILABLE
#define FAILING_ALLOCATOR_UNAVAILABLE 0
#endif

namespace failing_allocator {
extern std::atomic<long> allocationsLeft;
inline constexpr bool available = !FAILING_ALLOCATOR_UNAVAILABLE;
}  // namespace failing_allocator
