/*
 * Checks Replace and the methods that rely on it: Quote, Unquote and DecodeHtml. Replace is tested
 * for its count and its resulting text, for arguments it refuses, for arguments inside its own
 * buffer and for content with a zero in it. Since the other three pass fixed pairs to Replace, a
 * change in its rules shows up in their results too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "text/string_value.h"

namespace pelmorand {
namespace {

TEST(StringReplace, ReplacesEveryOccurrenceAndCountsThem) {
  struct Case {
    const char16_t* input;
    const char16_t* search;
    const char16_t* replacement;
    uint32_t count;
    const char16_t* expected;
  };
  // Occurrences do not overlap: in "aaa" the text "aa" is found at 0, the search goes on at 2, and
  // the single "a" left is kept, giving "ba". A null replacement deletes, just as an empty one
  // does.
  const Case cases[] = {
      {u"aaa", u"a", u"b", 3, u"bbb"},
      {u"aaaa", u"aa", u"b", 2, u"bb"},
      {u"aaa", u"aa", u"b", 1, u"ba"},
      {u"a-b-c", u"-", u"", 2, u"abc"},
      {u"a-b-c", u"-", nullptr, 2, u"abc"},
      {u"x", u"x", u"long replacement", 1, u"long replacement"},
      {u"abcabc", u"bc", u"BC", 2, u"aBCaBC"},
      {u"abc", u"x", u"y", 0, u"abc"},
      {u"", u"x", u"y", 0, u""},
      // The search goes on after the inserted text, so an occurrence formed across the seam
      // before it stays.
      {u"aabb", u"ab", u"", 1, u"ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.input)));
    StringValue s(c.input);
    EXPECT_EQ(s.Replace(c.search, c.replacement), c.count);
    EXPECT_EQ(s.View(), c.expected);
  }
}

// The search text may sit anywhere in the replacement, as "b" does in "abc". An empty search text
// is refused with any replacement, even an empty one. A refusal returns 0 and leaves the string as
// it was.
TEST(StringReplace, RefusesAReplacementThatHoldsTheSearchText) {
  const char16_t* refused[][2] = {
      {u"a", u"ab"}, {u"a", u"a"}, {u"", u"x"}, {u"", u""}, {u"b", u"abc"}};
  for (const auto& pair : refused) {
    StringValue s(u"aaa bbb");
    EXPECT_EQ(s.Replace(pair[0], pair[1]), 0u);
    EXPECT_EQ(s.View(), u"aaa bbb");
  }
  StringValue s(u"abc");
  EXPECT_EQ(s.Replace(nullptr, u"x"), 0u);
  StringValue none;
  EXPECT_EQ(none.Replace(u"a", u"b"), 0u);
  EXPECT_EQ(none.Buffer(), nullptr);
}

TEST(StringReplace, ArgumentsMayPointIntoTheStringItself) {
  StringValue s(u"abab");
  EXPECT_EQ(s.Replace(s.Buffer() + 2, u"x"), 2u);  // the search text is "ab"
  EXPECT_EQ(s.View(), u"xx");
  StringValue t(u"a-b");
  EXPECT_EQ(t.Replace(u"-", t.Buffer()), 0u);  // "a-b" holds "-"
  StringValue u(u"ab");
  // The replacement is "b", the second character of the string itself, so "ab" becomes "bb".
  EXPECT_EQ(u.Replace(u"a", u.Buffer() + 1), 1u);
  EXPECT_EQ(u.View(), u"bb");
}

TEST(StringReplace, TheRestAfterAnOccurrenceEndsAtItsFirstZero) {
  struct Case {
    std::u16string_view content;
    uint32_t count;
    const char16_t* expected;
  };
  // The piece before the first occurrence ends at a zero too, as a piece of the string does.
  const Case cases[] = {
      {std::u16string_view(u"a\0a", 3), 1, u"b"},
      {std::u16string_view(u"aa\0a", 4), 2, u"bb"},
      {std::u16string_view(u"x\0ya", 4), 1, u"xb"},
      {std::u16string_view(u"ab\0cd", 5), 1, u"bb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.content)));
    StringValue s(u"");
    char16_t* buffer = s.GetBuffer(static_cast<uint32_t>(c.content.size()));
    std::copy(c.content.begin(), c.content.end(), buffer);
    // Passing the size keeps the characters behind the zero within the length, where Replace can
    // still find them.
    s.ReleaseBuffer(static_cast<uint32_t>(c.content.size()));
    EXPECT_EQ(s.Replace(u"a", u"b"), c.count);
    EXPECT_EQ(s.View(), c.expected);
  }
}

// Double quotes inside become %22 whatever the enclosing character is, and that character is not
// limited to quotes.
TEST(StringQuote, EnclosesInTheQuoteAndEscapesDoubleQuotes) {
  EXPECT_EQ(StringValue::Quote(u"say \"hi\"", u'\'').View(), u"'say %22hi%22'");
  EXPECT_EQ(StringValue::Quote(u"", u'"').View(), u"\"\"");
  EXPECT_EQ(StringValue::Quote(u"x", u'|').View(), u"|x|");
}

// The outer quotes go only as a pair and only from a text of at least two characters, so a single
// quote sign stays. %22 is decoded even where no quotes enclose the text, but the text "%" is too
// short to be looked at.
TEST(StringQuote, UnquoteUndoesQuoteWithDoubleQuotes) {
  const char16_t* cases[][2] = {
      {u"\"say %22hi%22\"", u"say \"hi\""},
      {u"\"", u"\""},
      {u"%", u"%"},
      {u"\"\"", u""},
      {u"'a'", u"'a'"},
      {u"say %22hi%22", u"say \"hi\""},
      {u"\"a", u"\"a"},
      {u"\"%22\"", u"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c[0])));
    EXPECT_EQ(StringValue::Unquote(c[0]).View(), c[1]);
  }
  const char16_t* text = u"any \"text\" at all";
  EXPECT_EQ(StringValue::Unquote(StringValue::Quote(text, u'"').Buffer()).View(), text);
}

TEST(StringDecodeHtml, DecodesQuotGtAndLtOnly) {
  StringValue s(u"stale");
  EXPECT_EQ(s.DecodeHtml(StringValue(u"1 &lt; 2 &gt; 0 &quot;x&quot; &amp; &apos;")), 1);
  EXPECT_EQ(s.View(), u"1 < 2 > 0 \"x\" &amp; &apos;");
  // As &amp; is not decoded, "&amp;lt;" never becomes "&lt;" and so cannot turn into "<".
  EXPECT_EQ(s.DecodeHtml(StringValue(u"&amp;lt;")), 1);
  EXPECT_EQ(s.View(), u"&amp;lt;");
}

}  // namespace
}  // namespace pelmorand
