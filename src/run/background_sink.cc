#include "run/background_sink.h"

BackgroundSink::BackgroundSink(ByteSink& target) : target_(target) {
  thread_ = std::jthread([this] {
    for (;;) {
      Block& block = handoff_.next();
      bool last = block.last;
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
  Block& block = handoff_.acquire();
  block.bytes.assign(data, data + size);
  block.last = false;
  handoff_.publish();
  return true;
}

void BackgroundSink::finish() {
  if (finished_) return;
  finished_ = true;
  Block& block = handoff_.acquire();
  block.bytes.clear();
  block.last = true;
  handoff_.publish();
  thread_.join();
}

bool BackgroundSink::close() {
  finish();
  bool written = !refused_.load(std::memory_order_relaxed);
  return target_.close() && written;
}
