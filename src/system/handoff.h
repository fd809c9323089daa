#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// Passes items from one thread to another, in order, through a fixed number
// of reusable places: the producer waits when it is that many items ahead.
// Each side works on its item between its two calls, outside the lock.
template <typename Item>
class Handoff {
 public:
  explicit Handoff(std::size_t places) : items_(places) {}
  std::size_t places() const { return items_.size(); }

  // Producer: a free place to fill, then publish to pass it on.
  Item& acquire() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return published_ - released_ < items_.size(); });
    return items_[published_ % items_.size()];
  }
  void publish() {
    {
      std::lock_guard lock(mutex_);
      ++published_;
    }
    changed_.notify_all();
  }

  // How many items are published and not yet released: how far the
  // consumer is behind.
  std::size_t waiting() {
    std::lock_guard lock(mutex_);
    return published_ - released_;
  }

  // Waits until the consumer has released every published item.
  void waitEmpty() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return released_ == published_; });
  }

  // Consumer: the next published item, then release to free its place.
  Item& next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return released_ < published_; });
    return items_[released_ % items_.size()];
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      ++released_;
    }
    changed_.notify_all();
  }

 private:
  std::vector<Item> items_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t published_ = 0;  // guarded by mutex_
  std::size_t released_ = 0;   // guarded by mutex_
};
