#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "register/calendar_date.h"

// Text fields are fixed-size byte arrays holding a NUL-terminated string of
// CP866 bytes; each capacity counts the terminating NUL.

struct PersonName {
  char surname[40] = {};
  char firstName[40] = {};
  char patronymic[40] = {};
};

struct InsuranceNumber {
  char group1[5] = {};
  char group2[5] = {};
  char group3[5] = {};
  char checkGroup[4] = {};
  std::int32_t present = 0;  // the groups mean nothing while this is 0
};

// Read from every list line and carried along; no rule or output uses it.
struct IdentityDocument {
  std::int32_t kind = 0;
  char series1[8] = {};
  char series2[8] = {};
  char number[8] = {};
  CalendarDate issueDate;
  char issuer[80] = {};
};

struct AccrualEntry {
  std::int32_t entryMonth = 0;  // 1 to 12
  float amountA = 0;
  float amountB = 0;
};

struct InsuredPeriod {
  std::array<std::int32_t, 12> monthStatus = {};  // index 0 is January
  CalendarDate periodStart;
  CalendarDate periodEnd;
};

// One person as read from a list line and, once registered, as credited by
// the sheets. A new record has personKey 0, no accruals and every month
// status 0; all other fields start empty or zero.
struct PersonRecord {
  PersonName name;
  std::int32_t personKey = 0;
  InsuranceNumber insuranceNumber;
  std::int32_t employedFromPresent = 0;
  CalendarDate employedFrom;
  std::int32_t employedUntilPresent = 0;
  CalendarDate employedUntil;
  IdentityDocument identityDocument;
  std::int32_t numberAfterName = 0;
  // How many entries were credited to the person. The entries themselves, in
  // the order they were credited, are kept by the register's accrual log,
  // which has no fixed capacity: a key repeated within a sheet can bring more
  // than twelve, and every one of them is kept.
  std::size_t accrualCount = 0;
  InsuredPeriod insuredPeriod;
};
