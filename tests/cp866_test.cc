// CP866 bytes as UTF-8 text: each byte's character, and a text of them,
// whatever the mix of one-, two- and three-byte characters.

#include "output/cp866.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string utf8Of(std::string_view cp866) {
  std::string text;
  appendUtf8FromCp866(cp866, text);
  return text;
}

TEST(Cp866, EachByteIsItsCharacterInUtf8) {
  EXPECT_EQ(utf8Of("a 1,\n\x1A"), "a 1,\n\x1A");  // bytes below 0x80 stay as they are
  EXPECT_EQ(utf8Of("\x80\xAF\xE0\xF0"), "АпрЁ");  // two bytes each
  EXPECT_EQ(utf8Of("\xB0\xFC\xF8"), "░№°");        // three, three and two
  EXPECT_EQ(utf8Of("\x8C\xAE\xE0\xAE\xA7\xAE\xA2 \x88.\x88."), "Морозов И.И.");
  // Every byte, alone and all in one text appended to another: each high
  // byte's character goes back to the byte, and the text is the characters
  // one after another.
  std::string all, each;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string utf8 = utf8Of(one);
    if (byte < 0x80) {
      EXPECT_EQ(utf8, one) << byte;
    } else {
      std::string back;
      ASSERT_TRUE(cp866FromUtf8Text(utf8, back)) << byte;
      EXPECT_EQ(back, one) << byte;
    }
    all += one;
    each += utf8;
  }
  std::string appended = "x";
  appendUtf8FromCp866(all, appended);
  EXPECT_EQ(appended, "x" + each);
}

}  // namespace
