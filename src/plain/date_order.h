#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plain/plain_value.h"

// The order of a file's slashed dates: 03/04/1995 is the 3rd of April to
// one locale and the 4th of March to another, and nothing in the cell tells
// which. The file's other slashed dates may: 27/09/1995 can only be read day
// first, 09/27/1995 only month first. The file is read in the order its
// dates that can be read one way only show; where none does, the order
// matters only if a date would change with it (05/05/1995 is the same
// either way), and then the file is refused rather than guessed, as it is
// when its dates show both orders.
//
// A first pass over the file's date cells: add each, then decide.
class SlashedDateOrder {
 public:
  // One date cell; line is where it stands, kept for the words of a refusal.
  // A cell that is no slashed d/m or m/d date is passed over.
  void add(std::string_view cell, std::uint64_t line);

  struct Example {
    std::string cell;  // empty when no such date was added
    std::uint64_t line = 0;
  };
  struct Decision {
    std::optional<DateOrder> order;  // none: the order cannot be told and changes a date
    Example dayFirst;     // the first date that can only be read day first
    Example monthFirst;   // the first that can only be read month first
    Example eitherWay;    // the first read as two different dates
  };
  // kDayFirst where nothing tells and nothing changes.
  Decision decide() const;

 private:
  Decision seen_;
};
