/*
 * Checks URL escaping and the conversion to and from hexadecimal digits. The tables give each
 * input with its exact output, including characters beyond one byte, and a round trip ties
 * HexEncode to HexDecode. Null input and strings without a buffer are checked to give an empty
 * result that does have a buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/string_value.h"

namespace pelmorand {
namespace {

// Escapes use lower-case digits, at least two but as many as the value needs: a tab gives %09 and
// U+03A9 gives %3a9.
TEST(StringUrlEscape, EscapesAllButAsciiLettersAndDigits) {
  const char16_t* cases[][2] = {
      {u"a b-c", u"a%20b%2dc"},
      {u"\u03A9", u"%3a9"},
      {u"\uFFFF\u0100\u00FF", u"%ffff%100%ff"},
      {u"._~-", u"%2e%5f%7e%2d"},
      {u"AZaz09", u"AZaz09"},
      {u"\t\r\n", u"%09%0d%0a"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c[0])));
    EXPECT_EQ(StringValue(c[0]).UrlEscape().View(), c[1]);
  }
}

TEST(StringUrlEscape, SizesItsResultForTwiceTheInput) {
  StringValue s(u"abcdefghij");
  // Twice the 10 characters plus the 16 that Reserve adds.
  EXPECT_EQ(s.UrlEscape().Capacity(), 36u);
  EXPECT_NE(StringValue().UrlEscape().Buffer(), nullptr);
}

TEST(StringHexEncode, TwoUpperCaseDigitsForTheLowByteOfEachCharacter) {
  EXPECT_EQ(StringValue::HexEncode(u"AB").View(), u"4142");
  EXPECT_EQ(StringValue::HexEncode(u"\u0141").View(), u"41");
  EXPECT_EQ(StringValue::HexEncode(u"\n\u00FF\uABCD").View(), u"0AFFCD");
  EXPECT_EQ(StringValue::HexEncode(u"").View(), u"");
  StringValue none = StringValue::HexEncode(nullptr);
  EXPECT_EQ(none.View(), u"");
  EXPECT_NE(none.Buffer(), nullptr);
}

// A character that is no hexadecimal digit counts as 0, so "G2" gives 2 and "zz" gives a zero,
// which ends the text before "41". An odd number of digits gives the empty text.
TEST(StringHexDecode, OneCharacterPerPairUpToTheFirstZero) {
  const char16_t* cases[][2] = {
      {u"4a4B", u"JK"}, {u"414", u""},      {u"41G2", u"A\u0002"}, {u"410042", u"A"},
      {u"", u""},       {u"ff", u"\u00FF"}, {u"zz41", u""},        {u"\u0661\u0662", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c[0])));
    EXPECT_EQ(StringValue::HexDecode(c[0]).View(), c[1]);
  }
}

TEST(StringHexDecode, UndoesHexEncodeForSingleByteCharacters) {
  std::u16string all;
  // Starts at 1 because a zero would end the text; the 255 characters left give 510 digits.
  for (char16_t c = 1; c < 256; ++c) {
    all.push_back(c);
  }
  StringValue encoded = StringValue::HexEncode(all.c_str());
  EXPECT_EQ(encoded.Length(), 510u);
  EXPECT_EQ(StringValue::HexDecode(encoded.Buffer()).View(), all);
}

}  // namespace
}  // namespace pelmorand
