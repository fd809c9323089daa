#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "system/handoff.h"
#include "system/signal_cleanup.h"

// Whether a phase may give work to a thread of its own, or keeps to the
// calling thread.
enum class Threads { kOne, kSeveral };

// A thread of a phase's own running serve, which leaves the run's signals to
// other threads; none (not joinable) with Threads::kOne or when the system
// cannot start one, and the work then stays on the caller.
template <typename Serve>
std::jthread startWorkThread(Threads threads, Serve serve) {
  if (threads == Threads::kOne) return {};
  try {
    return std::jthread([serve] {
      leaveRunSignalsToOtherThreads();
      serve();
    });
  } catch (const std::system_error&) {
    return {};
  }
}

// The one way work leaves the calling thread: jobs filled by the caller and
// run one at a time, in the order they were submitted, by a thread of the
// worker's own, at most `places` jobs behind the caller. With Threads::kOne,
// or when the system cannot start a thread, each job runs on the caller as
// it is submitted. Either way every job runs once and in order, so the result
// is the same; only when it runs differs.
//
// A job is filled between next() and submit(); the caller must not touch it
// after submit(). What the jobs share with the caller is handed over by the
// worker's handoff: whatever the caller did before submit() the job sees,
// and whatever the jobs did the caller sees after finish() or drain().
//
// A job that throws (out of memory, say) ends the work: later jobs are
// passed over, and the exception is thrown again on the caller by the next
// call of next(), submit(), drain() or finish().
template <typename Job>
class Worker {
 public:
  template <typename Run>
  Worker(Threads threads, std::size_t places, Run run) : run_(std::move(run)), handoff_(places) {
    thread_ = startWorkThread(threads, [this] { serve(); });
  }
  ~Worker() { stop(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  bool onThread() const { return thread_.joinable(); }

  // A job to fill: a free place, waiting while the worker is `places` behind.
  Job& next() {
    if (!onThread()) return direct_;
    Job& job = handoff_.acquire().job;
    rethrow();
    return job;
  }
  // Runs the job filled since next().
  void submit() {
    if (!onThread()) return run_(direct_);
    handoff_.publish();
    rethrow();
  }
  // How many submitted jobs have not run yet.
  std::size_t behind() { return onThread() ? handoff_.waiting() : 0; }
  std::size_t places() const { return handoff_.places(); }
  // Waits until every job submitted so far has run.
  void drain() {
    if (!onThread()) return;
    handoff_.waitEmpty();
    rethrow();
  }
  // drain(), and the thread ends; no job may be submitted afterwards.
  void finish() {
    stop();
    rethrow();
  }

 private:
  struct Place {
    Job job;
    bool stop = false;
  };
  void serve() {
    for (;;) {
      Place& place = handoff_.next();
      if (place.stop) return;
      if (!failed_.load(std::memory_order_relaxed)) {
        try {
          run_(place.job);
        } catch (...) {
          failure_ = std::current_exception();
          failed_.store(true, std::memory_order_release);
        }
      }
      handoff_.release();
    }
  }
  void stop() {
    if (!onThread()) return;
    handoff_.acquire().stop = true;
    handoff_.publish();
    thread_.join();
  }
  void rethrow() {
    if (failed_.load(std::memory_order_acquire) && failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

  std::function<void(Job&)> run_;
  std::atomic<bool> failed_{false};
  std::exception_ptr failure_;  // written by the thread before failed_, read by the caller after
  Handoff<Place> handoff_;
  Job direct_;  // the one job of a worker without a thread
  std::jthread thread_;
};
