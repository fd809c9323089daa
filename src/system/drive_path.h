#pragma once

#include <string>
#include <string_view>

// Where one of the system's DOS paths ("\gotprog\ok\cpisok", "out.txt") lies
// below the working directory, which stands for the root of the drive.
//
// Each component matches existing entries without regard to ASCII case
// (files copied from DOS media are often upper-case), so one name can have
// several spellings on disk: GOTPROG/OK/CPISOK beside gotprog/ok/cpisok. All
// the spellings of every folder are tried, and among the files found:
//   - one spelling: it;
//   - several, exactly one of them not empty: that one (an empty file left
//     by an earlier run never hides the real one);
//   - several not empty, all with the same bytes: the lower-case one, or
//     else the smallest name;
//   - several not empty and different: no choice (a clash);
//   - all empty: the lower-case one, or else the smallest name.
// When no spelling of the file exists, the path is that of the lower-case
// file in the lower-case folders, or the smallest spelling of a folder where
// only others exist. A folder that cannot be listed gives no guess.
struct DrivePath {
  enum class Outcome {
    kChosen,      // path is the file to use (it may not exist yet)
    kUnlistable,  // path is a folder that could not be listed, error why
    kClash,       // path and other are spellings that both hold data, and differ
  };
  Outcome outcome = Outcome::kChosen;
  std::string path;
  std::string other;
  int error = 0;
};
// root: the folder that stands for the drive's root, "" for the working
// directory; the paths found begin with it.
DrivePath findDrivePath(std::string_view dosPath, const std::string& root = "");
