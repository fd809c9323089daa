#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <utility>

#include "system/handoff.h"
#include "system/worker.h"

// Work ahead of the caller: items made one at a time by a function, on a
// thread of the producer's own, at most `places` items ahead, and taken by
// the caller in order. With Threads::kOne, or when the system cannot start a
// thread, each item is made on the caller when it is asked for. Either way
// the caller takes the same items in the same order.
//
// An item's place is reused: whatever the function left in it (buffers of a
// vector, say) it finds again places items later. An item the caller has
// taken stays its own until it asks for the next.
//
// A function that throws ends the items: the exception is thrown again on
// the caller by the next().
template <typename Item>
class Producer {
 public:
  // make(item) fills the next item and says whether it made one; after the
  // first false it is not called again.
  template <typename Make>
  Producer(Threads threads, std::size_t places, Make make) : make_(std::move(make)), handoff_(places) {
    thread_ = startWorkThread(threads, [this] { serve(); });
  }
  // Stops making items: those made and not taken are let go.
  ~Producer() {
    if (!thread_.joinable()) return;
    stopping_.store(true, std::memory_order_relaxed);
    try {
      while (next() != nullptr) {
      }
    } catch (...) {
      // the items were let go anyway
    }
    thread_.join();
  }
  Producer(const Producer&) = delete;
  Producer& operator=(const Producer&) = delete;

  // The next item, or nullptr after the last.
  Item* next() {
    if (ended_) return nullptr;
    if (!thread_.joinable()) {
      ended_ = true;  // unless an item is made
      if (!make_(direct_)) return nullptr;
      ended_ = false;
      return &direct_;
    }
    if (holding_) handoff_.release();
    Place& place = handoff_.next();
    holding_ = true;
    if (!place.last) return &place.item;
    ended_ = true;
    handoff_.release();
    holding_ = false;
    if (place.failure) std::rethrow_exception(std::exchange(place.failure, nullptr));
    return nullptr;
  }

 private:
  struct Place {
    Item item;
    bool last = false;  // no item: the function made no more, or failed
    std::exception_ptr failure;
  };
  void serve() {
    for (;;) {
      Place& place = handoff_.acquire();
      place.last = stopping_.load(std::memory_order_relaxed);
      if (!place.last) {
        try {
          place.last = !make_(place.item);
        } catch (...) {
          place.failure = std::current_exception();
          place.last = true;
        }
      }
      handoff_.publish();
      if (place.last) return;
    }
  }

  std::function<bool(Item&)> make_;
  Handoff<Place> handoff_;
  std::atomic<bool> stopping_{false};
  bool holding_ = false;  // the caller holds the item last returned
  bool ended_ = false;
  Item direct_;  // the item of a producer without a thread
  std::jthread thread_;
};
