#pragma once

#include <string>
#include <vector>

// The program's arguments as UTF-8, the text every path of this layer is
// in: on POSIX main's argv as it is; on Windows the command line's wide
// text, since the C runtime's argv is in the ANSI code page, which has no
// letters for most names (a folder "Зарплата 2001" on a Western system).
class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv);
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;

  int count() const { return static_cast<int>(texts_.size()); }
  // count() arguments, the program's name first, then a null pointer.
  char** values() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};
