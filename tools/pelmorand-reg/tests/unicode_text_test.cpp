/*
 * Checks the conversions between UTF-8 and UTF-16 with characters of each encoded length, and the
 * treatment of malformed input on either side.
 */
#include "tools/pelmorand-reg/unicode_text.h"

#include <gtest/gtest.h>

namespace pelmorand::registry_tool {
namespace {

TEST(UnicodeTextTest, WellFormedUtf8BecomesUtf16AndBack) {
  const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const std::optional<std::u16string> text = Utf16FromUtf8(utf8);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, u"a\u00e9\u20ac\U0001F600");
  EXPECT_EQ(Utf8FromUtf16(*text), utf8);
}

TEST(UnicodeTextTest, IllFormedUtf8IsRefused) {
  // In order: a stray continuation byte, a cut-off pair, two overlong forms, an encoded surrogate,
  // a value above 0x10FFFF, a five-byte lead, and a cut-off sequence after good text.
  for (std::string_view bytes :
       {std::string_view("\x80"), std::string_view("\xC3"), std::string_view("\xC0\xAF"),
        std::string_view("\xE0\x80\xAF"), std::string_view("\xED\xA0\x80"),
        std::string_view("\xF4\x90\x80\x80"), std::string_view("\xF8\x88\x80\x80\x80"),
        std::string_view("a\xE2\x82")}) {
    EXPECT_FALSE(Utf16FromUtf8(bytes));
  }
}

TEST(UnicodeTextTest, LoneSurrogatesAreNotWellFormedAndPrintAsReplacement) {
  // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  const std::u16string lone_high(
      u"a\xD800"
      u"b");
  const std::u16string lone_low(u"\xDC00");
  EXPECT_FALSE(IsWellFormed(lone_high));
  EXPECT_FALSE(IsWellFormed(lone_low));
  EXPECT_TRUE(IsWellFormed(u"\U0001F600"));
  EXPECT_EQ(Utf8FromUtf16(lone_high),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Utf8FromUtf16(lone_low), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace pelmorand::registry_tool
