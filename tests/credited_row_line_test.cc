/*
 * Checks the text that credited rows become on their way through a TextWriter into a StringSink:
 * quoted names, the key, then two amounts. The expected strings are compared byte for byte, CR LF
 * included, and the sink is read after the writer is closed.
 */
#include "output/credited_row_line.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The names must fit the record's fields with their terminating null, as strcpy checks no length.
PersonRecord person(const char* surname, const char* firstName, const char* patronymic, std::int32_t key) {
  PersonRecord record;
  std::strcpy(record.name.surname, surname);
  std::strcpy(record.name.firstName, firstName);
  std::strcpy(record.name.patronymic, patronymic);
  record.personKey = key;
  return record;
}

TEST(CreditedRowLines, NamesKeyAndAmountsOfEachCreditedRow) {
  // A name keeps a line feed it was read with; it goes out as CR LF once.
  const PersonRecord first = person("Ivanov", "Ivan", "Ivanovich", 17);
  const PersonRecord second = person("Pe\ntrov", "", "P", -3);
  StringSink sink;
  TextWriter console(sink);
  CreditedRowLines lines(3);
  lines.write(console, 0, first, {1234.5f, 13.0f});
  lines.write(console, 2, second, {0.05f, 0.0f});
  // Row 0 again with other amounts: name and key repeat, the amounts are new. Six significant
  // digits turn 99999.95 into 100000.
  lines.write(console, 0, first, {100000.0f, 99999.95f});
  console.close();
  EXPECT_EQ(sink.bytes,
            "\"Ivanov\",\"Ivan\",\"Ivanovich\" 17 1234.5 13\r\n"
            "\"Pe\r\ntrov\",\"\",\"P\" -3 0.05 0\r\n"
            "\"Ivanov\",\"Ivan\",\"Ivanovich\" 17 100000 100000\r\n");
}

TEST(CreditedRowLines, LinesPassTheConsoleBufferWhole) {
  const PersonRecord someone = person("Sidorov", "Sidor", "Sidorovich", 123456789);
  StringSink sink;
  TextWriter console(sink);
  CreditedRowLines lines(1);
  // The exponent is expected with three digits, so 1e-20 reads 1e-020.
  for (int i = 0; i < 5000; ++i) lines.write(console, 0, someone, {12345.67f, 1e-20f});
  console.close();
  const std::string line = "\"Sidorov\",\"Sidor\",\"Sidorovich\" 123456789 12345.7 1e-020\r\n";
  ASSERT_EQ(sink.bytes.size(), 5000 * line.size());
  for (std::size_t at = 0; at < sink.bytes.size(); at += line.size()) ASSERT_EQ(sink.bytes.substr(at, line.size()), line);
}

}  // namespace
