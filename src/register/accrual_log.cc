/*
 * Entries gather in memory until the capacity is reached, then move to the end of the file grouped
 * by bucket, with a segment noted for each bucket that has records. The reader goes through the
 * segments in file order and then through memory, which holds the newest records, so a person's
 * entries come back in append order. Segments keep the bucket numbers they were spilled with, so
 * the slot count must be final before the first append.
 */
#include "register/accrual_log.h"

#include <algorithm>
#include <bit>

AccrualLog::AccrualLog(std::size_t recordsInMemory) : capacity_(recordsInMemory == 0 ? 1 : recordsInMemory) {}

void AccrualLog::setSlotCount(std::size_t slots) {
  // With 64 buckets, 1000 slots give a shift of 4: 64 << 3 is 512, too few, and 64 << 4 is 1024.
  bucketShift_ = 0;
  while ((kBuckets << bucketShift_) < slots) ++bucketShift_;
}

void AccrualLog::append(std::size_t slot, const AccrualEntry& entry) {
  memory_.push_back({static_cast<std::uint32_t>(slot), entry});
  // After a file failure memory grows past the capacity, and the flag spares each later append
  // another attempt.
  if (memory_.size() >= capacity_ && !fileBroken_) spill();
}

void AccrualLog::spill() {
  if (!file_.isOpen() && file_.create() != 0) {
    fileBroken_ = true;
    return;
  }
  // Group the batch by bucket, keeping the order within each bucket.
  std::size_t starts[kBuckets + 1] = {};
  // Counting one place to the right lets the sums turn starts[b] into the first index of bucket b:
  // with 3 records in bucket 0 and 2 in bucket 1, starts begins 0, 3, 5.
  for (const Record& record : memory_) ++starts[bucketOf(record.slot) + 1];
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) starts[bucket + 1] += starts[bucket];
  std::vector<Record> grouped(memory_.size());
  std::size_t next[kBuckets];
  std::copy(starts, starts + kBuckets, next);
  for (const Record& record : memory_) grouped[next[bucketOf(record.slot)]++] = record;

  if (file_.writeAt(spilled_ * sizeof(Record), grouped.data(), grouped.size() * sizeof(Record)) != 0) {
    // What was written of this batch is ignored; the batch stays in memory.
    fileBroken_ = true;
    return;
  }
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
    std::size_t count = starts[bucket + 1] - starts[bucket];
    if (count > 0) segments_.push_back({bucket, spilled_ + starts[bucket], count});
  }
  spilled_ += memory_.size();
  memory_.clear();
}

AccrualReader::AccrualReader(const AccrualLog& log, std::vector<std::size_t> entryCounts)
    : log_(log), entryCounts_(std::move(entryCounts)) {}

template <typename Take>
void AccrualReader::scan(Position& at, std::size_t first, std::size_t last, Take take) {
  constexpr std::size_t kBlock = 1 << 14;  // records read from the file at once
  const std::size_t firstBucket = log_.bucketOf(first), lastBucket = log_.bucketOf(last);
  auto pass = [&](std::span<const AccrualLog::Record> records) {
    for (const AccrualLog::Record& record : records) {
      // Advanced before take is asked, so the record on which take stops is not handed over again.
      ++at.record;
      if (record.slot >= first && record.slot <= last && !take(record)) return false;
    }
    return true;
  };
  for (; at.segment < log_.segments_.size(); ++at.segment, at.record = 0) {
    const AccrualLog::Segment& segment = log_.segments_[at.segment];
    if (segment.bucket < firstBucket || segment.bucket > lastBucket) continue;
    while (at.record < segment.count) {
      block_.resize(std::min(kBlock, segment.count - at.record));
      int error = log_.file_.readAt((segment.first + at.record) * sizeof(AccrualLog::Record), block_.data(),
                                    block_.size() * sizeof(AccrualLog::Record));
      if (error != 0) {
        // The first error is kept; the rest of this segment is skipped and the scan goes on with
        // the next.
        if (error_ == 0) error_ = error;
        at.record = segment.count;
        break;
      }
      recordsRead_ += block_.size();
      if (!pass(block_)) return;
    }
  }
  pass(std::span(log_.memory_).subspan(at.record));
}

bool AccrualReader::next() {
  if (!endsPerson_) {
    loadPart();
    return true;
  }
  first_ = end_;
  if (first_ == entryCounts_.size()) return false;
  const std::size_t room = log_.recordsInMemory();
  if (entryCounts_[first_] > room) {
    end_ = first_ + 1;
    part_ = {};
    partDone_ = 0;
    loadPart();
    return true;
  }
  // As many whole persons as fit, then back to the last bucket boundary
  // after first_, so that the next group starts where this one's buckets end.
  std::size_t total = 0;
  for (end_ = first_; end_ < entryCounts_.size() && total + entryCounts_[end_] <= room; ++end_) {
    total += entryCounts_[end_];
  }
  // With buckets 16 slots wide, first_ at 10 and end_ at 37, the group is cut back to 32. Where no
  // boundary lies after first_, it ends inside a bucket, whose segments the next group reads
  // again.
  if (end_ < entryCounts_.size() && log_.spilled_ != 0) {
    const std::size_t boundary = log_.bucketOf(end_) << log_.bucketShift_;
    if (boundary > first_) end_ = boundary;
  }
  startsPerson_ = endsPerson_ = true;
  starts_.assign(1, 0);
  for (std::size_t slot = first_; slot < end_; ++slot) starts_.push_back(starts_.back() + entryCounts_[slot]);
  loaded_.resize(starts_.back());
  // Records of different persons may be interleaved, so each slot has its own write position.
  std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
  Position start;
  scan(start, first_, end_ - 1, [&](const AccrualLog::Record& record) {
    loaded_[next[record.slot - first_]++] = record.entry;
    return true;
  });
  return true;
}

void AccrualReader::loadPart() {
  startsPerson_ = partDone_ == 0;
  loaded_.clear();
  const std::size_t room = log_.recordsInMemory();
  scan(part_, first_, first_, [&](const AccrualLog::Record& record) {
    loaded_.push_back(record.entry);
    return loaded_.size() < room;
  });
  partDone_ += loaded_.size();
  // A failed read ends the person early.
  endsPerson_ = partDone_ >= entryCounts_[first_] || error_ != 0;
  starts_.assign({0, loaded_.size()});
}
