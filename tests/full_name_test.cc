/*
 * Two table-driven tests pin the text rules for names and headings: one splits a cell into
 * surname, first name and patronymic or gives the reason it cannot, the other reduces text to a
 * form in which spellings compare equal. Each row is independent, and a failed expectation doesn't
 * stop the loop, so one run shows every row that broke.
 */
#include "plain/full_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "plain/folded_text.h"

namespace {

// A dot decides between two refusals: "(мл.)" gives kInitials, while "(ст)" without one gives
// kNotALetter, and "И П" without dots gets as far as kNoPatronymic. A word such as оглы counts as
// part of the patronymic, so four words can pass, but "Мамедов Гейдар оглы" leaves one name too
// few.
TEST(FullName, SplitsAFullNameInOneCell) {
  using enum FullNameProblem;
  const struct {
    // An empty patronymic is still a success; only nullopt means the cell was refused.
    std::string_view cell;
    std::optional<FullName> name;
    FullNameProblem problem;
  } cases[] = {
      {"Иванов Иван Петрович", FullName{"Иванов", "Иван", "Петрович"}, kNone},
      {"  Иванова\u00A0 Анна   Сергеевна ", FullName{"Иванова", "Анна", "Сергеевна"}, kNone},
      {"\"Иванов Иван Петрович\"", FullName{"Иванов", "Иван", "Петрович"}, kNone},
      {"Ульянов Владимир Ильич", FullName{"Ульянов", "Владимир", "Ильич"}, kNone},
      {"Толстая Софья Ильинична", FullName{"Толстая", "Софья", "Ильинична"}, kNone},
      {"ПЕТРОВА МАРИЯ ИВАНОВНА", FullName{"ПЕТРОВА", "МАРИЯ", "ИВАНОВНА"}, kNone},
      {"Петров-Водкин Кузьма Сергеевич", FullName{"Петров-Водкин", "Кузьма", "Сергеевич"}, kNone},
      {"Римский-Корсакова Надежда Николаевна", FullName{"Римский-Корсакова", "Надежда", "Николаевна"}, kNone},
      {"Алиев Ильхам Гейдар оглы", FullName{"Алиев", "Ильхам", "Гейдар оглы"}, kNone},
      {"Алиева Лейла Гейдар  Кызы", FullName{"Алиева", "Лейла", "Гейдар Кызы"}, kNone},
      {"Назарбаев Нурсултан Абиш улы", FullName{"Назарбаев", "Нурсултан", "Абиш улы"}, kNone},
      {"Акаев Аскар Акай уулу", FullName{"Акаев", "Аскар", "Акай уулу"}, kNone},
      {"Ли Ю", FullName{"Ли", "Ю", ""}, kNone},  // two words: no patronymic
      {"Смит Джон", FullName{"Смит", "Джон", ""}, kNone},
      {"О'Коннор Шон", FullName{"О'Коннор", "Шон", ""}, kNone},
      {"", std::nullopt, kEmpty},
      {" \"\" ", std::nullopt, kEmpty},
      {"Иванов", std::nullopt, kOneWord},
      {"Иванов И.П.", std::nullopt, kInitials},
      {"Иванов И. П.", std::nullopt, kInitials},
      {"И.П. Иванов", std::nullopt, kInitials},
      {"Иванов Иван П.", std::nullopt, kInitials},
      {"Иванов2 Иван", std::nullopt, kNotALetter},
      {"Иванов, Иван", std::nullopt, kNotALetter},
      {"Иванов Иван (мл.)", std::nullopt, kInitials},
      {"Иванов Иван (ст)", std::nullopt, kNotALetter},
      {"Пётрова Анна Мария", std::nullopt, kNoPatronymic},  // a double first name, or no patronymic?
      {"Иванов И П", std::nullopt, kNoPatronymic},
      {"Мамедов Гейдар оглы", std::nullopt, kNoPatronymic},  // the first name, or the surname, is missing
      {"Петров - Водкин Кузьма Сергеевич", std::nullopt, kTooManyWords},
      {"Иванов Иван Петрович Сидоров", std::nullopt, kTooManyWords},
      {"Алиев Ильхам оглы оглы", std::nullopt, kTooManyWords},
      {"Алиев Ильхам Гейдар оглы Мамед", std::nullopt, kTooManyWords},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // Starts as a problem, so a successful split passes only if the call itself writes kNone.
    FullNameProblem problem = kTooManyWords;
    EXPECT_EQ(splitFullName(c.cell, &problem), c.name);
    EXPECT_EQ(problem, c.problem);
  }
}

// Case, blanks and punctuation go, ё becomes е, but digits and № stay: "Таб. №", "ТАБ№" and the
// form with a no-break space all end as "таб№".
TEST(FullName, FoldsTextForComparing) {
  const struct {
    std::string_view text, folded;
  } cases[] = {
      {"Таб. №", "таб№"},
      {"ТАБ№", "таб№"},
      {" таб\u00A0№ ", "таб№"},
      {"№ п/п", "№пп"},
      {"Дата приёма", "датаприема"},
      {"ДАТА ПРИЁМА:", "датаприема"},
      {"Ф.И.О.", "фио"},
      {"«Взносы ПФР»", "взносыпфр"},
      {"Итого\u2013начислено", "итогоначислено"},
      {"Insurance No.", "insuranceno"},
      {"Сумма, руб.", "суммаруб"},
      {"Col 1", "col1"},
      {"\xFFЯ", "\xFFя"},  // a byte that is no UTF-8 stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(foldedText(c.text), c.folded);
  }
}

}  // namespace
