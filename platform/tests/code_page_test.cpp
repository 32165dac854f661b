// Runs against both platform layers: Windows-1252 both ways, as the system converts it.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/error.h"
#include "platform/tests/per_platform.h"

namespace platform {
namespace {

std::u16string ToWide(const std::string& bytes) {
  std::u16string wide(bytes.size(), u'\0');
  EXPECT_EQ(AnsiToWide(bytes.data(), static_cast<uint32_t>(bytes.size()), wide.data(),
                       static_cast<uint32_t>(wide.size())),
            bytes.size());
  return wide;
}

std::string ToAnsi(const std::u16string& wide) {
  std::string bytes(wide.size(), '\0');
  uint32_t written = WideToAnsi(wide.data(), static_cast<uint32_t>(wide.size()), bytes.data(),
                                static_cast<uint32_t>(bytes.size()));
  bytes.resize(written);
  return bytes;
}

TEST(CodePage, BytesMapToWindows1252Characters) {
  struct Case {
    unsigned char byte;
    char16_t wide;
  };
  const Case cases[] = {{0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC},
                        {0x81, 0x0081}, {0x82, 0x201A}, {0x8D, 0x008D}, {0x8F, 0x008F},
                        {0x90, 0x0090}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178},
                        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(ToWide(std::string(1, static_cast<char>(c.byte))), std::u16string(1, c.wide));
  }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) {
    all.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(ToAnsi(ToWide(all)), all);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  struct Case {
    std::u16string wide;
    std::string bytes;
  };
  const Case cases[] = {
      {u"\u0100", "?"},                // not "A", the closest letter of the code page
      {u"\u0080", "?"},                // its byte 0x80 is the euro sign
      {u"\u009F", "?"},                // its byte 0x9F is Y with diaeresis
      {u"\u0100\u0141\u2000", "???"},  // on pages that hold other characters of the code page
      {u"\u3042\uFFFF", "??"},
      {u"\xD800x\xDC00", "?x?"},  // unpaired surrogates
      {u"\u20AC\u2122\u0178\u00E9", "\x80\x99\x9F\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(ToAnsi(c.wide), c.bytes);
  }
}

// A character beyond the first 65536 becomes one '?' on POSIX; Wine gives one
// for each of its two units.
constexpr tests::PerPlatform<const char*> kBeyondTheFirstPlane{.posix = "a?b", .win32 = "a??b"};

TEST(CodePage, SurrogatePairBecomesQuestionMarksAndCountsAsMuch) {
  const std::u16string wide = u"a\U0001F600b";
  EXPECT_EQ(ToAnsi(wide), kBeyondTheFirstPlane.here());
  EXPECT_EQ(WideToAnsi(wide.data(), 4, nullptr, 0), std::strlen(kBeyondTheFirstPlane.here()));
}

TEST(CodePage, CapacityZeroAsksForTheRoomNeeded) {
  EXPECT_EQ(WideToAnsi(u"ab\u00E9", 3, nullptr, 0), 3u);
  EXPECT_EQ(AnsiToWide("abcd", 4, nullptr, 0), 4u);
}

TEST(CodePage, EmptyTextConvertsToNothing) {
  char bytes[1] = {'x'};
  char16_t wide[1] = {u'x'};
  EXPECT_EQ(WideToAnsi(u"", 0, bytes, 1), 0u);
  EXPECT_EQ(AnsiToWide("", 0, wide, 1), 0u);
  EXPECT_EQ(bytes[0], 'x');
  EXPECT_EQ(wide[0], u'x');
}

// POSIX leaves the room as it was; the system fills it as far as it goes before it fails.
constexpr tests::PerPlatform<char> kFirstUnitAfterTooLittleRoom{.posix = 'x', .win32 = 'a'};

TEST(CodePage, TooLittleRoomFailsAndSetsTheLastError) {
  char bytes[2] = {'x', 'x'};
  SetLastError(error_code::kSuccess);
  EXPECT_EQ(WideToAnsi(u"abc", 3, bytes, 2), 0u);
  EXPECT_EQ(LastError(), error_code::kInsufficientBuffer);
  EXPECT_EQ(bytes[0], kFirstUnitAfterTooLittleRoom.here());

  char16_t wide[2] = {u'x', u'x'};
  SetLastError(error_code::kSuccess);
  EXPECT_EQ(AnsiToWide("abc", 3, wide, 2), 0u);
  EXPECT_EQ(LastError(), error_code::kInsufficientBuffer);
  EXPECT_EQ(wide[0], static_cast<char16_t>(kFirstUnitAfterTooLittleRoom.here()));

  EXPECT_EQ(AnsiToWide("ab", 2, wide, 2), 2u);
  EXPECT_EQ(wide[1], u'b');
}

TEST(CodePage, MissingTextIsAnInvalidParameter) {
  char bytes[4];
  SetLastError(error_code::kSuccess);
  EXPECT_EQ(WideToAnsi(nullptr, 3, bytes, 4), 0u);
  EXPECT_EQ(LastError(), error_code::kInvalidParameter);
  SetLastError(error_code::kSuccess);
  EXPECT_EQ(WideToAnsi(u"abc", 3, nullptr, 4), 0u);
  EXPECT_EQ(LastError(), error_code::kInvalidParameter);
}

}  // namespace
}  // namespace platform
