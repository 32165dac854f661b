#include "tools/reference-server/form_body.h"

#include <gtest/gtest.h>

namespace pelmorand::reference_server {
namespace {

TEST(FormBody, SplitsACityUpdateIntoItsFields) {
  const FormFields fields = ParseFormBody(
      "did=Al&email=&jc=111&c='Rome','Oslo'&os=wincesmart4.2&model=M100&gid=AX871lY"
      "&appver=0.9b&home=Paris&scrsize=240x320&wasize=240x268&'0'");
  EXPECT_EQ(fields.at("did"), "Al");
  EXPECT_EQ(fields.at("email"), "");
  EXPECT_EQ(fields.at("jc"), "111");
  EXPECT_EQ(fields.at("c"), "'Rome','Oslo'");
  EXPECT_EQ(fields.at("wasize"), "240x268");
  EXPECT_EQ(fields.at("'0'"), "");
  EXPECT_EQ(fields.size(), 12u);
}

TEST(FormBody, KeepsEverythingAfterTheFirstEqualsSign) {
  EXPECT_EQ(ParseFormBody("home=a=b").at("home"), "a=b");
}

TEST(FormBody, EmptyBodyHasNoFields) {
  EXPECT_TRUE(ParseFormBody("").empty());
}

TEST(CityList, TakesTheNamesBetweenApostrophes) {
  const struct {
    const char* list;
    std::vector<std::string> names;
  } cases[] = {
      {"'Rome','Oslo'", {"Rome", "Oslo"}},
      {"'Port Serrin'", {"Port Serrin"}},
      {"''", {}},
      {"", {}},
      {"'',''", {}},
      {"Rome", {"Rome"}},
      {"'Rome',", {"Rome"}},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(ParseCityList(testCase.list), testCase.names) << testCase.list;
  }
}

}  // namespace
}  // namespace pelmorand::reference_server
