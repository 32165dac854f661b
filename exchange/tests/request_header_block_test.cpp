#include "exchange/request_header_block.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmorand {
namespace {

const std::u16string kContentTypeLine = u"Content-Type: application/x-www-form-urlencoded\r\n";

struct HeaderBlockCase {
  std::u16string storedIdentifier;
  std::u16string block;
};

class HeaderBlockTest : public ::testing::TestWithParam<HeaderBlockCase> {};

TEST_P(HeaderBlockTest, CarriesTheCookieOnlyWhenItIsSafeAndFits) {
  const HeaderBlockCase& row = GetParam();
  const StringValue block = BuildRequestHeaderBlock(StringValue(row.storedIdentifier.c_str()));
  EXPECT_EQ(std::u16string(block.View()), row.block);
  EXPECT_LT(block.Length(), kHeaderBlockCapacity);
}

const std::u16string kLongestIdentifier(1985, u'a');
const std::u16string kTooLongIdentifier(1986, u'a');

INSTANTIATE_TEST_SUITE_P(
    Rows, HeaderBlockTest,
    ::testing::Values(
        HeaderBlockCase{u"", kContentTypeLine},
        HeaderBlockCase{u"A1b2", kContentTypeLine + u"Cookie: JSESSIONID=A1b2\r\n"},
        HeaderBlockCase{u"a b;c\u00e9", kContentTypeLine + u"Cookie: JSESSIONID=a b;c\u00e9\r\n"},
        HeaderBlockCase{kLongestIdentifier,
                        kContentTypeLine + u"Cookie: JSESSIONID=" + kLongestIdentifier + u"\r\n"},
        HeaderBlockCase{kTooLongIdentifier, kContentTypeLine},
        HeaderBlockCase{u"abc\r\nX-Injected: 1", kContentTypeLine},
        HeaderBlockCase{u"abc\nX-Injected: 1", kContentTypeLine},
        HeaderBlockCase{u"ab\tc", kContentTypeLine},
        HeaderBlockCase{u"abc\u007f", kContentTypeLine},
        HeaderBlockCase{u"abc\u0085", kContentTypeLine}));

}  // namespace
}  // namespace pelmorand
