/*
 * Works out for a batch of plain rows whom each row's key pays and whether its name points to
 * someone else. A first pass finds the owners and prefetches their lookups; a second completes
 * whose and compares surnames. The results stay in the rows, where on and lostRow read them.
 */
#include "check/check_observer.h"

#include "output/cp866.h"

void CheckObserver::resolve(std::span<PlainRow> rows, std::string_view bytes, std::uint64_t bytesOffset) const {
  static_assert(PlainRow::Whose::kNobody == Finding::kNobody);
  constexpr std::size_t kKeysAhead = 16;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i + kKeysAhead < rows.size()) {
      if (const std::optional<std::int64_t>& key = rows[i + kKeysAhead].meant.key.number) meantOwners_.prefetch(*key);
    }
    const std::size_t person = meantOwner(rows[i].meant.key);
    rows[i].whose.meantPerson = person;
    if (person != Finding::kNobody) __builtin_prefetch(&lookups_[person]);
  }
  for (PlainRow& row : rows) {
    PlainRow::Whose& whose = row.whose;
    // Row buffers are reused, so old answers are cleared before any continue.
    whose.namedPerson = Finding::kNobody;
    whose.meantSlotPlusOne = 0;
    whose.meantReported = false;
    if (whose.meantPerson == Finding::kNobody) continue;
    const PersonLookup& lookup = lookups_[whose.meantPerson];
    whose.meantSlotPlusOne = lookup.slotPlusOne;
    whose.meantReported = lookup.meantReported;
    // The name column's first word, in its CP866 bytes where it is not
    // decoded yet (a blank is a blank in both), decoded where they are not
    // the surname's.
    std::string_view first;
    // Declared out here because first still views it in the surname search below.
    std::string decoded;
    // Rows resolved later come without bytes; complete has decoded their names by then.
    if (row.meant.nameSize != 0) {
      const std::string_view name = rowNameBytes(row, bytes, bytesOffset);
      // Without a blank, find gives npos and the whole name is taken.
      first = name.substr(0, name.find(' '));
      if (lookup.hasCp866Surname(first) == true) continue;
      appendUtf8FromCp866(first, decoded);
      first = decoded;
    } else {
      const std::string& name = row.meant.name;
      if (name.empty()) continue;
      first = std::string_view(name).substr(0, name.find(' '));
    }
    if (!lookup.hasSurname(first, [&]() -> const std::string& { return listed_[whose.meantPerson].surname; })) {
      auto other = surnames_.find(first);
      // A surname not found leaves namedPerson at kNobody.
      if (other != surnames_.end()) whose.namedPerson = other->second;
    }
  }
}
