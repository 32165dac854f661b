/*
 * Checks the ways a string is filled from elsewhere: Format, the program's string table and the
 * system's error texts. Format is run over tables of a format, its arguments and the expected
 * text, then over its limits on length and buffer size. The resource tests need the program's own
 * string table in the module, and the error tests set the thread's last error before reading its
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/basic_types.h"
#include "platform/error.h"
#include "text/string_value.h"

namespace pelmorand {
namespace {

struct FormatCase {
  const char16_t* format;
  // The list does not own its arguments. They live as long as the local table initialised with
  // them, so a case must not be copied out of that table.
  std::initializer_list<FormatArgument> arguments;
  const char16_t* expected;
};

// The argument's own type matters as well as the conversion: under the same %x an int of -1 gives
// eight digits, while a 64-bit unsigned value keeps all nine of its digits. A width includes the
// sign, so -42 under %05d becomes -0042.
TEST(StringFormat, ConversionsTheProgramUses) {
  const char16_t* message = u"Server Error(1004).";
  const FormatCase cases[] = {
      {u"%s: %d", {message, 12029}, u"Server Error(1004).: 12029"},
      {u"%s: %d", {u"x", -5}, u"x: -5"},
      {u"%d", {INT64_MIN}, u"-9223372036854775808"},
      {u"%i|%u", {7, 4294967295u}, u"7|4294967295"},
      {u"%%%02x", {0x20}, u"%20"},
      {u"%%%02x", {0x3A9}, u"%3a9"},
      {u"%02x%02X", {10u, 0xABu}, u"0aAB"},
      {u"%x %X", {-1, -1}, u"ffffffff FFFFFFFF"},
      {u"%u", {-1}, u"4294967295"},
      {u"%x", {0x123456789ULL}, u"123456789"},
      {u"[%5d|%-5d|%05d]", {42, 42, -42}, u"[   42|42   |-0042]"},
      {u"[%4s|%-4s]", {u"ab", u"ab"}, u"[  ab|ab  ]"},
      {u"%ld %lu %lld %hd", {1L, 2UL, 3LL, 4}, u"1 2 3 4"},
      {u"%s", {static_cast<const char16_t*>(nullptr)}, u"(null)"},
      {u"100%%", {}, u"100%"},
      {u"\u00E9\u6F22 %s", {u"\U0001F600"}, u"\u00E9\u6F22 \U0001F600"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.format)));
    StringValue s;
    uint32_t length = s.Format(c.format, c.arguments);
    EXPECT_EQ(s.View(), c.expected);
    EXPECT_EQ(length, s.Length());
  }
}

// A missing argument or one of the wrong kind yields nothing, while an unknown or unfinished
// conversion is copied as it stands. The earlier content shows that the result replaces the string
// and is not appended.
TEST(StringFormat, WhatItCannotUseIsShownOrLeftOutWithoutReadingFurther) {
  const FormatCase cases[] = {
      {u"%d and %d", {1}, u"1 and "},
      {u"%s", {5}, u""},
      {u"%d", {u"text"}, u""},
      {u"%q %5.2f", {1}, u"%q %5.2f"},
      {u"ends with %", {}, u"ends with %"},
      {u"ends with %0", {}, u"ends with %0"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.format)));
    StringValue s(u"previous");
    s.Format(c.format, c.arguments);
    EXPECT_EQ(s.View(), c.expected);
  }
}

TEST(StringFormat, ResultIsCutAt2048Characters) {
  std::u16string longText(3000, u'x');
  StringValue s;
  EXPECT_EQ(s.Format(u"%s", {longText.c_str()}), 2048u);
  EXPECT_EQ(s.View(), longText.substr(0, 2048));
  // The width alone passes the limit. The number is aligned left, so the cut falls in the padding
  // and index 2047 is the last space kept.
  EXPECT_EQ(s.Format(u"%-9999d", {1}), 2048u);
  EXPECT_EQ(s.GetAt(0), u'1');
  EXPECT_EQ(s.GetAt(2047), u' ');
}

TEST(StringFormat, ItsOwnTextMayBeAnArgument) {
  StringValue s(u"abc");
  // Both arguments point into the block that receives the result, so they must be read before it
  // is overwritten.
  s.Format(u"%s-%s", {s.Buffer(), s.Buffer()});
  EXPECT_EQ(s.View(), u"abc-abc");
}

TEST(StringFormat, BufferIsSizedForTheLongestResult) {
  StringValue s;
  s.Format(u"%d", {1});
  // The room is made for 2048 characters even though the result has one: GetBuffer(2048) reserves
  // 2049, and Reserve adds 16.
  EXPECT_EQ(s.Capacity(), 2049u + 16u);
}

TEST(StringResourceText, LoadsATextOfTheStringTable) {
  StringValue s(u"old");
  EXPECT_TRUE(s.LoadResourceText(platform::ProgramModule(), 40094));
  EXPECT_EQ(s.View(), u"Server Error");
  EXPECT_TRUE(s.LoadResourceText(platform::ProgramModule(), 40095));
  EXPECT_EQ(s.View(), u"Please try again later.\n\nIf the problem persist please contact support.");
}

TEST(StringResourceText, IdentifierWithoutTextLeavesTheEmptyText) {
  StringValue held(u"old");
  // A failed load still clears the old text, so the return value is what tells a missing text from
  // a loaded one.
  EXPECT_FALSE(held.LoadResourceText(platform::ProgramModule(), 40097));
  EXPECT_EQ(held.View(), u"");
  StringValue none;
  EXPECT_FALSE(none.LoadResourceText(platform::ProgramModule(), 1));
  EXPECT_EQ(none.Length(), 0u);
}

TEST(StringLastErrorText, IsTheSystemTextOfTheThreadsLastError) {
  platform::SetLastError(platform::error_code::kFileNotFound);
  StringValue text = StringValue::LastErrorText();
  EXPECT_EQ(text.View(), platform::SystemErrorText(platform::error_code::kFileNotFound));
  EXPECT_EQ(text.Right(2).View(), u"\r\n");
  // Fetching the text must leave the error number in place for later callers.
  EXPECT_EQ(platform::LastError(), platform::error_code::kFileNotFound);

  // A number that no system has a text for; Windows has one for every small number.
  platform::SetLastError(0xFFFFFFFF);
  StringValue none = StringValue::LastErrorText();
  EXPECT_EQ(none.Length(), 0u);
  // An unknown error gives the empty text with a buffer, not a string without one.
  EXPECT_NE(none.Buffer(), nullptr);
}

}  // namespace
}  // namespace pelmorand
