#include "exchange/redirect_target.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pelmorand {
namespace {

constexpr char16_t kRequestHost[] = u"a.example:8080";

struct TargetCase {
  const char* name;
  std::u16string location;
  // Nothing when the redirect is refused.
  std::optional<std::u16string> host;
  std::optional<std::u16string> path;
  // Whether the redirected request was made over TLS, and whether the target is reached so.
  bool fromSecure = false;
  bool secure = false;
};

class RedirectTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(RedirectTargetTest, GoesWhereTheLocationPointsOrNowhere) {
  const TargetCase& row = GetParam();
  const std::optional<RedirectTarget> target =
      ResolveRedirect(row.location, ServerAddress{kRequestHost, row.fromSecure});
  ASSERT_EQ(target.has_value(), row.host.has_value());
  if (target) {
    EXPECT_EQ(target->host, *row.host);
    EXPECT_EQ(target->path, row.path);
    EXPECT_EQ(target->secure, row.secure);
  }
}

// A host of exactly the longest length, with and without the room of one more character.
std::u16string Host(size_t length) {
  return std::u16string(length - 5, u'h') + u":8081";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RedirectTargetTest,
    ::testing::Values(
        TargetCase{"bare_host", u"b.example", u"b.example", std::nullopt},
        TargetCase{"bare_host_and_port", u"b.example:81", u"b.example:81", std::nullopt},
        TargetCase{"absolute", u"http://b.example:81/p/u.php", u"b.example:81", u"/p/u.php"},
        TargetCase{"absolute_without_port", u"http://b.example/u", u"b.example", u"/u"},
        TargetCase{"absolute_scheme_in_capitals", u"HTTP://b.example/u", u"b.example", u"/u"},
        TargetCase{"absolute_without_path", u"http://b.example:81", u"b.example:81", u"/"},
        TargetCase{"path", u"/p/u.php", kRequestHost, u"/p/u.php"},
        TargetCase{"root", u"/", kRequestHost, u"/"},
        TargetCase{"longest_path", u"/" + std::u16string(14, u'p'), kRequestHost,
                   u"/" + std::u16string(14, u'p')},
        TargetCase{"longest_absolute", u"http://" + Host(127) + u"/" + std::u16string(14, u'p'),
                   Host(127), u"/" + std::u16string(14, u'p')},
        TargetCase{"longest_bare_host", Host(127), Host(127), std::nullopt},
        TargetCase{"path_too_long", u"/" + std::u16string(15, u'p'), std::nullopt, std::nullopt},
        TargetCase{"absolute_path_too_long", u"http://b.example/" + std::u16string(15, u'p'),
                   std::nullopt, std::nullopt},
        TargetCase{"absolute_host_too_long", u"http://" + Host(128) + u"/u", std::nullopt,
                   std::nullopt},
        TargetCase{"bare_host_too_long", Host(128), std::nullopt, std::nullopt},
        TargetCase{"upgrade_to_https", u"https://b.example/u", u"b.example", u"/u", false, true},
        TargetCase{"https_in_capitals_with_port", u"HTTPS://b.example:8443", u"b.example:8443",
                   u"/", false, true},
        TargetCase{"https_host_too_long", u"https://" + Host(128) + u"/u", std::nullopt,
                   std::nullopt},
        TargetCase{"https_to_https", u"https://b.example/u", u"b.example", u"/u", true, true},
        TargetCase{"downgrade_refused", u"http://b.example/u", std::nullopt, std::nullopt, true},
        TargetCase{"downgrade_in_capitals_refused", u"HTTP://b.example/u", std::nullopt,
                   std::nullopt, true},
        TargetCase{"path_stays_on_tls", u"/p/u.php", kRequestHost, u"/p/u.php", true, true},
        TargetCase{"bare_host_stays_on_tls", u"b.example", u"b.example", std::nullopt, true, true},
        TargetCase{"ftp", u"ftp://b.example/u", std::nullopt, std::nullopt},
        TargetCase{"user_information", u"http://user:pw@b.example/u", std::nullopt, std::nullopt},
        TargetCase{"network_path", u"//b.example/u", std::nullopt, std::nullopt},
        TargetCase{"query", u"/u.php?x=1", std::nullopt, std::nullopt},
        TargetCase{"fragment", u"http://b.example/u#x", std::nullopt, std::nullopt},
        TargetCase{"empty", u"", std::nullopt, std::nullopt},
        TargetCase{"absolute_without_host", u"http:///u", std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<TargetCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pelmorand
