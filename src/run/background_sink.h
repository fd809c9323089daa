#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "run/handoff.h"
#include "run/text_writer.h"
#include "run/threads.h"

// Passes the bytes written to it on to another sink from a thread of its
// own, in the same order, so that the system's copying of one block overlaps
// with making the next. Once the other sink refuses a write, the later bytes
// are dropped and every later write returns false. The other sink is closed,
// and its error() may be asked, only after close() or destruction. With one
// thread, or when no thread can be started, the bytes are passed on at once.
class BackgroundSink : public ByteSink {
 public:
  explicit BackgroundSink(ByteSink& target, Threads threads = Threads::kSeveral);
  ~BackgroundSink() override;
  BackgroundSink(const BackgroundSink&) = delete;
  BackgroundSink& operator=(const BackgroundSink&) = delete;

  bool isOpen() const override { return target_.isOpen(); }
  bool write(const char* data, std::size_t size) override;
  // Waits until every byte is passed on, then closes the other sink.
  bool close() override;
  int error() const override { return target_.error(); }

 private:
  struct Block {
    std::vector<char> bytes;
    bool last = false;  // no block follows
  };
  void finish();

  static constexpr std::size_t kBlockSize = 1 << 20;

  ByteSink& target_;
  Handoff<Block> handoff_{4};
  std::atomic<bool> refused_{false};
  std::jthread thread_;
  Block* filling_ = nullptr;  // the block being gathered, not yet handed over
  bool finished_ = false;
};
