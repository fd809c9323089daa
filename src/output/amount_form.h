#pragma once

#include <cstddef>

#include "output/text_writer.h"

// The amount form: at most six significant digits, rounded half up in two
// stages (the exact value to 17 digits, those to 6), in plain form for
// decimal exponents -4 to 5 and otherwise in exponent form with three
// exponent digits (1e+006), trailing zeros and a bare point removed.
// An infinite amount is written "inf" and a NaN "nan".

inline constexpr std::size_t kAmountFormMaxSize = 16;

// Writes the form of value into out (room for kAmountFormMaxSize bytes);
// returns its length.
std::size_t formatAmount(float value, char* out);

// The same form worked out by the general rule alone, without the shortcut
// formatAmount takes for amounts in hundredths; for checking that shortcut.
std::size_t formatAmountExact(float value, char* out);

TextWriter& writeAmount(TextWriter& writer, float value);
