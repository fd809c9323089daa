#include "register/accrual_log.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

AccrualLog::AccrualLog(std::size_t recordsInMemory) : capacity_(recordsInMemory == 0 ? 1 : recordsInMemory) {}

AccrualLog::~AccrualLog() {
  if (spillFile_ != nullptr) std::fclose(spillFile_);
}

void AccrualLog::append(std::size_t slot, const AccrualEntry& entry) {
  memory_.push_back({static_cast<std::uint32_t>(slot), entry});
  if (memory_.size() >= capacity_ && !spillBroken_) spill();
}

void AccrualLog::spill() {
  if (spillFile_ == nullptr) {
    spillFile_ = std::tmpfile();
    if (spillFile_ == nullptr) {
      spillBroken_ = true;
      return;
    }
    // The slots of the first batch stand for those of the run.
    std::size_t slots = 0;
    for (const Record& record : memory_) slots = std::max<std::size_t>(slots, record.slot + 1);
    while ((kBuckets << bucketShift_) < slots) ++bucketShift_;
  }
  // Group the batch by bucket, keeping the order within each bucket.
  std::size_t starts[kBuckets + 1] = {};
  for (const Record& record : memory_) ++starts[bucketOf(record.slot) + 1];
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) starts[bucket + 1] += starts[bucket];
  std::vector<Record> grouped(memory_.size());
  std::size_t next[kBuckets];
  std::copy(starts, starts + kBuckets, next);
  for (const Record& record : memory_) grouped[next[bucketOf(record.slot)]++] = record;

  int fd = fileno(spillFile_);
  const char* data = reinterpret_cast<const char*>(grouped.data());
  std::size_t size = grouped.size() * sizeof(Record);
  off_t offset = static_cast<off_t>(spilled_ * sizeof(Record));
  while (size > 0) {
    ssize_t written = ::pwrite(fd, data, size, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // What was written of this batch is ignored; the batch stays in memory.
      spillBroken_ = true;
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    offset += written;
  }
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
    std::size_t count = starts[bucket + 1] - starts[bucket];
    if (count > 0) segments_.push_back({bucket, spilled_ + starts[bucket], count});
  }
  spilled_ += memory_.size();
  memory_.clear();
}

int AccrualLog::readSpilled(std::size_t first, std::vector<Record>& into) const {
  char* data = reinterpret_cast<char*>(into.data());
  std::size_t size = into.size() * sizeof(Record);
  off_t offset = static_cast<off_t>(first * sizeof(Record));
  while (size > 0) {
    ssize_t got = ::pread(fileno(spillFile_), data, size, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;
    data += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return 0;
}

AccrualGroups::AccrualGroups(const AccrualLog& log, std::vector<std::size_t> entryCounts)
    : log_(log), entryCounts_(std::move(entryCounts)) {}

void AccrualGroups::load(std::size_t firstSlot) {
  // The next range of slots whose entries fit in memory together; a slot
  // with more entries than that forms a range of its own.
  std::size_t end = firstSlot, total = 0;
  while (end < entryCounts_.size() && (end == firstSlot || total + entryCounts_[end] <= log_.recordsInMemory())) {
    total += entryCounts_[end++];
  }
  if (end < entryCounts_.size()) {
    for (std::size_t aligned = log_.rangeEnd(firstSlot, end); end > aligned;) total -= entryCounts_[--end];
  }
  rangeBegin_ = firstSlot;
  rangeEnd_ = end;
  oversized_ = total > log_.recordsInMemory();
  starts_.clear();
  grouped_.clear();
  if (oversized_) return;
  starts_.resize(end - firstSlot);
  for (std::size_t slot = firstSlot, at = 0; slot < end; ++slot) {
    starts_[slot - firstSlot] = at;
    at += entryCounts_[slot];
  }
  grouped_.resize(total);
  std::vector<std::size_t> next = starts_;
  int error = log_.scan(firstSlot, end - 1, [&](std::span<const AccrualLog::Record> records) {
    for (const AccrualLog::Record& record : records) {
      if (record.slot < firstSlot || record.slot >= end) continue;
      grouped_[next[record.slot - firstSlot]++] = record.entry;
    }
  });
  if (error != 0 && error_ == 0) error_ = error;
}
