/*
 * Pins down how StringValue finds, compares and matches text, above all where a null pointer, a
 * string without a buffer and the empty text part ways. The searches give a zero-based position in
 * UTF-16 units, or -1 when there is none. Most of the checks run over tables whose rows build
 * fresh strings, so no case depends on the one before.
 */
#include <gtest/gtest.h>

#include "text/string_value.h"

namespace pelmorand {
namespace {

TEST(StringAccess, GetAtAnswersZeroFromTheLengthOn) {
  StringValue s(u"ab");
  EXPECT_EQ(s.GetAt(0), u'a');
  EXPECT_EQ(s.GetAt(1), u'b');
  // Index 2 is the length itself. The largest index would wrap to 0 if one were added to it before
  // the range check.
  EXPECT_EQ(s.GetAt(2), 0);
  EXPECT_EQ(s.GetAt(0xFFFFFFFFu), 0);
  EXPECT_EQ(StringValue(u"").GetAt(0), 0);
  EXPECT_EQ(StringValue().GetAt(0), 0);
}

struct FindCase {
  const char16_t* string;
  const char16_t* text;
  // A negative start searches from 0, so -7 still finds "bc" at 1. The ReverseFind table fills
  // this with 0 and does not read it.
  int32_t start;
  int32_t expected;
};

TEST(StringSearch, FindFromAStart) {
  // The empty text is found at the start itself up to and including the length: in "abc", start 3
  // gives 3 and start 4 gives -1. A string without a buffer gives -1 even for the empty text,
  // where u"" gives 0.
  const FindCase cases[] = {
      {u"abcabc", u"bc", 0, 1},  {u"abcabc", u"bc", 2, 4}, {u"abcabc", u"bc", 5, -1},
      {u"abcabc", u"bc", -7, 1}, {u"abcabc", u"x", 0, -1}, {u"abc", u"abcd", 0, -1},
      {u"ab", u"", 2, 2},        {u"abc", u"", 2, 2},      {u"abc", u"", 3, 3},
      {u"abc", u"", 4, -1},      {u"abc", u"c", 4, -1},    {u"", u"", 0, 0},
      {u"abc", nullptr, 0, -1},  {nullptr, u"", 0, -1},    {nullptr, u"a", 0, -1},
      {u"aAa", u"A", 0, 1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start);
    EXPECT_EQ(StringValue(c.string).Find(c.text, c.start), c.expected);
  }
}

TEST(StringSearch, FindCharIsFindOfTheOneCharacterText) {
  StringValue s(u"a,b,c");
  EXPECT_EQ(s.FindChar(u',', 0), 1);
  EXPECT_EQ(s.FindChar(u',', 2), 3);
  EXPECT_EQ(s.FindChar(u',', 4), -1);
  EXPECT_EQ(s.FindChar(u'a', -3), 0);
}

TEST(StringSearch, ReverseFindGivesTheLastOfOverlappingOccurrences) {
  // In "aaa" the text "aa" occurs at 0 and at 1, and the later one counts although they overlap.
  // The empty text is found at the length.
  const FindCase cases[] = {
      {u"aaa", u"aa", 0, 1},    {u"abcabc", u"bc", 0, 4}, {u"abc", u"x", 0, -1},
      {u"abc", u"", 0, 3},      {u"", u"", 0, 0},         {nullptr, u"", 0, -1},
      {u"abc", nullptr, 0, -1}, {u"abab", u"abab", 0, 0},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.expected);
    EXPECT_EQ(StringValue(c.string).ReverseFind(c.text), c.expected);
  }
}

TEST(StringSearch, FindOneOfGivesTheFirstCharacterInTheSet) {
  StringValue s(u"key=value;x");
  // The order within the set does not matter: ';' is listed first, but '=' at 3 comes before ';'
  // at 9.
  EXPECT_EQ(s.FindOneOf(u";="), 3);
  EXPECT_EQ(s.FindOneOf(u";"), 9);
  EXPECT_EQ(s.FindOneOf(u"#"), -1);
  EXPECT_EQ(s.FindOneOf(u""), -1);
  EXPECT_EQ(s.FindOneOf(nullptr), -1);
  EXPECT_EQ(StringValue().FindOneOf(u"a"), -1);
  EXPECT_EQ(StringValue(u"").FindOneOf(u"a"), -1);
}

TEST(StringComparison, NoBufferEqualsTheEmptyStringYetComparesBeforeIt) {
  StringValue none;
  StringValue empty(u"");
  EXPECT_TRUE(none.Equals(empty));
  EXPECT_TRUE(empty.Equals(none));
  EXPECT_TRUE(none.Equals(u""));
  EXPECT_TRUE(none.Equals(nullptr));
  EXPECT_TRUE(empty.Equals(nullptr));
  EXPECT_FALSE(none.Equals(u"a"));
  EXPECT_FALSE(none.Equals(StringValue(u"a")));
  EXPECT_FALSE(StringValue(u"a").Equals(none));

  // Compare places a missing buffer before the empty string while Equals takes them as the same,
  // so Compare() == 0 cannot stand in for Equals.
  EXPECT_EQ(none.Compare(u""), -1);
  EXPECT_EQ(none.Compare(nullptr), 0);
  EXPECT_EQ(empty.Compare(u""), 0);
  EXPECT_EQ(empty.Compare(nullptr), 1);
}

TEST(StringComparison, OrdinalAndCaseSensitive) {
  struct Case {
    const char16_t* left;
    const char16_t* right;
    int32_t order;
  };
  // The order is by the value of each unit: '-' counts like any other character, "10" is above
  // "010" because '1' is above '0', and U+FFFF would fall below U+0100 if units were read as
  // signed.
  const Case cases[] = {
      {u"abc", u"abc", 0},  {u"abc", u"abd", -1},      {u"abd", u"abc", 1},  {u"ab", u"abc", -1},
      {u"abc", u"ab", 1},   {u"abc", u"ABC", 1},       {u"ABC", u"abc", -1}, {u"", u"a", -1},
      {u"-1", u"-1", 0},    {u"-1", u"1", -1},         {u"10", u"010", 1},   {u"5-1", u"5-1", 0},
      {u"\u00E9", u"e", 1}, {u"\uFFFF", u"\u0100", 1},
  };
  for (const Case& c : cases) {
    StringValue left(c.left);
    SCOPED_TRACE(testing::Message() << c.order);
    EXPECT_EQ(left.Compare(c.right), c.order);
    EXPECT_EQ(left.Equals(c.right), c.order == 0);
    EXPECT_EQ(left.Equals(StringValue(c.right)), c.order == 0);
  }
}

TEST(StringComparison, StartsAndEndsWithDifferOnlyForNoBufferAndTheEmptyText) {
  StringValue none;
  EXPECT_TRUE(none.StartsWith(u"", true));
  EXPECT_FALSE(none.StartsWith(u"", false));
  EXPECT_TRUE(none.EndsWith(u"", true));
  EXPECT_FALSE(none.EndsWith(u"", false));

  StringValue s(u"updc.dat");
  for (bool byEquality : {true, false}) {
    EXPECT_TRUE(s.StartsWith(u"updc", byEquality));
    EXPECT_TRUE(s.StartsWith(u"", byEquality));
    EXPECT_TRUE(s.StartsWith(u"updc.dat", byEquality));
    EXPECT_FALSE(s.StartsWith(u"updc.dat!", byEquality));
    EXPECT_FALSE(s.StartsWith(u"UPDC", byEquality));
    EXPECT_FALSE(s.StartsWith(nullptr, byEquality));
    EXPECT_TRUE(s.EndsWith(u".dat", byEquality));
    EXPECT_TRUE(s.EndsWith(u"", byEquality));
    // The text is two characters longer than the string, so an unsigned "length minus text length"
    // would wrap unless the lengths are compared first.
    EXPECT_FALSE(s.EndsWith(u"x.updc.dat", byEquality));
    EXPECT_FALSE(s.EndsWith(u".DAT", byEquality));
    EXPECT_FALSE(s.EndsWith(nullptr, byEquality));
  }
}

}  // namespace
}  // namespace pelmorand
