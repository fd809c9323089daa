#include "run/month_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(MonthPass, CreditedRowsEchoTheSameWhereverTheirAmountsAreMade) {
  // The echo's amounts are made on the reading thread or by the crediting
  // itself: the lines are the same either way.
  const SheetRow rows[] = {
      {1234.5f, 13.0f, 17, 0},   // credited
      {0.0f, 99.0f, 17, 0},      // no first amount: not credited, not echoed
      {5.0f, 0.25f, 4, 0},       // nobody has key 4
      {0.05f, 100000.0f, 8, 0},  // credited
  };
  const std::string expected =
      "\"A\",\"B\",\"C\" 17 1234.5 13\r\n"
      "\"D\",\"E\",\"F\" 8 0.05 100000\r\n";
  for (bool madeOnReading : {true, false}) {
    SCOPED_TRACE(madeOnReading);
    Register persons;
    for (auto [key, names] : {std::pair{17, "ABC"}, std::pair{8, "DEF"}}) {
      PersonRecord person;
      person.personKey = key;
      person.name.surname[0] = names[0];
      person.name.firstName[0] = names[1];
      person.name.patronymic[0] = names[2];
      persons.addPerson(person);
    }
    std::vector<CreditedRowLines::Amounts> amounts;
    if (madeOnReading) formatEchoAmounts(rows, amounts);
    StringSink sink;
    TextWriter console(sink);
    CreditedRowLines echo(persons.personCount());
    creditRows(rows, amounts, 3, persons, echo, console);
    console.close();
    EXPECT_EQ(sink.bytes, expected);
  }
}

}  // namespace
