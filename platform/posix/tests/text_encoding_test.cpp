// POSIX only: the UTF-8 and path-byte conversions under the layer; Windows speaks UTF-16 natively.
#include "platform/posix/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform::posix {
namespace {

struct WellFormedCase {
  std::string utf8;
  std::u16string utf16;
};

class WellFormedText : public testing::TestWithParam<WellFormedCase> {};

TEST_P(WellFormedText, ConvertsBothWaysAlikeForPathsAndDisplay) {
  const WellFormedCase& text = GetParam();
  EXPECT_EQ(Utf16FromPathBytes(text.utf8), text.utf16);
  EXPECT_EQ(Utf16FromDisplayUtf8(text.utf8), text.utf16);
  EXPECT_EQ(PathBytesFromUtf16(text.utf16), std::optional<std::string>(text.utf8));
  EXPECT_EQ(DisplayUtf8FromUtf16(text.utf16), text.utf8);
}

INSTANTIATE_TEST_SUITE_P(Table, WellFormedText,
                         testing::Values(WellFormedCase{"", u""},
                                         WellFormedCase{"/opt/guide/upd", u"/opt/guide/upd"},
                                         WellFormedCase{"Z\xC3\xBCrich", u"Z\u00FCrich"},
                                         WellFormedCase{"\xE2\x82\xAC 5", u"\u20AC 5"},
                                         WellFormedCase{"\xEF\xBF\xBF", u"\uFFFF"},
                                         WellFormedCase{"map \xF0\x9F\x97\xBA", u"map \U0001F5FA"},
                                         WellFormedCase{"\xF4\x8F\xBF\xBF", u"\U0010FFFF"}));

struct IllFormedCase {
  std::string bytes;
  std::u16string escaped;
  std::u16string displayed;
};

class IllFormedBytes : public testing::TestWithParam<IllFormedCase> {};

TEST_P(IllFormedBytes, EscapeInPathsAndReplaceForDisplay) {
  const IllFormedCase& text = GetParam();
  EXPECT_EQ(Utf16FromPathBytes(text.bytes), text.escaped);
  EXPECT_EQ(PathBytesFromUtf16(text.escaped), std::optional<std::string>(text.bytes));
  EXPECT_EQ(Utf16FromDisplayUtf8(text.bytes), text.displayed);
}

INSTANTIATE_TEST_SUITE_P(Table, IllFormedBytes,
                         testing::Values(
                             // Latin-1 bytes, as an old file system would hold them.
                             IllFormedCase{"Z\xFCrich", u"Z\xDCFCrich", u"Z\uFFFDrich"},
                             // A lead byte cut off by the end.
                             IllFormedCase{"a\xE2\x82", u"a\xDCE2\xDC82", u"a\uFFFD\uFFFD"},
                             // An overlong form of "/".
                             IllFormedCase{"\xC0\xAF", u"\xDCC0\xDCAF", u"\uFFFD\uFFFD"},
                             // An encoded surrogate.
                             IllFormedCase{"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80",
                                           u"\uFFFD\uFFFD\uFFFD"},
                             // Beyond U+10FFFF.
                             IllFormedCase{"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80",
                                           u"\uFFFD\uFFFD\uFFFD\uFFFD"}));

TEST(PathBytes, RefuseLoneSurrogatesThatNoByteEscapes) {
  EXPECT_EQ(PathBytesFromUtf16(u"a\xD800"), std::nullopt);
  EXPECT_EQ(PathBytesFromUtf16(u"\xDFFFz"), std::nullopt);
  EXPECT_EQ(PathBytesFromUtf16(u"\xDC41"), std::nullopt);
}

TEST(DisplayText, ReplacesLoneSurrogates) {
  EXPECT_EQ(DisplayUtf8FromUtf16(u"a\xD800"
                                 u"b\xDC00"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

TEST(TerminatedLength, CountsUpToTheZero) {
  EXPECT_EQ(TerminatedLength(nullptr), 0u);
  EXPECT_EQ(TerminatedLength(u""), 0u);
  EXPECT_EQ(TerminatedLength(u"ab\0c"), 2u);
}

}  // namespace
}  // namespace platform::posix
