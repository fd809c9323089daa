/*
 * Gathers written bytes into blocks that a second thread passes to the target in order. The writer
 * fills a block and publishes it; the thread writes it out and releases it, the two meeting in the
 * handoff and the refused_ flag. finish() sends a final block marked last, which ends the thread's
 * loop, and then joins it.
 */
#include "run/background_sink.h"

BackgroundSink::BackgroundSink(ByteSink& target, Threads threads) : target_(target) {
  thread_ = startThread(threads, [this] {
    for (;;) {
      Block& block = handoff_.next();
      bool last = block.last;
      // A refusal does not end the loop: blocks are still taken and released until the last one,
      // so that finish() can join.
      if (!refused_.load(std::memory_order_relaxed) && !block.bytes.empty() &&
          !target_.write(block.bytes.data(), block.bytes.size())) {
        refused_.store(true, std::memory_order_relaxed);
      }
      handoff_.release();
      if (last) return;
    }
  });
}

BackgroundSink::~BackgroundSink() { finish(); }

bool BackgroundSink::write(const char* data, std::size_t size) {
  if (finished_ || refused_.load(std::memory_order_relaxed)) return false;
  if (!thread_.joinable()) {
    if (!target_.write(data, size)) refused_.store(true, std::memory_order_relaxed);
    return !refused_.load(std::memory_order_relaxed);
  }
  // Writes are gathered into large blocks, so that the thread wakes rarely.
  if (filling_ == nullptr) {
    filling_ = &handoff_.acquire();
    filling_->bytes.clear();
    filling_->last = false;
  }
  filling_->bytes.insert(filling_->bytes.end(), data, data + size);
  if (filling_->bytes.size() >= kBlockSize) {
    filling_ = nullptr;
    handoff_.publish();
  }
  return true;
}

void BackgroundSink::finish() {
  if (finished_) return;
  finished_ = true;
  if (!thread_.joinable()) return;
  if (filling_ == nullptr) {
    filling_ = &handoff_.acquire();
    filling_->bytes.clear();
  }
  filling_->last = true;
  filling_ = nullptr;
  handoff_.publish();
  thread_.join();
}

bool BackgroundSink::close() {
  finish();
  // Read after the join, so that a refusal of the last block counts too.
  bool written = !refused_.load(std::memory_order_relaxed);
  return target_.close() && written;
}
