#pragma once

#include <cstddef>

// The value of a gathered decimal text: its longest leading part of the form
// sign, digits, point, digits, exponent letter, sign, digits (an exponent
// counts only with a digit, and at least one mantissa digit is needed),
// rounded to the nearest double. Too large gives infinity; smaller in
// magnitude than the smallest normal double gives 0; no mantissa digit gives 0.
double decimalTextToDouble(const char* text, std::size_t size);

// A double as a stored amount: beyond the largest float it becomes the largest
// float (with its sign); nearer to zero than the smallest normal float, but
// not zero, it becomes that smallest normal float (with its sign); anything
// else is rounded to the nearest float, ties to even.
float toSinglePrecision(double value);
