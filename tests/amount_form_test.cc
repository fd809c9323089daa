#include "output/amount_form.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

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
