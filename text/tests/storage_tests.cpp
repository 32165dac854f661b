/*
 * Checks how StringValue manages its block: how far the capacity grows, which characters survive,
 * what is zeroed, and what copies, moves, appends and direct writes leave behind. Length, capacity
 * and the first zero are separate facts here, since a direct write can put a zero before the
 * length. Direct writes follow one order: GetBuffer makes room, the caller writes, and
 * ReleaseBuffer then sets the length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "text/string_value.h"

namespace pelmorand {
namespace {

// Every character after `length` up to the end of the block.
bool TailIsZero(const StringValue& s) {
  // Starting at the length takes in the terminator as well. Without a buffer the capacity is 0, so
  // the loop does not run and the answer is true.
  for (uint32_t i = s.Length(); i < s.Capacity(); ++i) {
    if (s.Buffer()[i] != u'\0') {
      return false;
    }
  }
  return true;
}

// "ab", a zero, "cd": a buffer whose text ends before its length.
StringValue WithZeroInside() {
  StringValue s(u"");
  char16_t* buffer = s.GetBuffer(5);
  // The explicit 5 is needed, because a view made from the pointer alone would end at the inner
  // zero and hold only "ab".
  std::u16string_view text(u"ab\0cd", 5);
  std::copy(text.begin(), text.end(), buffer);
  // Without the 5, the length would be taken from the first zero and come out as 2.
  s.ReleaseBuffer(5);
  // A copy would be cut to "ab", but returning a local moves it or builds it in place, so the
  // length of 5 reaches the caller.
  return s;
}

TEST(StringStorage, CapacityIsTheNeededSizePlusSixteen) {
  StringValue empty(u"");
  EXPECT_EQ(empty.Capacity(), 16u);
  StringValue three(u"abc");
  EXPECT_EQ(three.Length(), 3u);
  EXPECT_EQ(three.Capacity(), 19u);
  EXPECT_TRUE(empty.Reserve(100));
  EXPECT_TRUE(three.Reserve(100));
  // The request replaces the text's length in the sum and is not added to it: both strings get 100
  // + 16, whether they hold 0 or 3 characters.
  EXPECT_EQ(empty.Capacity(), 116u);
  EXPECT_EQ(three.Capacity(), 116u);
  EXPECT_EQ(three.View(), u"abc");
}

TEST(StringStorage, ReserveNeverShrinksAndGrowsOnlyWithoutRoomForTheTerminator) {
  StringValue s(u"abc");  // capacity 19
  // 18 characters and the terminator just fill the 19 places. A request for 19 needs a twentieth,
  // so it grows to 19 + 16 = 35.
  EXPECT_TRUE(s.Reserve(18));
  EXPECT_EQ(s.Capacity(), 19u);
  EXPECT_TRUE(s.Reserve(2));
  EXPECT_EQ(s.Capacity(), 19u);
  EXPECT_TRUE(s.Reserve(19));
  EXPECT_EQ(s.Capacity(), 35u);
}

TEST(StringStorage, GrowthKeepsTheWholeOldBlockAndZeroFillsTheRest) {
  StringValue s(u"abcdef");
  s.Assign(u"xy");  // "xy", a zero, then "def" stays in the block
  ASSERT_TRUE(s.Reserve(40));
  // Seven characters are compared through the raw buffer because View() would end after "xy".
  EXPECT_EQ(std::u16string_view(s.Buffer(), 7), std::u16string_view(u"xy\0def\0", 7));
  // The old capacity was 6 + 16 = 22, so the places from 22 on are those gained by the growth.
  for (uint32_t i = 22; i < s.Capacity(); ++i) {
    ASSERT_EQ(s.Buffer()[i], u'\0') << i;
  }
}

// Large blocks come from another source than small ones; a string crossing from one to the
// other, in either order of sizes, must keep its text, zero its new room and free each block.
class StringStorageAcrossBlockSizes : public testing::TestWithParam<std::pair<uint32_t, uint32_t>> {
};

TEST_P(StringStorageAcrossBlockSizes, GrowthKeepsTheTextAndZeroFillsTheRest) {
  const auto [first, second] = GetParam();
  StringValue s(u"");
  char16_t* buffer = s.GetBuffer(first);
  ASSERT_NE(buffer, nullptr);
  std::fill(buffer, buffer + first, u'q');
  s.ReleaseBuffer(first);
  ASSERT_TRUE(s.Reserve(second));
  // The larger term wins. For 10 then 70000 the second request grows the block to 70016; for
  // 3000000 then 10 the second request already fits, and the 3000000 + 1 + 16 from GetBuffer
  // stays.
  EXPECT_EQ(s.Capacity(), std::max(first + 17, second + 16));
  EXPECT_EQ(s.View(), std::u16string(first, u'q'));
  EXPECT_TRUE(TailIsZero(s));

  StringValue copy(s);
  // Replacing the text of `s` shows that the copy has a block of its own.
  s = StringValue(u"short");
  EXPECT_EQ(copy.View(), std::u16string(first, u'q'));
  copy.Append(u"!");
  EXPECT_EQ(copy.Length(), first + 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StringStorageAcrossBlockSizes,
                         testing::Values(std::pair<uint32_t, uint32_t>{10, 70000},
                                         std::pair<uint32_t, uint32_t>{65000, 65535},
                                         std::pair<uint32_t, uint32_t>{70000, 3000000},
                                         std::pair<uint32_t, uint32_t>{3000000, 10}));

TEST(StringStorage, NullTextGivesNoBufferAndTheEmptyTextAnEmptyBuffer) {
  StringValue none(nullptr);
  EXPECT_EQ(none.Buffer(), nullptr);
  EXPECT_EQ(none.Length(), 0u);
  EXPECT_EQ(none.Capacity(), 0u);

  StringValue empty(u"");
  ASSERT_NE(empty.Buffer(), nullptr);
  EXPECT_EQ(empty.Buffer()[0], u'\0');

  StringValue s(u"abc");
  // Null drops the block, unlike a shorter text, which is written into the block already there.
  s.Assign(nullptr);
  EXPECT_EQ(s.Buffer(), nullptr);
  EXPECT_EQ(s.Capacity(), 0u);
}

TEST(StringStorage, AssigningAShorterTextKeepsTheBlock) {
  StringValue s(u"a longer text");
  const char16_t* block = s.Buffer();
  uint32_t capacity = s.Capacity();
  s.Assign(u"ab");
  // The same address shows that nothing was allocated anew.
  EXPECT_EQ(s.Buffer(), block);
  EXPECT_EQ(s.Capacity(), capacity);
  EXPECT_EQ(s.View(), u"ab");
}

TEST(StringStorage, CopiesStopAtTheFirstZero) {
  StringValue source = WithZeroInside();
  // The source has to reach past its zero, or the copy's length of 2 would prove nothing.
  ASSERT_EQ(source.Length(), 5u);
  StringValue copy(source);
  EXPECT_EQ(copy.Length(), 2u);
  EXPECT_EQ(copy.View(), u"ab");
  StringValue assigned(u"something else");
  assigned = source;
  EXPECT_EQ(assigned.View(), u"ab");
  StringValue none;
  StringValue copyOfNone(none);
  EXPECT_EQ(copyOfNone.Buffer(), nullptr);
}

TEST(StringStorage, CopiesAreIndependent) {
  StringValue a(u"abc");
  StringValue b(a);
  b.MakeUpper();
  EXPECT_EQ(a.View(), u"abc");
  EXPECT_NE(a.Buffer(), b.Buffer());
}

TEST(StringStorage, MovesLeaveTheSourceWithoutBuffer) {
  StringValue source(u"abc");
  const char16_t* block = source.Buffer();
  StringValue moved(std::move(source));
  // The same address shows that the block changed hands and its text was not copied.
  EXPECT_EQ(moved.Buffer(), block);
  EXPECT_EQ(moved.View(), u"abc");
  EXPECT_EQ(source.Buffer(), nullptr);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(source.Length(), 0u);
  EXPECT_EQ(source.Capacity(), 0u);

  StringValue target(u"old");
  target = std::move(moved);
  EXPECT_EQ(target.Buffer(), block);
  EXPECT_EQ(moved.Buffer(), nullptr);  // NOLINT(bugprone-use-after-move)
}

TEST(StringStorage, SelfAssignmentKeepsTheText) {
  StringValue s(u"abc");
  StringValue& same = s;
  s = same;
  EXPECT_EQ(s.View(), u"abc");
  s = std::move(same);
  EXPECT_EQ(s.View(), u"abc");
  // The source lies inside the string's own block and overlaps the target, so it must be read
  // before the block is released or the characters overwritten.
  s.Assign(s.Buffer() + 1);
  EXPECT_EQ(s.View(), u"bc");
}

TEST(StringStorage, ReserveBeyondWhatACapacityHoldsFailsAndChangesNothing) {
  StringValue s(u"abc");
  // 0xFFFFFFF0 is the smallest request whose sum with 16 no longer fits 32 bits: it would wrap to
  // 0.
  EXPECT_FALSE(s.Reserve(0xFFFFFFF0u));
  EXPECT_FALSE(s.Reserve(0xFFFFFFFFu));
  // Adding one to this count wraps to 0 and would look like a tiny request, so it must be refused
  // before the sum is used.
  EXPECT_EQ(s.GetBuffer(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(s.View(), u"abc");
  EXPECT_EQ(s.Capacity(), 19u);
}

TEST(StringStorage, GetBufferMakesRoomForCountPlusOneAndTheTerminator) {
  StringValue s;
  char16_t* buffer = s.GetBuffer(10);
  ASSERT_NE(buffer, nullptr);
  // 10 + 1 + 16 = 27. The length stays 0 until ReleaseBuffer is called.
  EXPECT_EQ(s.Capacity(), 27u);
  EXPECT_EQ(s.Length(), 0u);
  EXPECT_TRUE(TailIsZero(s));
}

TEST(StringStorage, ReleaseBufferTakesTheLengthBeforeTheFirstZeroOrCutsTheGivenOne) {
  StringValue s;
  char16_t* buffer = s.GetBuffer(10);
  buffer[0] = u'a';
  buffer[1] = u'b';
  buffer[2] = u'c';
  // No terminator is written by hand: the new block is zero-filled, so the first zero is at index
  // 3.
  EXPECT_EQ(s.ReleaseBuffer(), 3u);
  EXPECT_EQ(s.View(), u"abc");

  EXPECT_EQ(s.ReleaseBuffer(1), 1u);
  EXPECT_EQ(s.View(), u"a");
  // The capacity is 27, so 1000 is cut to 26, which leaves the last place for the terminator.
  EXPECT_EQ(s.ReleaseBuffer(1000), s.Capacity() - 1);
  EXPECT_EQ(s.Buffer()[s.Capacity() - 1], u'\0');

  StringValue none;
  EXPECT_EQ(none.ReleaseBuffer(5), 0u);
  EXPECT_EQ(none.Buffer(), nullptr);
}

TEST(StringStorage, ReleaseBufferWithoutAnyZeroTerminatesAtTheLastPlace) {
  StringValue s(u"");
  char16_t* buffer = s.GetBuffer(3);
  for (uint32_t i = 0; i < s.Capacity(); ++i) {
    buffer[i] = u'x';
  }
  // With no zero to find, the search has to end at the capacity, and the last 'x' gives way to the
  // terminator.
  EXPECT_EQ(s.ReleaseBuffer(), s.Capacity() - 1);
  EXPECT_EQ(s.Buffer()[s.Length()], u'\0');
}

TEST(StringStorage, AppendGrowsToTheNeededSizePlusSixteen) {
  StringValue s(u"abc");  // capacity 19
  // 3 + 16 = 19 characters need 20 places with the terminator, one more than there are, so the
  // block grows to 19 + 16 = 35.
  s.Append(u"0123456789012345");
  EXPECT_EQ(s.Length(), 19u);
  EXPECT_EQ(s.Capacity(), 35u);
  EXPECT_EQ(s.View(), u"abc0123456789012345");
  EXPECT_TRUE(TailIsZero(s));
}

TEST(StringStorage, AppendToNoBufferAssignsAndANullTextChangesNothing) {
  StringValue s;
  EXPECT_EQ(s.Append(nullptr), nullptr);
  EXPECT_EQ(s.Buffer(), nullptr);
  // Appending the empty text still creates a buffer, while appending null leaves the string
  // without one.
  s.Append(u"");
  ASSERT_NE(s.Buffer(), nullptr);
  EXPECT_EQ(s.Capacity(), 16u);
  const char16_t* result = s.Append(u"ab");
  EXPECT_EQ(result, s.Buffer());
  s.Append(nullptr);
  EXPECT_EQ(s.View(), u"ab");
}

TEST(StringStorage, AppendGoesAfterTheFirstZero) {
  StringValue s = WithZeroInside();
  // The new text starts at index 2, where the zero was, and not at the old length of 5, so "cd" is
  // no longer part of the string.
  s.Append(u"Z");
  EXPECT_EQ(s.Length(), 3u);
  EXPECT_EQ(s.View(), u"abZ");
}

TEST(StringStorage, AppendingItsOwnTextWorksWhenTheBufferGrows) {
  const std::u16string twenty = u"01234567890123456789";
  StringValue s(twenty.c_str());  // capacity 36: doubling the text must grow it
  // 40 characters do not fit a capacity of 36, so the text being read lies in the block that is
  // replaced. That block must stay readable until the copy is done.
  s.Append(s.Buffer());
  ASSERT_EQ(s.View(), twenty + twenty);
  ASSERT_EQ(s.Capacity(), 56u);
  // 40 + 35 = 75 characters exceed 56, so it grows again, this time with a source that starts
  // inside the block.
  s.Append(s.Buffer() + 5);
  EXPECT_EQ(s.View(), twenty + twenty + (twenty + twenty).substr(5));
}

TEST(StringStorage, AppendCharGrowsByEighteenFromExactlyLengthPlusTwo) {
  StringValue s(u"abc");        // length 3, capacity 19
  s.Append(u"0123456789abcd");  // length 17, capacity 19 = length + 2
  ASSERT_EQ(s.Capacity(), s.Length() + 2);
  uint32_t before = s.Length();
  // One more character and the terminator would just fit in 19 places, yet AppendChar grows here,
  // to 17 + 18 = 35. Append with the same room would keep the block.
  s.AppendChar(u'!');
  EXPECT_EQ(s.Capacity(), before + 18);
  EXPECT_EQ(s.Length(), before + 1);
  EXPECT_EQ(s.GetAt(before), u'!');
  EXPECT_EQ(s.Buffer()[before + 1], u'\0');
}

TEST(StringStorage, AppendCharCountsAZeroCharacter) {
  StringValue s;
  s.AppendChar(u'a');
  EXPECT_EQ(s.Capacity(), 18u);
  s.AppendChar(u'\0');
  EXPECT_EQ(s.Length(), 2u);
  // The zero counts towards the length of `s`, but a copy ends at it.
  EXPECT_EQ(StringValue(s).Length(), 1u);
}

TEST(StringStorage, ConcatLeavesTheOriginalAlone) {
  StringValue s(u"ab");
  StringValue joined = s.Concat(u"cd");
  EXPECT_EQ(joined.View(), u"abcd");
  EXPECT_EQ(s.View(), u"ab");
  EXPECT_EQ(StringValue().Concat(u"x").View(), u"x");
  EXPECT_EQ(StringValue().Concat(nullptr).Buffer(), nullptr);
}

}  // namespace
}  // namespace pelmorand
