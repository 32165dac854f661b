/*
 * Checks the editing methods that work in place: trimming, ASCII case changes and title case.
 * Tables pair an input with its expected text, and a new string is built for each row because the
 * methods change the string they are called on. The calls are chained into View(), which relies on
 * the methods returning the string itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/string_value.h"

namespace pelmorand {
namespace {

struct EditCase {
  const char16_t* input;
  const char16_t* expected;
};

// Only the space character is trimmed: a tab or line break at an end stays and also shields the
// spaces behind it.
TEST(StringTrim, RemovesSpacesOnlyFromTheChosenEnds) {
  const EditCase left[] = {{u"  ab ", u"ab "}, {u"\tab", u"\tab"}, {u"   ", u""}, {u"", u""}};
  for (const EditCase& c : left) {
    StringValue s(c.input);
    EXPECT_EQ(s.TrimLeft().View(), c.expected);
  }
  const EditCase right[] = {{u" ab  ", u" ab"}, {u"ab\n", u"ab\n"}, {u"ab \t", u"ab \t"}};
  for (const EditCase& c : right) {
    StringValue s(c.input);
    EXPECT_EQ(s.TrimRight().View(), c.expected);
  }
  const EditCase both[] = {{u"  a b  ", u"a b"}, {u"     ", u""}, {u" \r\n ", u"\r\n"}};
  for (const EditCase& c : both) {
    StringValue s(c.input);
    EXPECT_EQ(s.Trim().View(), c.expected);
  }
}

TEST(StringTrim, KeepsTheBufferAndLeavesNoBufferAlone) {
  StringValue s(u"   ab");
  const char16_t* block = s.Buffer();
  s.Trim();
  EXPECT_EQ(s.Buffer(), block);
  // 5 characters plus the 16 that Reserve adds; trimming to "ab" neither shrinks nor replaces the
  // block.
  EXPECT_EQ(s.Capacity(), 21u);
  StringValue none;
  none.Trim();
  EXPECT_EQ(none.Buffer(), nullptr);
}

TEST(StringCase, ChangesAsciiLettersOnly) {
  // The signs [ ` { @ lie directly beside the ASCII letter ranges, so a range that is off by one
  // would change them.
  StringValue s(u"aZ09 \u00E9\u00C9 [`{@]");
  EXPECT_EQ(StringValue(s).MakeUpper().View(), u"AZ09 \u00E9\u00C9 [`{@]");
  EXPECT_EQ(StringValue(s).MakeLower().View(), u"az09 \u00E9\u00C9 [`{@]");
  StringValue none;
  EXPECT_EQ(none.MakeUpper().Buffer(), nullptr);
}

// A small word is capitalised at the start of the text or after a sentence end, and the point in
// "3.5" counts as one, so "In" follows it. Apostrophes and non-ASCII letters separate words, which
// gives "Don'T".
TEST(StringTitleCase, CapitalisesWordsButSmallOnesInsideASentence) {
  const EditCase cases[] = {
      {u"the end of the war. and then?", u"The End of the War. And Then?"},
      {u"NASA rules", u"Nasa Rules"},
      {u"don't", u"Don'T"},
      {u"it is 3.5 in total", u"It Is 3.5 In Total"},
      {u"rain with wind", u"Rain with Wind"},
      {u"A TALE OF TWO CITIES! THE END", u"A Tale of Two Cities! The End"},
      {u"off onto into out up nor", u"Off onto into out up nor"},
      {u"of often ons", u"Of Often Ons"},
      {u"...and", u"...And"},
      {u"\u00E9t\u00E9 in Paris", u"\u00E9T\u00E9 in Paris"},
      {u"", u""},
  };
  for (const EditCase& c : cases) {
    StringValue s(c.input);
    s.MakeTitleCase();
    EXPECT_EQ(s.View(), c.expected);
    EXPECT_EQ(s.Length(), std::u16string_view(c.input).size());
  }
}

}  // namespace
}  // namespace pelmorand
