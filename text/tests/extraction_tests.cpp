/*
 * Checks Left, Mid and Right, which return pieces as new strings and leave the source alone.
 * Counts and positions out of range are clamped, not refused. The tests also keep apart an empty
 * piece, which has a buffer, and a piece of a string without a buffer, which has none.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/string_value.h"

namespace pelmorand {
namespace {

TEST(StringExtraction, LeftClampsToTheWholeString) {
  StringValue s(u"abcde");
  EXPECT_EQ(s.Left(0).View(), u"");
  EXPECT_NE(s.Left(0).Buffer(), nullptr);
  EXPECT_EQ(s.Left(2).View(), u"ab");
  EXPECT_EQ(s.Left(5).View(), u"abcde");
  EXPECT_EQ(s.Left(6).View(), u"abcde");
  EXPECT_EQ(s.Left(StringValue::kAll).View(), u"abcde");
  EXPECT_EQ(s.View(), u"abcde");
}

TEST(StringExtraction, MidClampsTheCountAndGivesEmptyBeyondTheEnd) {
  struct Case {
    uint32_t first;
    uint32_t count;
    const char16_t* expected;
  };
  // The count 0xFFFFFFFE with first 3 would wrap to 1 if the two were added in 32 bits; the piece
  // must still be "de".
  const Case cases[] = {
      {0, StringValue::kAll, u"abcde"},
      {1, 3, u"bcd"},
      {1, StringValue::kAll, u"bcde"},
      {3, 10, u"de"},
      {3, 0xFFFFFFFEu, u"de"},
      {5, 5, u""},
      {6, 5, u""},
      {0xFFFFFFFFu, 1, u""},
      {2, 0, u""},
  };
  StringValue s(u"abcde");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "," << c.count);
    StringValue piece = s.Mid(c.first, c.count);
    EXPECT_EQ(piece.View(), c.expected);
    EXPECT_NE(piece.Buffer(), nullptr);
  }
}

// The count is signed, so negative values down to INT32_MIN must give the empty text and not turn
// into huge unsigned counts.
TEST(StringExtraction, RightTakesTheLastCharactersAndNothingForZeroOrLess) {
  struct Case {
    const char16_t* string;
    int32_t count;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"5-1", 2, u"-1"},       {u"x", 2, u"x"},
      {u"abc", 0, u""},         {u"abc", -1, u""},
      {u"abc", 3, u"abc"},      {u"abc", 4, u"abc"},
      {u"abc", INT32_MIN, u""}, {u"abc", INT32_MAX, u"abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(StringValue(c.string).Right(c.count).View(), c.expected);
  }
}

TEST(StringExtraction, PiecesOfNoTextHaveNoBuffer) {
  StringValue none;
  EXPECT_EQ(none.Left(0).Buffer(), nullptr);
  EXPECT_EQ(none.Mid(0).Buffer(), nullptr);
  EXPECT_EQ(none.Mid(1, 1).Buffer(), nullptr);
  EXPECT_EQ(none.Right(0).Buffer(), nullptr);
  EXPECT_EQ(none.Right(3).Buffer(), nullptr);
}

TEST(StringExtraction, APieceEndsAtAZeroInsideIt) {
  StringValue s(u"");
  char16_t* buffer = s.GetBuffer(5);
  std::u16string_view text(u"ab\0cd", 5);
  std::copy(text.begin(), text.end(), buffer);
  // The explicit length keeps the characters behind the zero; with the default, the length would
  // become 2.
  s.ReleaseBuffer(5);
  EXPECT_EQ(s.Left(4).View(), u"ab");
  EXPECT_EQ(s.Mid(1, 3).View(), u"b");
  // A piece that starts behind the zero is not cut by it, whereas Right(3) starts at index 2, on
  // the zero itself, and is empty.
  EXPECT_EQ(s.Mid(3).View(), u"cd");
  EXPECT_EQ(s.Right(3).View(), u"");
}

TEST(StringExtraction, APieceIsSizedForItselfAlone) {
  StringValue s(u"a long text of some length");
  // 4 + 16 and 3 + 16: the capacity follows the piece, not the 26 characters of the source.
  EXPECT_EQ(s.Mid(2, 4).Capacity(), 20u);
  EXPECT_EQ(s.Left(3).Capacity(), 19u);
}

}  // namespace
}  // namespace pelmorand
