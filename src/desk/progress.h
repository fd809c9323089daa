#pragma once

#include <atomic>
#include <cstdint>

// Apart from steps.h, which the import's step cannot include (the check's
// names and the import's clash).
namespace desk_steps {

// How far the running step is: for the check, the input the run reads (0
// the list, 1 to 12 the sheets' months; -1 before the list) and the lines
// of it read so far; for the report, the month its console is at (0 the
// list) and the rows of it told so far; for the import, the number of the
// file it reads (from 1; 0 before the first), its month (0 the list; -1
// before the first) and the rows of it read so far.
struct Progress {
  std::atomic<int> month{0};
  std::atomic<std::uint64_t> rows{0};
  std::atomic<int> file{0};
};
extern Progress progress;

}  // namespace desk_steps
