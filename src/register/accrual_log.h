#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "register/person_record.h"
#include "system/temporary_file.h"

// Every accrual entry of the run, with the slot of its person, in the order
// the rows were credited. Up to recordsInMemory entries stay in memory; past
// that they move to an unlinked temporary file, so that memory does not grow
// with the sheets. When the temporary file cannot be created or written, the
// entries simply stay in memory: nothing is ever dropped.
//
// Each batch moved to the file is grouped by bucket, a run of slots, so that
// reading a range of persons back reads only the buckets it needs. There are
// kBuckets buckets of equal width over the slots the log is told of.
class AccrualLog {
 public:
  static constexpr std::size_t kRecordsInMemory = 1 << 18;

  explicit AccrualLog(std::size_t recordsInMemory = kRecordsInMemory);

  // The number of persons whose entries the log will hold; before the first
  // append. It sets how many slots a bucket spans.
  void setSlotCount(std::size_t slots);
  void append(std::size_t slot, const AccrualEntry& entry);
  std::size_t recordsInMemory() const { return capacity_; }

 private:
  friend class AccrualReader;

  static constexpr std::size_t kBuckets = 64;
  struct Record {
    std::uint32_t slot;
    AccrualEntry entry;
  };
  // Records of one bucket, stored one after another in the file.
  struct Segment {
    std::size_t bucket;
    std::size_t first;  // record index in the file
    std::size_t count;
  };
  std::size_t bucketOf(std::size_t slot) const { return std::min(slot >> bucketShift_, kBuckets - 1); }
  void spill();

  std::size_t capacity_;
  std::vector<Record> memory_;  // the records not in the file, in append order
  TemporaryFile file_;
  bool fileBroken_ = false;   // the file could not be created or written: no more spills
  std::size_t spilled_ = 0;   // records in the file, all completely written
  unsigned bucketShift_ = 0;  // a bucket is 2^bucketShift_ slots wide
  std::vector<Segment> segments_;
};

// Reads an AccrualLog back person by person, in slot order, a group of
// persons at a time: as many whole persons as fit in memory together, ending
// at a bucket boundary where it can, so that each record of the file is read
// once. A person with more entries than fit at once comes alone, in several
// groups, each with the next part of the entries.
class AccrualReader {
 public:
  // entryCounts[slot] is the number of entries the log holds for slot.
  AccrualReader(const AccrualLog& log, std::vector<std::size_t> entryCounts);

  // Loads the next group; false when every person has been handed over.
  bool next();

  // The group: persons of slots firstSlot() to endSlot() - 1, and the entries
  // of each in the order they were credited.
  std::size_t firstSlot() const { return first_; }
  std::size_t endSlot() const { return end_; }
  std::span<const AccrualEntry> entries(std::size_t slot) const {
    return std::span(loaded_).subspan(starts_[slot - first_], starts_[slot - first_ + 1] - starts_[slot - first_]);
  }
  // False for the later parts of a person handed over in parts, whose first
  // entries came in an earlier group.
  bool startsPerson() const { return startsPerson_; }
  // False for all but the last part of a person handed over in parts.
  bool endsPerson() const { return endsPerson_; }

  // The errno value of a failed read of the temporary file, else 0: then
  // the entries of some persons are missing.
  int error() const { return error_; }
  // How many records have been read from the temporary file so far.
  std::size_t recordsRead() const { return recordsRead_; }

 private:
  // Where a scan of the log stands: a segment (segments_.size() for the
  // records in memory) and a record within it.
  struct Position {
    std::size_t segment = 0;
    std::size_t record = 0;
  };
  // Hands each record of the slots first to last that stands at or after at
  // to take, which returns false to stop; at is left after the last record
  // taken. Records of other slots are passed over.
  template <typename Take>
  void scan(Position& at, std::size_t first, std::size_t last, Take take);
  void loadPart();

  const AccrualLog& log_;
  std::vector<std::size_t> entryCounts_;
  std::size_t first_ = 0;
  std::size_t end_ = 0;
  bool startsPerson_ = true;
  bool endsPerson_ = true;
  std::vector<std::size_t> starts_;  // of each slot's entries in loaded_, and the end
  std::vector<AccrualEntry> loaded_;
  Position part_;             // of a person handed over in parts: where the next part starts
  std::size_t partDone_ = 0;  // and how many of its entries came before
  std::vector<AccrualLog::Record> block_;
  std::size_t recordsRead_ = 0;
  int error_ = 0;
};
