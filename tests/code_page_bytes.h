#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Russian text as the bytes of each encoding, built here from the
// characters' code points by the code pages' own layout, independently of
// the converters' tables: CP866 has А to п at 80 to AF, р to я at E0 to EF,
// Ё ё at F0 F1, № at FC and the no-break space at FF; Windows-1251 has А to
// я at C0 to FF, Ё at A8, ё at B8, and the marks of kWindows1251Marks.
// Texts hold ASCII, Russian letters and those marks; CP866 has none of « »
// — – … “ ”.

namespace code_page_bytes {

struct Mark {
  char16_t character;
  unsigned char windows1251;
};
constexpr Mark kWindows1251Marks[] = {
    {u'«', 0xAB}, {u'»', 0xBB}, {u'—', 0x97}, {u'–', 0x96}, {u'№', 0xB9},
    {u'\u00A0', 0xA0}, {u'…', 0x85}, {u'“', 0x93}, {u'”', 0x94},
};

}  // namespace code_page_bytes

inline std::string cp866Bytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    if (c < 0x80) bytes += static_cast<char>(c);
    else if (c >= u'А' && c <= u'п') bytes += static_cast<char>(0x80 + (c - u'А'));
    else if (c >= u'р' && c <= u'я') bytes += static_cast<char>(0xE0 + (c - u'р'));
    else if (c == u'Ё') bytes += '\xF0';
    else if (c == u'ё') bytes += '\xF1';
    else if (c == u'№') bytes += '\xFC';
    else if (c == u'\u00A0') bytes += '\xFF';
    else ADD_FAILURE() << "no CP866 byte in this test for " << static_cast<int>(c);
  }
  return bytes;
}

inline std::string windows1251Bytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c >= u'А' && c <= u'я') {
      bytes += static_cast<char>(0xC0 + (c - u'А'));
    } else if (c == u'Ё') {
      bytes += '\xA8';
    } else if (c == u'ё') {
      bytes += '\xB8';
    } else {
      bool found = false;
      for (const auto& mark : code_page_bytes::kWindows1251Marks) {
        if (mark.character == c) {
          bytes += static_cast<char>(mark.windows1251);
          found = true;
        }
      }
      if (!found) ADD_FAILURE() << "no Windows-1251 byte in this test for " << static_cast<int>(c);
    }
  }
  return bytes;
}

// Characters of the Basic Multilingual Plane, which is all the texts hold.
inline std::string utf8Bytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | c >> 6);
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xE0 | c >> 12);
      bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

// Whether CP866 holds every character of text.
inline bool cp866Holds(std::u16string_view text) {
  for (char16_t c : text) {
    const bool held = c < 0x80 || (c >= u'А' && c <= u'я') || c == u'Ё' || c == u'ё' || c == u'№' || c == u'\u00A0';
    if (!held) return false;
  }
  return true;
}

// Texts as lists and sheets hold them, each a mix that a count of the bytes
// above 0x7F, each for the code page in which it is a letter, once took for
// the other code page.
constexpr std::u16string_view kMixedTexts[] = {
    // A Windows-1251 list with dashes for the fields left empty and quotes:
    // Сидоренко's small letters (и д о р е н к о at E0 to F0) are CP866's
    // letters too, and so are — and « (97, AB) in CP866.
    u"3;Сидоренко;Ирина;—;—;«б/н»\r\n",
    // A sheet with a no-break space between thousands (A0 in Windows-1251,
    // CP866's а) and short names of few letters.
    u"17;Ли И.;1\u00A0500,00;12\u00A0300,00;4\u00A0000,00\r\n18;Ким Ю.;2\u00A0100,00;\u00A0;\u00A0\r\n",
    // Upper-case names: no small letter at all.
    u"ЁЛКИН;ЁЖИКОВ;ЩУКИН\r\n",
    u"СИДОРЕНКО И.В.;«ИТОГО»\r\n",
    // A sheet of numbers with one word: few Cyrillic letters.
    u"№;Сумма\r\n1;1500.00\r\n2;2500.00\r\n3;300.00\r\n",
    // Short names only, small letters of both halves.
    u"Ян Ли;Ёж Ус\r\n",
};
