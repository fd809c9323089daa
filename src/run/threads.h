#pragma once

#include <system_error>
#include <thread>
#include <utility>

// Whether a phase may spread its work over threads of its own, or keeps to
// the calling thread. A phase that cannot start a thread keeps to the
// calling thread too, with the same result.
enum class Threads { kOne, kSeveral };

// Starts work on a thread of its own. With Threads::kOne, or when the system
// cannot start a thread, the work does not run and the thread returned is
// not joinable: the caller then does the work itself.
template <typename Work>
std::jthread startThread(Threads threads, Work&& work) {
  if (threads == Threads::kOne) return {};
  try {
    return std::jthread(std::forward<Work>(work));
  } catch (const std::system_error&) {
    return {};
  }
}
