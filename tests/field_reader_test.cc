#include "input/field_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>

#include "test_support.h"

namespace {

struct IntegerCase {
  const char* text;
  std::int32_t target;  // starts as 77, so "unchanged" shows
  const char* unread;
  bool atEnd;
  bool failed;
};

TEST(FieldReader, ReadIntegerTakesItsBaseFromTheText) {
  const IntegerCase cases[] = {
      {"123,", 123, ",", false, false},
      {" \t\n\r\n 42,", 42, ",", false, false},
      {"-17,", -17, ",", false, false},
      {"+5,", 5, ",", false, false},
      {"010,", 8, ",", false, false},
      {"0,", 0, ",", false, false},
      {"08,", 0, "8,", false, false},
      {"09,", 0, "9,", false, false},
      {"0x1A,", 26, ",", false, false},
      {"0X1a,", 26, ",", false, false},
      {"-0x10,", -16, ",", false, false},
      {"0x,", 0, "", false, true},
      {"-,", 0, "", false, true},
      {",", 0, "", false, true},
      {"\xA0\xA1,", 0, "", false, true},  // a CP866 letter begins no number
      {"1x,", 1, "x,", false, false},
      {"99999999999,", INT_MAX, ",", false, false},
      {"-99999999999,", INT_MIN, ",", false, false},
      {"-2147483648,", INT_MIN, ",", false, false},
      {"1234567890123456,", INT_MAX, "6,", false, false},
      {"+123456789012345,", INT_MAX, "5,", false, false},  // the sign counts among the 15 bytes
      {"0x7FFFFFFFFFFFFFFF,", INT_MAX, "FFF,", false, false},  // 0x and 13 digits
      {"1999", 1999, "", true, false},
      {" \n\r\n  ", 77, "", true, true},
      {"", 77, "", true, true},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto reader = readerOver(c.text);
    std::int32_t target = 77;
    reader->readInteger(target);
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(reader->atEnd(), c.atEnd);
    EXPECT_EQ(reader->hasFailed(), c.failed);
    EXPECT_EQ(restOf(*reader), c.unread);
  }
}

TEST(FieldReader, ReadsOnAReaderThatIsNotCleanChangeNothing) {
  auto reader = readerOver("x,123,abc,rest");
  std::int32_t number = 5;
  reader->readInteger(number);  // fails on x
  ASSERT_TRUE(reader->hasFailed());
  EXPECT_EQ(number, 0);

  number = 9;
  reader->readInteger(number);
  EXPECT_EQ(number, 9);
  char byte = 'q';
  reader->readChar(byte);
  EXPECT_EQ(byte, 'q');
  EXPECT_EQ(reader->peekChar(), -1);
  char field[10] = "old";
  reader->readFieldTo(field, sizeof field, ',');
  EXPECT_STREQ(field, "");
  reader->skipField(500, ',');
  float amount = 1.5f;
  reader->readDecimal(amount);
  EXPECT_EQ(amount, 1.5f);
  EXPECT_FALSE(reader->atEnd());
  EXPECT_TRUE(reader->hasFailed());
}

TEST(FieldReader, PeekCharAndReadChar) {
  auto reader = readerOver("  a\xE0");
  EXPECT_EQ(reader->peekChar(), ' ');  // peekChar passes over nothing
  char byte = 0;
  reader->readChar(byte);  // readChar passes over whitespace
  EXPECT_EQ(byte, 'a');
  EXPECT_EQ(reader->peekChar(), 0xE0);  // bytes above 0x7F come as 128 to 255
  reader->readChar(byte);
  EXPECT_EQ(byte, '\xE0');
  EXPECT_EQ(reader->peekChar(), -1);  // at the end, and no flag for it
  EXPECT_FALSE(reader->atEnd());
  EXPECT_FALSE(reader->hasFailed());

  reader->setSkipWhitespace(false);
  reader->readChar(byte);
  EXPECT_EQ(byte, '\xE0');
  EXPECT_TRUE(reader->atEnd());
  EXPECT_TRUE(reader->hasFailed());
}

TEST(FieldReader, ReadCharWithoutSkippingTakesWhitespace) {
  auto reader = readerOver(" x");
  reader->setSkipWhitespace(false);
  char byte = 0;
  reader->readChar(byte);
  EXPECT_EQ(byte, ' ');
}

struct FieldCase {
  const char* text;
  std::size_t capacity;
  const char* field;
  const char* unread;
  bool atEnd;
  bool failed;
};

TEST(FieldReader, ReadFieldToStopsAtTheDelimiterOrTheCapacity) {
  const FieldCase cases[] = {
      {"abc,x", 5, "abc", "x", false, false},
      {"abcd,x", 5, "abcd", ",x", false, false},  // exactly n-1 bytes: the comma stays
      {"abcdef,x", 5, "abcd", "ef,x", false, false},
      {",x", 5, "", "x", false, false},
      {" a b ,x", 10, " a b ", "x", false, false},  // whitespace is kept
      {"a\nb,x", 10, "a\nb", "x", false, false},
      {"ab", 5, "ab", "", true, false},
      {"", 5, "", "", true, true},
      {"abc,x", 1, "", "abc,x", false, false},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto reader = readerOver(c.text);
    char field[16] = "garbage";
    reader->readFieldTo(field, c.capacity, ',');
    EXPECT_STREQ(field, c.field);
    EXPECT_EQ(reader->atEnd(), c.atEnd);
    EXPECT_EQ(reader->hasFailed(), c.failed);
    EXPECT_EQ(restOf(*reader), c.unread);
  }
}

TEST(FieldReader, ReadFieldBeforeLeavesTheDelimiter) {
  auto reader = readerOver("789\n01");
  char field[4];
  reader->readFieldBefore(field, sizeof field, '\n');
  EXPECT_STREQ(field, "789");
  EXPECT_EQ(restOf(*reader), "\n01");

  reader = readerOver("78\n01");
  reader->readFieldBefore(field, sizeof field, '\n');
  EXPECT_STREQ(field, "78");
  EXPECT_EQ(restOf(*reader), "\n01");
}

TEST(FieldReader, SkipFieldConsumesAtMostCapacityMinusOneBytes) {
  auto reader = readerOver(std::string(600, 'a') + ",x");
  reader->skipField(500, ',');
  EXPECT_EQ(restOf(*reader), std::string(101, 'a') + ",x");

  reader = readerOver(std::string(499, 'a') + ",x");
  reader->skipField(500, ',');
  EXPECT_EQ(restOf(*reader), ",x");

  reader = readerOver(std::string(498, 'a') + ",x");
  reader->skipField(500, ',');
  EXPECT_EQ(restOf(*reader), "x");
}

TEST(FieldReader, TranslatesLineEndsAcrossEveryBlockBoundary) {
  // CR LF reads as LF; a lone CR, also the last byte, stays.
  const std::string text = "a\r\nb\rc\r\r\n\r\nd\r";
  for (std::size_t chunk = 1; chunk <= text.size(); ++chunk) {
    SCOPED_TRACE(chunk);
    auto reader = readerOver(text, chunk);
    EXPECT_EQ(restOf(*reader), "a\nb\rc\r\n\nd\r");
  }
}

TEST(FieldReader, ByteOneAEndsTheInput) {
  for (std::size_t chunk : {1, 2, 3, 100}) {
    SCOPED_TRACE(chunk);
    auto reader = readerOver("12\r\n3\x1A" "4,5\r\n", chunk);
    std::int32_t number = 0;
    reader->readInteger(number);
    reader->readInteger(number);
    EXPECT_EQ(number, 3);
    EXPECT_TRUE(reader->atEnd());

    reader = readerOver("a\r\x1A\nb", chunk);  // the CR before it is the last byte
    EXPECT_EQ(restOf(*reader), "a\r");
  }
}

TEST(FieldReader, FieldsCrossBlockBoundaries) {
  auto reader = readerOver("Иванов,Пётр,rest", 3);
  char field[40];
  reader->readFieldTo(field, sizeof field, ',');
  EXPECT_STREQ(field, "Иванов");
  reader->readFieldTo(field, sizeof field, ',');
  EXPECT_STREQ(field, "Пётр");
  EXPECT_EQ(restOf(*reader), "rest");
}

TEST(FieldReader, AReadErrorEndsTheInputAndIsKept) {
  FieldReader reader(std::make_unique<MemorySource>("12,34", 2, EIO));
  std::int32_t number = 0;
  reader.readInteger(number);
  reader.skipField(500, ',');
  reader.readInteger(number);
  EXPECT_EQ(number, 34);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.sourceError(), EIO);
}

TEST(FieldReader, OffsetCountsTranslatedBytesAcrossBlocks) {
  // CR LF reads as one byte; the offset is where the next read starts.
  for (std::size_t chunk : {1, 2, 3, 1000}) {
    auto reader = readerOver("12\r\n345,6", chunk);
    std::int32_t number = 0;
    EXPECT_EQ(reader->offset(), 0u);
    reader->readInteger(number);
    EXPECT_EQ(reader->offset(), 2u);
    reader->readInteger(number);
    EXPECT_EQ(number, 345);
    EXPECT_EQ(reader->offset(), 6u) << chunk;
    reader->skipField(500, ',');
    EXPECT_EQ(reader->offset(), 7u) << chunk;
  }
}

struct DecimalCase {
  const char* text;
  float value;  // starts as -7, so "unchanged" shows
  const char* unread;
  bool failed;
};

TEST(FieldReader, ReadDecimalGathersAndRounds) {
  const DecimalCase cases[] = {
      {"100.50,", 100.5f, ",", false},
      {"  0.5,", 0.5f, ",", false},
      {"1.5E3,", 1500.0f, ",", false},
      {"2e-2,", 0.02f, ",", false},
      {"12E,", 12.0f, "E,", false},    // the letter goes back
      {"12E+,", 12.0f, "+,", false},   // only the last byte goes back
      {"12e+-5,", 12.0f, ",", false},  // signs after the letter are gathered; no exponent counts
      {"1.2.3,", 1.2f, ".3,", false},
      {"1 234,", 1.0f, " 234,", false},
      {"+5,", 5.0f, ",", false},
      {"-,", 0.0f, "", true},  // no mantissa digit: failed, and the text gives 0
      {"x", -7.0f, "", true},  // nothing gathered: unchanged
      {"16777217,", 16777216.0f, ",", false},
      {"1E39,", FLT_MAX, ",", false},
      {"1E-39,", FLT_MIN, ",", false},
      {"1e400,", FLT_MAX, ",", false},  // beyond double: infinite, then the largest float
      {"1e-400,", 0.0f, ",", false},    // below the smallest normal double: 0
      {"0.000,", 0.0f, ",", false},
      // 1 + 2^-24 + 4.6e-18: the nearest double is the tie 1 + 2^-24, which goes
      // to the even float 1; straight to float it would be 1 + 2^-23
      {"1.00000005960464478,", 1.0f, ",", false},
      {"1234567890123456789,", 1234567890123456789.0f, ",", false},  // 19 bytes
      {"12345678901234567890,", 12345678901234567890.0f, "", true},  // 20 bytes: failed
      {"1234567890123456789E,", 1234567890123456789.0f, "E,", false},  // 20, less the E
      {"1234567890", 1234567890.0f, "", false},
  };
  // Padded, the text lies whole in one block (the plain amount is read
  // straight from it); in 1-byte blocks every byte comes on its own.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{1} << 20}) {
    for (const DecimalCase& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " in blocks of " + std::to_string(chunk));
      const std::string padding(30, '!');
      auto reader = readerOver(c.text + (*c.unread ? padding : ""), chunk);
      float value = -7.0f;
      reader->readDecimal(value);
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(reader->hasFailed(), c.failed);
      EXPECT_EQ(restOf(*reader), *c.unread ? c.unread + padding : "");
    }
  }
}

TEST(FieldReader, ReadDecimalAtTheEndOfTheInput) {
  auto reader = readerOver("12E");
  float value = 0;
  reader->readDecimal(value);
  EXPECT_EQ(value, 12.0f);
  EXPECT_FALSE(reader->atEnd());  // giving the E back clears the end
  EXPECT_EQ(reader->peekChar(), 'E');

  reader = readerOver("12.5");
  reader->readDecimal(value);
  EXPECT_EQ(value, 12.5f);
  EXPECT_TRUE(reader->atEnd());
}

}  // namespace
