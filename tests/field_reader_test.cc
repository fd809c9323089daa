#include "input/field_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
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
  FieldReader reader;
  reader.attach(std::make_unique<MemorySource>("12,34", 2, EIO));
  std::int32_t number = 0;
  reader.readInteger(number);
  reader.skipField(500, ',');
  reader.readInteger(number);
  EXPECT_EQ(number, 34);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.sourceError(), EIO);
}

TEST(FieldReader, DetachClearsTheFlags) {
  auto reader = readerOver("");
  std::int32_t number = 0;
  reader->readInteger(number);
  ASSERT_TRUE(reader->atEnd() && reader->hasFailed());
  EXPECT_TRUE(reader->detach());
  EXPECT_FALSE(reader->atEnd());
  EXPECT_FALSE(reader->hasFailed());
  EXPECT_FALSE(reader->detach());  // no source any more
  EXPECT_TRUE(reader->hasFailed());
}

}  // namespace
