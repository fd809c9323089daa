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
//   date = "20/01/2002"
//
// With the file every key is required and no other is allowed, so that two
// employers' data never mix: registration NNN-NNN-NNNNNN, a name that CP866
// can hold without a quote, comma or line break, a pack number above 0 and a
// real date DD/MM/YYYY from 1990 to 2099. Without it the report carries the
// built-in employer.

// A settings file of six lines is some 150 bytes; a larger text than this is
// a mistake (a wrong file named so), refused before it is parsed, so that
// no file can make the parser take much time or memory.
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
// The settings need two levels ([employer], then its keys). Deeper nesting
// (dotted keys, [a.b.c] headers, arrays and inline tables inside each other)
// is refused before the parser sees it: it descends recursively, so a text
// of nested brackets could otherwise exhaust the stack.
inline constexpr int kMaxSettingsNesting = 8;

// What is wrong with a settings text, and on which line (0: the whole text).
struct SettingsProblem {
  std::uint64_t line;
  std::string what;
};

// Reads the settings text into employer (texts in CP866), and the line of
// the pack date into packDateLine when given; the first problem when there
// is one. A text over kMaxSettingsBytes, or nested deeper than
// kMaxSettingsNesting, is refused before it is parsed.
std::optional<SettingsProblem> parseSettings(std::string_view text, EmployerHeader& employer,
                                             std::uint64_t* packDateLine = nullptr);

struct Settings {
  EmployerHeader employer;
  bool fromFile = false;        // else the built-in employer
  std::string path;             // of the file, as found
  std::uint64_t packDateLine = 0;  // in the file
};

// Reads pfreport.toml in the working directory (any spelling, by the name
// rule of the inputs). A Failure: kBadSettings (path and line say where,
// line 0 for a problem of the whole file, other what is wrong), or a
// failure to find, open or read the file (a link to nothing is a failure,
// not a missing file).
Failure readSettings(Settings& settings);
