#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "register/employer.h"
#include "run/failure.h"

// The settings file pfreport.toml of the data folder, in UTF-8, names the
// employer the report is filed for:
//
//   [employer]
//   registration = "012-345-678901"
//   name = "ООО ЛУНДАР"
//   [pack]
//   number = 1
//   date = "20/01/2001"
//
// With the file every key is required and no other is allowed, so that two
// employers' data never mix: registration NNN-NNN-NNNNNN, a name that CP866
// can hold without a quote, comma or line break, a pack number above 0 and a
// real date DD/MM/YYYY. Without it the report carries the built-in employer.

// What is wrong with a settings text, and on which line.
struct SettingsProblem {
  std::uint64_t line;
  std::string what;
};

// Reads the settings text into employer (texts in CP866); the first problem
// when there is one.
std::optional<SettingsProblem> parseSettings(std::string_view text, EmployerHeader& employer);

struct Settings {
  EmployerHeader employer;
  bool fromFile = false;  // else the built-in employer
  std::string path;       // of the file, as found
};

// Reads pfreport.toml in the working directory (any spelling, by the name
// rule of the inputs). A Failure: kBadSettings (path and line say where,
// other what is wrong), or a failure to find or read the file.
Failure readSettings(Settings& settings);
