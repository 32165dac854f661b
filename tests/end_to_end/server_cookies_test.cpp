// Cookies the server sets, kept as WinINet keeps them on both platforms: a cookie of the session
// goes back on the redirected request of the same run (a load balancer that pins the session and
// redirects back), one with an expiry date on the requests of later runs. The session is the
// program's own: the stored cookies join its "Cookie: JSESSIONID=" line, and one named JSESSIONID
// never takes its place. Nothing a server sets can add a header line, a Secure cookie goes only
// over TLS, and the line stays within its bound.
#include <gtest/gtest.h>

#include <algorithm>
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

// The lines of a request head, split wherever a server may take a line to end (CR or LF).
std::vector<std::string> HeadLines(const std::string& head) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = head.find_first_of("\r\n", start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(head.substr(start, end - start));
  }
  return lines;
}

using Lines = std::vector<std::string>;

ScriptedReply DataWith(const std::vector<std::string>& setCookies) {
  std::vector<std::string> lines = setCookies;
  for (const char* line : {"sessionId: s0002.", "ServerMSG: 1000"}) {
    lines.emplace_back(line);
  }
  lines.push_back("Content-Length: " + std::to_string(std::string(kCityData).size()));
  return Answer("HTTP/1.1 200 OK", lines, kCityData);
}

ScriptedReply DataWith(const std::string& setCookie) {
  return DataWith(std::vector<std::string>{setCookie});
}

std::string Lasting(const std::string& cookie) {
  return "Set-Cookie: " + cookie + "; " + kLasting + "; Path=/";
}

// Two runs of a device whose session is "earlier": the first gets `first`, the second the data;
// answers the second run's Cookie lines.
Lines CookieLinesAfter(const ScriptedReply& first) {
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}, {kProductKey, "TOKV", "earlier"}});
  ScriptedHttpServer server({first, DataReply(kCityData, "s0003")});
  device.PointAtServer(server.Port(), "/upd");
  EXPECT_EQ(device.RunUpdater().standardError, "");
  EXPECT_EQ(device.RunUpdater().standardError, "");
  const std::vector<ReceivedRequest> requests = server.Requests();
  if (requests.size() != 2) {
    ADD_FAILURE() << requests.size() << " requests";
    return {};
  }
  EXPECT_EQ(CookieLines(requests[0].head), Lines{"Cookie: JSESSIONID=earlier"});
  return CookieLines(requests[1].head);
}

TEST(ServerCookiesTest, SessionCookieOfARedirectJoinsTheProgramsLineOnTheRedirectedRequestOnly) {
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}, {kProductKey, "TOKV", "earlier"}});
  // The redirect says that the connection closes, as the scripted server closes it: otherwise
  // WinINet may send the redirected request into the closing connection.
  ScriptedHttpServer server(
      {Answer("HTTP/1.1 302 Found",
              {"Set-Cookie: JSESSIONID=T0001; Path=/; HttpOnly", "Set-Cookie: lb=node7; Path=/",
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
  EXPECT_EQ(CookieLines(requests[1].head), Lines{"Cookie: JSESSIONID=earlier; lb=node7"})
      << "the run's cookies join the program's line; its JSESSIONID does not replace it";
  EXPECT_EQ(CookieLines(requests[2].head), Lines{"Cookie: JSESSIONID=T0001"})
      << "the next run sends the stored identifier, the cookies of the session are gone";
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
  EXPECT_EQ(CookieLines(requests[1].head), Lines{"Cookie: JSESSIONID=s0002; pref=p1"})
      << "a lasting cookie joins the program's line in the next run";
  EXPECT_EQ(CookieLines(requests[2].head), Lines{"Cookie: JSESSIONID=s0002; pref=p1"})
      << "a cookie of the session ends with its run";
  EXPECT_EQ(CookieLines(requests[3].head), Lines{"Cookie: JSESSIONID=s0002"})
      << "an expired cookie is gone";
}

TEST(ServerCookiesTest, LastingCookieNamedJsessionidNeverTakesThePlaceOfTheStoredSession) {
  EXPECT_EQ(CookieLinesAfter(DataWith({Lasting("JSESSIONID=ATTACKER"), Lasting("portal_sid=p7")})),
            Lines{"Cookie: JSESSIONID=s0002; portal_sid=p7"});
}

TEST(ServerCookiesTest, SecureCookieSetOverHttpIsNeverSentOverIt) {
  EXPECT_EQ(CookieLinesAfter(DataWith({Lasting("sec=s1; Secure"), Lasting("plain=p1")})),
            Lines{"Cookie: JSESSIONID=s0002; plain=p1"});
}

TEST(ServerCookiesTest, CookieLineStaysWithinItsBound) {
  std::vector<std::string> setCookies;
  for (char name = 'a'; name < 'k'; ++name) {
    setCookies.push_back(Lasting(std::string(1, name) + "=" + std::string(3998, name)));
  }
  const Lines lines = CookieLinesAfter(DataWith(setCookies));

  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LE(lines[0].size(), 8190u);
  EXPECT_EQ(lines[0].rfind("Cookie: JSESSIONID=s0002; ", 0), 0u) << lines[0].substr(0, 40);
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ';'), 2)
      << "two of the stored cookies fit beside the session, a third would not";
}

// A bare CR inside a Set-Cookie value, which a server or proxy may take as a line end: the
// redirected request and the next run carry no header line the program did not write.
TEST(ServerCookiesTest, CookieValueWithABareCrAddsNoHeaderLine) {
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}, {kProductKey, "TOKV", "earlier"}});
  ScriptedHttpServer server(
      {Answer("HTTP/1.1 302 Found",
              {"Set-Cookie: evil=1\rX-Evil: 1; " + std::string(kLasting) + "; Path=/",
               "Location: /upd2", "Content-Length: 0", "Connection: close"}),
       DataReply(kCityData, "s0002"), DataReply(kCityData, "s0003")});
  device.PointAtServer(server.Port(), "/upd");

  EXPECT_EQ(device.RunUpdater().standardError, "");
  EXPECT_EQ(device.RunUpdater().standardError, "");

  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const ReceivedRequest& request : requests) {
    const Lines lines = HeadLines(request.head);
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with("X-Evil");
    })) << request.head;
  }
}

}  // namespace
}  // namespace pelmorand::test
