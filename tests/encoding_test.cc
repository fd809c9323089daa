#include "plain/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "code_page_bytes.h"

namespace {

// Short texts as a personnel list or a payroll sheet holds them.
constexpr std::u16string_view kTexts[] = {
    u"Иванов Иван Петрович;112-233-445 95;01.02.1970\r\n",
    u"Петрова,Мария,Сергеевна,1234,50\n",
    u"ФАМИЛИЯ;ИМЯ;ОТЧЕСТВО\r\nСЕМЁНОВ;ПЁТР;ИЛЬИЧ\r\n",
    u"сумма",
    u"Код;Сумма за январь\n17;1 500,00\n",
};

TEST(Encoding, DetectsEachEncodingOfRussianText) {
  for (std::u16string_view text : kTexts) {
    SCOPED_TRACE(utf8Bytes(text));
    EXPECT_EQ(detectEncoding(utf8Bytes(text)), Encoding::kUtf8);
    EXPECT_EQ(detectEncoding("\xEF\xBB\xBF" + utf8Bytes(text)), Encoding::kUtf8WithBom);
    EXPECT_EQ(detectEncoding(cp866Bytes(text)), Encoding::kCp866);
    EXPECT_EQ(detectEncoding(windows1251Bytes(text)), Encoding::kWindows1251);
  }
}

TEST(Encoding, DetectsEachEncodingOfAnyMixOfLettersAndMarks) {
  for (std::u16string_view text : kMixedTexts) {
    SCOPED_TRACE(utf8Bytes(text));
    EXPECT_EQ(detectEncoding(utf8Bytes(text)), Encoding::kUtf8);
    EXPECT_EQ(detectEncoding(windows1251Bytes(text)), Encoding::kWindows1251);
    if (cp866Holds(text)) {
      EXPECT_EQ(detectEncoding(cp866Bytes(text)), Encoding::kCp866);
    }
  }
  // A CP866 list framed with box drawing: twenty ═ (CD) read НННН... in
  // Windows-1251, against Петров's six letters.
  EXPECT_EQ(detectEncoding(std::string(20, '\xCD') + "\r\n1;" + cp866Bytes(u"Петров") + "\r\n"), Encoding::kCp866);
}

// A file meant to be CP866 is taken for another encoding only where its
// bytes show it: UTF-8 valid with 4 bytes above 0x7F or more, Windows-1251
// by its words.
TEST(Encoding, TellsALegacyFileInAnotherEncoding) {
  for (std::u16string_view text : kMixedTexts) {
    SCOPED_TRACE(utf8Bytes(text));
    EXPECT_EQ(encodingOfLegacyFile(utf8Bytes(text)), Encoding::kUtf8);
    EXPECT_EQ(encodingOfLegacyFile("\xEF\xBB\xBF" + utf8Bytes(text)), Encoding::kUtf8);
    EXPECT_EQ(encodingOfLegacyFile(windows1251Bytes(text)), Encoding::kWindows1251);
    if (cp866Holds(text)) {
      EXPECT_EQ(encodingOfLegacyFile(cp866Bytes(text)), Encoding::kCp866);
    }
  }
  EXPECT_EQ(encodingOfLegacyFile(""), Encoding::kCp866);
  EXPECT_EQ(encodingOfLegacyFile("17,1500.00\r\n"), Encoding::kCp866);  // ASCII alone
  EXPECT_EQ(encodingOfLegacyFile("1,\xD0\xAF\r\n"), Encoding::kCp866);  // Я in UTF-8: two bytes are too few
  EXPECT_EQ(encodingOfLegacyFile(std::string(20, '\xCD') + "\r\n"), Encoding::kCp866);  // ═ in CP866, Н in Windows-1251
}

TEST(Encoding, DetectsTheEdgeCases) {
  const struct {
    std::string bytes;
    Encoding expected;
  } cases[] = {
      {"", Encoding::kUtf8},
      {"17,1500.00\r\n", Encoding::kUtf8},          // ASCII alone
      {"\xEF\xBB\xBF", Encoding::kUtf8WithBom},
      {utf8Bytes(u"Иван") + "\xD0", Encoding::kUtf8},  // a block cut inside о
      {utf8Bytes(u"Иван") + "\xE2\x80", Encoding::kUtf8},  // cut inside a three-byte character
      {"\xC0\x80", Encoding::kWindows1251},          // an overlong form is no UTF-8; a tie
      // A surrogate is no UTF-8; э а А in CP866 is no word (a capital after
      // small letters), nor н in Windows-1251 (a letter alone), so the
      // letters count: э а А in CP866 against н.
      {"\xED\xA0\x80", Encoding::kCp866},
      {"\xE0\xE1", Encoding::kWindows1251},          // letters in both code pages: a tie
      {"\xB3\xC4\xC4\xB3", Encoding::kWindows1251},  // CP866 box drawing, Windows-1251 і Д Д і
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(detectEncoding(c.bytes), c.expected);
  }
}

TEST(Encoding, ConvertsEveryRussianLetter) {
  std::u16string letters;
  for (char16_t c = u'А'; c <= u'я'; ++c) letters += c;
  letters += u"Ёё";
  EXPECT_EQ(utf8FromBytes(cp866Bytes(letters), Encoding::kCp866), utf8Bytes(letters));
  EXPECT_EQ(utf8FromBytes(windows1251Bytes(letters), Encoding::kWindows1251), utf8Bytes(letters));
}

TEST(Encoding, ConvertsTheOtherBytes) {
  const struct {
    std::string_view bytes;
    Encoding encoding;
    std::string_view utf8;
  } cases[] = {
      {"\xB9\x96\x97\xAB\xBB\x84\x93\xA0", Encoding::kWindows1251, "№–—«»„“\u00A0"},
      {"\x80\xA5\xB4\xB2\xB3", Encoding::kWindows1251, "ЂҐґІі"},
      {"\x98", Encoding::kWindows1251, "\u0098"},  // the byte no character was given
      {"\xFC\xFF\xB3\xC4\xDB\xF8", Encoding::kCp866, "№\u00A0│─█°"},
      {"a\tb\r\n\x01\x7F", Encoding::kCp866, "a\tb\r\n\x01\x7F"},  // nothing escaped
      {"a\tb\r\n\x01\x7F", Encoding::kWindows1251, "a\tb\r\n\x01\x7F"},
      {"\xEF\xBB\xBF" "abc", Encoding::kUtf8WithBom, "abc"},
      {"\xEF\xBB\xBF" "abc", Encoding::kUtf8, "\xEF\xBB\xBF" "abc"},
      {"\xFF", Encoding::kUtf8, "\xFF"},  // kept as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(utf8FromBytes(c.bytes, c.encoding), c.utf8);
  }
}

TEST(Encoding, NamesEachEncoding) {
  EXPECT_STREQ(encodingName(Encoding::kUtf8), "UTF-8");
  EXPECT_STREQ(encodingName(Encoding::kUtf8WithBom), "UTF-8 with byte-order mark");
  EXPECT_STREQ(encodingName(Encoding::kWindows1251), "Windows-1251");
  EXPECT_STREQ(encodingName(Encoding::kCp866), "CP866");
}

}  // namespace
