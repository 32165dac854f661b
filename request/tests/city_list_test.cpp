/*
 * Pins down how the update-city setting is read as a count, and how a selection or a list of names
 * becomes the quoted text that is sent. The count cases run through one table, with std::nullopt
 * for a setting that is no count.
 */
#include "request/city_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

using test_support::Text;

struct CountCase {
  std::u16string updateCity;
  std::optional<int32_t> expected;
};

TEST(CityCountTest, ReadsTheNumberInFrontOfTheEnding) {
  // The final "-1" is taken off and the number before it is cut to a whole one, so "2.9-1" gives
  // 2; a missing, negative or unreadable number gives 0. 9999 passes unchanged, 10000 and more
  // give kMostCities. The limit applies after the exponent: 1 with twenty zeros and e-18 is 100.
  const std::vector<CountCase> cases = {
      {u"12-1", 12},
      {u"2.9-1", 2},
      {u"-1", 0},
      {u"0-1", 0},
      {u"-3-1", 0},
      {u"-0.5-1", 0},
      {u" \t7-1", 7},
      {u"+4-1", 4},
      {u"3e1-1", 30},
      {u"2.5E+1-1", 25},
      {u"1e-1", 1},  // "1e-" holds no exponent: the number is 1
      {u"4e-1-1", 0},
      {u"0.99999999999999999999-1", 1},  // the conversion rounds it up to 1
      {u"0.9999999999-1", 0},
      {u".5-1", 0},
      {u"5.-1", 5},
      {u"0x10-1", 0},
      {u"inf-1", 0},
      {u"abc-1", 0},
      {u"9999-1", 9999},
      {u"10000-1", kMostCities},
      {u"10001-1", kMostCities},
      {u"99999999999999999999-1", kMostCities},
      {u"1e999-1", kMostCities},
      {u"0.00000000000000000000000000000001e35-1", 1000},
      {u"0.0000000000000000000000000000001e999-1", kMostCities},
      {u"100000000000000000000e-18-1", 100},
      {u"5-1x", std::nullopt},
      {u"Rome", std::nullopt},
      {u"1", std::nullopt},
      {u"", std::nullopt},
  };
  for (const CountCase& count : cases) {
    SCOPED_TRACE(std::string(count.updateCity.begin(), count.updateCity.end()));
    EXPECT_EQ(CityCount(StringValue(count.updateCity.c_str())), count.expected);
  }
}

TEST(CityCountTest, MissingSettingNamesNoCount) {
  EXPECT_EQ(CityCount(StringValue()), std::nullopt);
}

TEST(CityListTest, SelectionIsSentWholeBetweenApostrophes) {
  EXPECT_EQ(Text(QuoteCitySelection(u"Rome")), u"'Rome'");
  EXPECT_EQ(Text(QuoteCitySelection(u"5-1x")), u"'5-1x'");
  EXPECT_EQ(Text(QuoteCitySelection(u"")), u"''");
  EXPECT_EQ(Text(QuoteCitySelection(StringValue())), u"''");
}

TEST(CityListTest, NamesAreJoinedWithoutATrailingComma) {
  // A comma inside a name stays and an empty name keeps its pair of apostrophes, but no names at
  // all give an empty text.
  const std::vector<StringValue> names = {u"Rome", u"Oslo,", u"", u"Lima"};
  EXPECT_EQ(Text(JoinCityNames(names)), u"'Rome','Oslo,','','Lima'");
  EXPECT_EQ(Text(JoinCityNames({})), u"");
}

}  // namespace
}  // namespace pelmorand
