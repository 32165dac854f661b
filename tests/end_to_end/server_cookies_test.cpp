// Cookies the server sets, kept as WinINet keeps them on both platforms: a cookie of the session
// goes back on the redirected request of the same run (a servlet container that starts a session
// and redirects back), one with an expiry date on the requests of later runs; either takes the
// place of the program's own "Cookie: JSESSIONID=" line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

constexpr char kCityData[] = "city data";
constexpr char kLasting[] = "Expires=Thu, 01 Jan 2037 00:00:00 GMT";
constexpr char kExpired[] = "Expires=Thu, 01 Jan 1970 00:00:00 GMT";

// The Cookie lines of a request head, as they reached the server.
std::vector<std::string> CookieLines(const std::string& head) {
  std::vector<std::string> lines;
  for (size_t start = head.find("\r\n"); start != std::string::npos;) {
    start += 2;
    const size_t end = head.find("\r\n", start);
    const std::string line = head.substr(start, end - start);
    if (line.rfind("Cookie:", 0) == 0) {
      lines.push_back(line);
    }
    start = end;
  }
  return lines;
}

using Lines = std::vector<std::string>;

ScriptedReply DataWith(const std::string& setCookie) {
  return Answer("HTTP/1.1 200 OK",
                {setCookie, "sessionId: s0002.", "ServerMSG: 1000",
                 "Content-Length: " + std::to_string(std::string(kCityData).size())},
                kCityData);
}

TEST(ServerCookiesTest, SessionCookieOfARedirectGoesBackOnTheRedirectedRequestOnly) {
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}, {kProductKey, "TOKV", "earlier"}});
  // The redirect says that the connection closes, as the scripted server closes it: otherwise
  // WinINet may send the redirected request into the closing connection.
  ScriptedHttpServer server(
      {Answer("HTTP/1.1 302 Found", {"Set-Cookie: JSESSIONID=T0001; Path=/; HttpOnly",
                                     "Location: /upd2", "Content-Length: 0", "Connection: close"}),
       DataReply(kCityData, "T0001"), DataReply(kCityData, "T0001")});
  device.PointAtServer(server.Port(), "/upd");

  const ProcessOutcome first = device.RunUpdater();
  const ProcessOutcome second = device.RunUpdater();

  EXPECT_EQ(first.standardError, "");
  EXPECT_EQ(second.standardError, "");
  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(CookieLines(requests[0].head), Lines{"Cookie: JSESSIONID=earlier"});
  EXPECT_EQ(CookieLines(requests[1].head), Lines{"Cookie: JSESSIONID=T0001"})
      << "the run's cookie takes the place of the program's line";
  EXPECT_EQ(CookieLines(requests[2].head), Lines{"Cookie: JSESSIONID=T0001"})
      << "the next run sends the stored identifier, the cookie of the session is gone";
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), DataFileBytes(kCityData));
  EXPECT_EQ(device.Get(kProductKey, "TOKV"), "T0001");
}

TEST(ServerCookiesTest, CookieWithAnExpiryDateGoesBackInLaterRunsUntilItExpires) {
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}, {kProductKey, "TOKV", "earlier"}});
  ScriptedHttpServer server(
      {DataWith("Set-Cookie: pref=p1; " + std::string(kLasting) + "; Path=/"),
       DataWith("Set-Cookie: visit=v1; Path=/"),
       DataWith("Set-Cookie: pref=gone; " + std::string(kExpired) + "; Path=/"),
       DataReply(kCityData, "s0002")});
  device.PointAtServer(server.Port(), "/upd");

  EXPECT_EQ(device.RunUpdater().standardError, "");
  // Where lasting cookies lie is each platform's own: WinINet keeps them in the user's profile;
  // on POSIX they lie in a file beside the hive that only the user may read.
  if (ThisPlatform() == Platform::kPosix) {
    const std::filesystem::path file = device.Root() / "registry.db.cookies";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  for (int run = 1; run < 4; ++run) {
    EXPECT_EQ(device.RunUpdater().standardError, "") << "run " << run;
  }

  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(CookieLines(requests[0].head), Lines{"Cookie: JSESSIONID=earlier"});
  EXPECT_EQ(CookieLines(requests[1].head), Lines{"Cookie: pref=p1"})
      << "a lasting cookie takes the place of the program's line in the next run";
  EXPECT_EQ(CookieLines(requests[2].head), Lines{"Cookie: pref=p1"})
      << "a cookie of the session ends with its run";
  EXPECT_EQ(CookieLines(requests[3].head), Lines{"Cookie: JSESSIONID=s0002"})
      << "an expired cookie is gone, and the program's line goes out again";
}

}  // namespace
}  // namespace pelmorand::test
