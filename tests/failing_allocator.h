#pragma once

#include <atomic>

// The test binary's operator new counts down allocationsLeft while it is not
// negative, and throws std::bad_alloc for the allocation that finds it at 0,
// as a system out of memory would; -1 (the start) leaves every allocation be.
namespace failing_allocator {
extern std::atomic<long> allocationsLeft;
}
