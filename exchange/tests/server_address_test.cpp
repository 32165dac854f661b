#include "exchange/server_address.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmorand {
namespace {

struct AddressCase {
  const char* name;
  std::u16string token;
  std::u16string host;
  bool secure;
};

class ServerAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddressTest, TakesTheSchemeOffTheHostToken) {
  const AddressCase& row = GetParam();
  const ServerAddress address = ServerAddressOf(row.token);
  EXPECT_EQ(address.host, row.host);
  EXPECT_EQ(address.secure, row.secure);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerAddressTest,
    ::testing::Values(
        AddressCase{"bare", u"a.example:8080", u"a.example:8080", false},
        AddressCase{"http", u"http://a.example:8080", u"a.example:8080", false},
        AddressCase{"https", u"https://a.example", u"a.example", true},
        AddressCase{"https_with_port", u"https://a.example:8443", u"a.example:8443", true},
        AddressCase{"scheme_in_capitals", u"HTTPS://a.example", u"a.example", true},
        AddressCase{"scheme_only", u"https://", u"", true},
        // Left for the connection to refuse: nothing here turns it into another address.
        AddressCase{"another_scheme", u"ftp://a.example", u"ftp://a.example", false},
        AddressCase{"scheme_without_slashes", u"https:a.example", u"https:a.example", false},
        AddressCase{"empty", u"", u"", false}),
    [](const ::testing::TestParamInfo<AddressCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pelmorand
