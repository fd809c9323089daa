#pragma once

#include <string>
#include <string_view>

// A text folded for comparing words as a person compares them, whatever
// their case and punctuation: Latin and Cyrillic letters in lower case, ё as
// е, and the blanks, punctuation marks, dashes and quotes left out (ASCII's,
// and U+00A0 to U+00BF and U+2000 to U+206F), so that "Таб. №", "таб №" and
// "ТАБ№" fold alike. Letters, digits, № and any other character stay as
// they are. UTF-8 in and out; a byte that is no UTF-8 stays as it is.
std::string foldedText(std::string_view text);
