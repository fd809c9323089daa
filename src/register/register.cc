#include "register/register.h"

void Register::addPerson(const PersonRecord& record) {
  // emplace keeps an existing entry: later persons with the same key are
  // never credited.
  firstSlotByKey_.emplace(record.personKey, persons_.size());
  persons_.push_back(record);
}

std::optional<AccrualCredit> Register::creditRow(std::int32_t month, const SheetRow& row) {
  auto found = firstSlotByKey_.find(row.personKey);
  if (found == firstSlotByKey_.end()) return std::nullopt;
  PersonRecord& person = persons_[found->second];
  person.insuredPeriod.monthStatus[month - 1] = row.status;
  if (row.amountA == 0.0f) return std::nullopt;
  auto& entries = person.accruals.entries;
  entries.push_back({month, row.amountA, row.amountB});
  return AccrualCredit{found->second, entries.size() - 1};
}
