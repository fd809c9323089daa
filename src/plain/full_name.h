#pragma once

#include <optional>
#include <string>
#include <string_view>

// A person's full name written in one cell (ФИО: surname, first name,
// patronymic), split into the list's three name fields as a person reads
// it. The cell is read as plainName reads a name (blanks and one pair of
// quotes at its ends left out); its words are the runs between blanks.
// - Three words are surname, first name and patronymic, when the third ends
//   as a patronymic does (-вич, -вна, -ич, -чна: Петрович, Ивановна, Ильич,
//   Ильинична); two are surname and first name, with no patronymic.
// - A patronymic of the Turkic form is two words, the father's name and
//   оглы, кызы, улы, уулу or гызы (Гейдар оглы), kept whole: four words then.
// - A hyphenated surname is one word (Петров-Водкин), kept whole.
// Anything else is refused, with the reason: an empty cell; one word;
// initials (Иванов И.П., И. П. Иванов: a word with a point; a name of one
// letter, Ли Ю, is a name), which the list must not carry, though a payroll
// sheet's name column keeps them as they are; a digit or a mark other than a hyphen or an
// apostrophe in a word; three words whose third is no patronymic (Пётрова
// Анна Мария: a double first name, or no patronymic?); more words.
struct FullName {
  std::string surname;
  std::string firstName;
  std::string patronymic;  // empty for two words; words joined by one blank

  friend bool operator==(const FullName&, const FullName&) = default;
};

enum class FullNameProblem {
  kNone,
  kEmpty,
  kOneWord,
  kInitials,
  kNotALetter,     // a digit or a mark in a word
  kNoPatronymic,   // three words, the third no patronymic
  kTooManyWords,
};

// The name split; none, with problem set, when it cannot be split plainly.
std::optional<FullName> splitFullName(std::string_view cell, FullNameProblem* problem = nullptr);
