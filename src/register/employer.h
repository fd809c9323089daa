#pragma once

#include <cstdint>
#include <string>

#include "register/calendar_date.h"

// The employer's part of the report's header: the registration number and
// name on the employer line, and the pack's number and date on the pack
// line. Texts are CP866 bytes, as they are written.
struct EmployerHeader {
  std::string registration;  // NNN-NNN-NNNNNN
  std::string name;
  std::int64_t packNumber = 1;
  CalendarDate packDate;
};
