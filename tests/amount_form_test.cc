/*
 * Checks the text that formatAmount gives for a float in three ways: against a table written by
 * hand, against a second reckoning built on printf, and against formatAmountExact. The small
 * wrappers turn the filled buffer into a std::string, so that results compare by value. The two
 * sweeps stop at their first mismatch and print the value as hexfloat, which tells neighbouring
 * floats apart where six digits would not.
 */
#include "output/amount_form.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The text's end is taken from the returned length, so nothing here relies on a closing zero in
// the buffer.
std::string form(float value) {
  char text[kAmountFormMaxSize];
  return std::string(text, formatAmount(value, text));
}

TEST(AmountForm, SixDigitsRoundedHalfUp) {
  struct Case {
    float value;
    const char* written;
  };
  const Case cases[] = {
      {1234.5f, "1234.5"},
      {0.5f, "0.5"},
      {1000000.0f, "1e+006"},
      {0.0001f, "0.0001"},  // 9.99999974737875e-05 rounds up into the plain range
      {0.00001f, "1e-005"},
      {0.00005f, "5e-005"},
      {123456.0f, "123456"},
      {123456.5f, "123457"},  // an exact tie goes up, not to even
      {999999.0f, "999999"},
      {999999.5f, "1e+006"},
      {1234565.0f, "1.23457e+006"},  // %g would give 1.23456e+06
      {1234567.0f, "1.23457e+006"},
      {100000.5f, "100001"},
      {99999.95f, "100000"},  // stored as 99999.953125
      {12345.67f, "12345.7"},
      {15000.75f, "15000.8"},
      {16777216.0f, "1.67772e+007"},
      {1e10f, "1e+010"},
      {100.0f, "100"},
      {250.0f, "250"},
      {0.1f, "0.1"},
      {0.02f, "0.02"},  // stored as 0.0199999995529651641845703125
      {123.456f, "123.456"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {-1234.5f, "-1234.5"},
      {FLT_MAX, "3.40282e+038"},
      {FLT_MIN, "1.17549e-038"},
      {std::numeric_limits<float>::denorm_min(), "1.4013e-045"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(form(c.value), c.written) << c.value;
}

TEST(AmountForm, WriteAmountGoesThroughTheWriter) {
  StringSink sink;
  TextWriter writer(sink);
  writeAmount(writer, 120.5f).writeChar(',');
  writeAmount(writer, 13.0f);
  writer.flush();
  EXPECT_EQ(sink.bytes, "120.5,13");
}

}  // namespace

namespace {

// The rule worked with another source of digits: glibc's printf develops the
// exact binary value to any precision, so %.120e shows every digit needed.
std::string formByPrintf(float value) {
  // Special values leave first: the digit reading below needs a finite number other than 0. The
  // test for 0 also holds for -0.0, which so loses its sign.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";
  char text[200];
  std::snprintf(text, sizeof text, "%.120e", static_cast<double>(std::fabs(value)));
  std::string digits = std::string(1, text[0]) + std::string(text + 2, 120);
  int exponent = std::atoi(std::strchr(text, 'e') + 1);
  // First rounding, half up to 17 digits; digits[17] is the eighteenth.
  unsigned long long d17 = std::stoull(digits.substr(0, 17)) + (digits[17] >= '5');
  if (d17 == 100000000000000000ull) d17 /= 10, ++exponent;
  // Second rounding, half up from 17 digits to six: 1234565 has d17 12345650000000000, whose
  // seventh digit 5 raises 123456 to 123457.
  unsigned long long d6 = d17 / 100000000000ull + (d17 / 10000000000ull % 10 >= 5);
  // A carry into a seventh digit must be settled before the form is chosen: 999999.5 has exponent
  // 5 until here and 6 after, so it is written 1e+006.
  if (d6 == 1000000) d6 /= 10, ++exponent;
  std::string six = std::to_string(d6), body;
  if (exponent < -4 || exponent >= 6) {
    body = six.substr(0, 1) + "." + six.substr(1);
  } else if (exponent >= 0) {
    body = six.substr(0, exponent + 1) + "." + six.substr(exponent + 1);
  } else {
    // For 0.02f the exponent is -2 and six is 200000, which gives 0.0200000 before the zeros are
    // trimmed.
    body = "0." + std::string(-exponent - 1, '0') + six;
  }
  while (body.back() == '0') body.pop_back();
  // Each body holds a point, so the trimming of zeros stops there at the latest: 100.000 becomes
  // 100. and then 100.
  if (body.back() == '.') body.pop_back();
  if (exponent < -4 || exponent >= 6) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    body += tail;
  }
  return (value < 0 ? "-" : "") + body;
}

TEST(AmountForm, AgreesWithExactDigitsAcrossTheFloats) {
  // A stride through all bit patterns, and the neighbourhood of round values.
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 7919 * 3) {
    // The counter has 64 bits because a 32-bit one could not reach the loop's bound of 2^32.
    float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    ASSERT_EQ(form(value), formByPrintf(value)) << std::hexfloat << value;
  }
  for (float center : {0.0001f, 0.00001f, 1.0f, 999999.5f, 1234565.0f, 100000.0f, 1e10f, 1e-14f, 1e-15f}) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(center);
    for (std::uint32_t b = bits - 500; b != bits + 500; ++b) {
      float value = std::bit_cast<float>(b);
      ASSERT_EQ(form(value), formByPrintf(value)) << std::hexfloat << value;
    }
  }
}

}  // namespace

namespace {

std::string exactForm(float value) {
  char text[kAmountFormMaxSize];
  return std::string(text, formatAmountExact(value, text));
}

TEST(AmountForm, TheHundredthsShortcutAgreesWithTheGeneralRule) {
  // Every hundredth up to 100000 as the sheets give it, and its neighbours.
  for (int hundredths = 1; hundredths <= 10000000; ++hundredths) {
    float nearest = static_cast<float>(hundredths / 100.0);
    std::uint32_t bits = std::bit_cast<std::uint32_t>(nearest);
    // The nearest float and two on either side, by neighbouring bit patterns.
    for (std::uint32_t b = bits - 2; b != bits + 3; ++b) {
      float value = std::bit_cast<float>(b);
      ASSERT_EQ(form(value), exactForm(value)) << std::hexfloat << value;
    }
  }
  EXPECT_EQ(form(12345.65f), "12345.7");  // stored as 12345.650390625
  EXPECT_EQ(form(10000.05f), "10000");    // stored as 10000.0498046875
  EXPECT_EQ(form(15000.75f), "15000.8");  // an exact tie goes up
  EXPECT_EQ(form(9999.995f), "10000");
}

}  // namespace
