#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "register/person_record.h"

// Every accrual entry of the run, in the order the rows were credited. Up to
// recordsInMemory entries stay in memory; past that they are moved to an
// unlinked temporary file, so that memory does not grow with the sheets.
// When the temporary file cannot be created or written, the entries simply
// stay in memory: nothing is ever dropped.
class AccrualLog {
 public:
  static constexpr std::size_t kRecordsInMemory = 1 << 18;

  explicit AccrualLog(std::size_t recordsInMemory = kRecordsInMemory);
  ~AccrualLog();
  AccrualLog(const AccrualLog&) = delete;
  AccrualLog& operator=(const AccrualLog&) = delete;

  void append(std::size_t slot, const AccrualEntry& entry);
  std::size_t recordsInMemory() const { return capacity_; }

  // Where a range of slots from firstSlot, which could go up to end, had
  // best stop so that reading ranges back one after another reads each
  // record in the file once: at the last bucket boundary after firstSlot,
  // else at end.
  std::size_t rangeEnd(std::size_t firstSlot, std::size_t end) const {
    const std::size_t boundary = std::min(end >> bucketShift_, kBuckets - 1) << bucketShift_;
    return spilled_ != 0 && boundary > firstSlot ? boundary : end;
  }

  struct Record {
    std::uint32_t slot;
    AccrualEntry entry;
  };
  // Hands, in append order and in spans, every record of the slots from
  // firstSlot up to lastSlot, together with some records of other slots,
  // which visit skips. Returns the errno value of a failed read of the
  // temporary file, else 0.
  template <typename Visit>
  int scan(std::size_t firstSlot, std::size_t lastSlot, Visit visit) const {
    std::vector<Record> block;
    for (const Segment& segment : segments_) {
      if (!bucketMayHold(segment.bucket, firstSlot, lastSlot)) continue;
      for (std::size_t done = 0; done < segment.count;) {
        block.resize(std::min<std::size_t>(segment.count - done, 1 << 14));
        if (int error = readSpilled(segment.first + done, block)) return error;
        visit(std::span<const Record>(block));
        done += block.size();
      }
    }
    visit(std::span<const Record>(memory_));
    return 0;
  }

 private:
  // Each batch moved to the file is grouped by bucket of slots, so that
  // reading back a range of slots reads only the segments it needs.
  static constexpr std::size_t kBuckets = 64;
  struct Segment {
    std::size_t bucket;
    std::size_t first;  // record index in the file
    std::size_t count;
  };
  std::size_t bucketOf(std::size_t slot) const { return std::min(slot >> bucketShift_, kBuckets - 1); }
  bool bucketMayHold(std::size_t bucket, std::size_t firstSlot, std::size_t lastSlot) const {
    return bucketOf(firstSlot) <= bucket && bucket <= bucketOf(lastSlot);
  }
  void spill();
  int readSpilled(std::size_t first, std::vector<Record>& into) const;

  std::size_t capacity_;
  std::vector<Record> memory_;
  std::FILE* spillFile_ = nullptr;
  std::size_t spilled_ = 0;  // records in the file, all completely written
  unsigned bucketShift_ = 0;  // a bucket is 2^bucketShift_ slots wide
  std::vector<Segment> segments_;
  bool spillBroken_ = false;
};

// Reads an AccrualLog back person by person: the entries of each slot in the
// order they were credited. Slots must be asked for in increasing order. At
// most as many entries as the log keeps in memory are held at once; a person
// with more than that is handed over in several spans.
class AccrualGroups {
 public:
  // entryCounts[slot] is the number of entries the log holds for slot.
  AccrualGroups(const AccrualLog& log, std::vector<std::size_t> entryCounts);

  template <typename Visit>
  void forEach(std::size_t slot, Visit visit) {
    if (entryCounts_[slot] == 0) return;
    if (slot >= rangeEnd_) load(slot);
    if (!oversized_) {
      visit(loaded(slot));
      return;
    }
    // One person with more entries than fit: pass them on as they are read.
    std::vector<AccrualEntry> batch;
    int error = log_.scan(slot, slot, [&](std::span<const AccrualLog::Record> records) {
      for (const AccrualLog::Record& record : records) {
        if (record.slot != slot) continue;
        batch.push_back(record.entry);
        if (batch.size() == log_.recordsInMemory()) {
          visit(std::span<const AccrualEntry>(batch));
          batch.clear();
        }
      }
    });
    if (error != 0 && error_ == 0) error_ = error;
    if (!batch.empty()) visit(std::span<const AccrualEntry>(batch));
  }

  // For a reader that takes the slots a range at a time, also from several
  // threads: loads the range from firstSlot on that forEach would load and
  // returns its end. While whole() is true, loaded() gives the entries of
  // any slot of the range; otherwise the range is a single slot with more
  // entries than are held at once, which forEach hands over in parts.
  std::size_t loadFrom(std::size_t firstSlot) {
    load(firstSlot);
    return rangeEnd_;
  }
  bool whole() const { return !oversized_; }
  std::span<const AccrualEntry> loaded(std::size_t slot) const {
    return {grouped_.data() + starts_[slot - rangeBegin_], entryCounts_[slot]};
  }

  // The errno value of a failed read of the temporary file, else 0: then some
  // entries were not handed over.
  int error() const { return error_; }

 private:
  void load(std::size_t firstSlot);

  const AccrualLog& log_;
  std::vector<std::size_t> entryCounts_;
  std::size_t rangeBegin_ = 0;
  std::size_t rangeEnd_ = 0;
  bool oversized_ = false;
  std::vector<std::size_t> starts_;  // of each slot of the range in grouped_
  std::vector<AccrualEntry> grouped_;
  int error_ = 0;
};
