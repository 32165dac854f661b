#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "exchange/response_queries.h"

namespace pelmorand {
namespace {

struct LocationCase {
  const char* name;
  const char16_t* headers;
  std::optional<std::u16string> location;
};

class RedirectLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(RedirectLocationTest, TakesTheLineThatBeginsWithTheFieldName) {
  const LocationCase& row = GetParam();
  const std::optional<StringValue> location = FindRedirectLocation(StringValue(row.headers));
  ASSERT_EQ(location.has_value(), row.location.has_value());
  if (location) {
    EXPECT_EQ(std::u16string(location->View()), *row.location);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RedirectLocationTest,
    ::testing::Values(
        LocationCase{"own_line", u"HTTP/1.0 302 Found\r\nLocation: b.example\r\n\r\n",
                     u"b.example"},
        LocationCase{"after_a_content_location",
                     u"HTTP/1.0 302 Found\r\nContent-Location: wrong.example\r\n"
                     u"Location: b.example:8080\r\n\r\n",
                     u"b.example:8080"},
        LocationCase{"content_location_alone",
                     u"HTTP/1.0 302 Found\r\nContent-Location: wrong.example\r\n\r\n",
                     std::nullopt},
        LocationCase{"inside_another_value",
                     u"HTTP/1.0 302 Found\r\nX-Note: see Location: wrong.example\r\n"
                     u"Location: b.example\r\n\r\n",
                     u"b.example"},
        LocationCase{"after_a_bare_line_feed", u"HTTP/1.0 302 Found\nLocation: b.example\n",
                     u"b.example"},
        LocationCase{"first_of_two", u"Location: one.example\r\nLocation: two.example\r\n",
                     u"one.example"},
        LocationCase{"empty_value", u"HTTP/1.0 302 Found\r\nLocation: \r\n\r\n", u""},
        LocationCase{"lower_case", u"HTTP/1.0 302 Found\r\nlocation: b.example\r\n\r\n",
                     u"b.example"},
        LocationCase{"upper_case", u"HTTP/1.0 302 Found\r\nLOCATION: /p/u.php\r\n\r\n",
                     u"/p/u.php"},
        LocationCase{"no_space_after_the_colon", u"HTTP/1.0 302 Found\r\nLocation:b.example\r\n",
                     u"b.example"},
        LocationCase{"spaces_and_tabs_after_the_colon",
                     u"HTTP/1.0 302 Found\r\nLocation: \t http://b.example/u\r\n",
                     u"http://b.example/u"},
        LocationCase{"lower_case_inside_another_value",
                     u"HTTP/1.0 302 Found\r\nX-Note: location: wrong.example\r\n", std::nullopt}),
    [](const ::testing::TestParamInfo<LocationCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pelmorand
