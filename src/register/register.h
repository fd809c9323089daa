#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "register/person_record.h"
#include "register/sheet_row.h"

// Where creditRow put an accrual entry: the person's slot and the entry index.
struct AccrualCredit {
  std::size_t slot;
  std::size_t entryIndex;
};

// The persons reported, in the order of their list lines. There is no
// capacity limit. A sheet row is credited to the first registered person
// with its key; the key index makes that lookup cost the same for ten
// persons or a hundred thousand.
class Register {
 public:
  // Copies the record into the next slot.
  void addPerson(const PersonRecord& record);

  // Applies row r of month m (1 to 12) to the first person with r's key:
  // records r.status as that month's status and, unless amountA is exactly
  // zero, appends an accrual entry and reports where. A row whose key
  // matches nobody changes nothing.
  std::optional<AccrualCredit> creditRow(std::int32_t month, const SheetRow& row);

  std::size_t personCount() const { return persons_.size(); }
  const std::vector<PersonRecord>& persons() const { return persons_; }
  std::vector<PersonRecord>& persons() { return persons_; }

 private:
  std::vector<PersonRecord> persons_;
  std::unordered_map<std::int32_t, std::size_t> firstSlotByKey_;
};
