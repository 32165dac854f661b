// Answers shaped as real web servers send them: the redirects of servlet containers, nginx, PHP
// and WSGI applications (an absolute URL or a path), and field names as those servers and the
// proxies before them case them. A second loopback server stands for another host.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/last_request.h"
#include "tests/end_to_end/masked_text.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

constexpr char kNewData[] = "city data";
constexpr char kPortalPage[] = "<html><body><form action=/login>Sign in</form></body></html>";
constexpr char kNotTheServersAnswer[] =
    "Pelmorand: Cannot Update.\n\nPlease check your Internet Connection.: 200\n";

std::string ServerErrorMessage(int status) {
  return "Pelmorand: Server Error(" + std::to_string(status) +
         ").\n\nPlease try again later.\n\nIf the problem persist please contact support.: {n}\n";
}

// A page of the web server's own or of a proxy before it, as such servers send one.
std::vector<ScriptedReply> Page(std::string_view statusLine) {
  return {Answer(statusLine,
                 {"Server: nginx", "Content-Type: text/html",
                  "Content-Length: " + std::to_string(std::string_view(kPortalPage).size())},
                 kPortalPage)};
}

std::string Loopback(uint16_t port) {
  return "127.0.0.1:" + std::to_string(port);
}

struct ServerAnswers {
  const char* name;
  // The first server's answers, given the second server's port; then the second's.
  std::vector<ScriptedReply> (*firstAnswers)(uint16_t second);
  std::vector<ScriptedReply> (*secondAnswers)();
  // The request line of each request that reached each server.
  std::vector<std::string> firstRequestLines;
  std::vector<std::string> secondRequestLines;
  // The whole of standard error; "{n}" where the number is the last error of the moment.
  std::string message;
  bool newData;
  std::optional<std::string> sessionAfter;
};

std::vector<ScriptedReply> Nothing() {
  return {};
}

std::vector<ScriptedReply> Data() {
  return {DataReply(kNewData, "s0002")};
}

const ServerAnswers kAnswers[] = {
    // Tomcat's sendRedirect and nginx with absolute_redirect on: the whole URL, port included.
    {"AbsoluteRedirectWithPort",
     [](uint16_t second) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 302 Found",
                  {"Location: http://" + Loopback(second) + "/p/u.php", "Content-Length: 0"})};
     },
     Data,
     {"POST /upd HTTP/1.0"},
     {"POST /p/u.php HTTP/1.0"},
     "",
     true,
     "s0002"},
    // nginx with absolute_redirect off, PHP's header('Location: /p/u.php'): a path on the same
    // server. To an HTTP/1.0 request without keep-alive nginx says it closes the connection;
    // without that line WinINet may send the redirected request into the closing connection.
    {"PathRedirect",
     [](uint16_t) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 301 Moved Permanently", {"Server: nginx", "Location: /p/u.php",
                                                     "Content-Length: 0", "Connection: close"}),
           DataReply(kNewData, "s0002")};
     },
     Nothing,
     {"POST /upd HTTP/1.0", "POST /p/u.php HTTP/1.0"},
     {},
     "",
     true,
     "s0002"},
    // A proxy that lower-cases field names.
    {"LowerCaseLocation",
     [](uint16_t second) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 303 See Other", {"location: http://" + Loopback(second) + "/upd"})};
     },
     Data,
     {"POST /upd HTTP/1.0"},
     {"POST /upd HTTP/1.0"},
     "",
     true,
     "s0002"},
    // waitress title-cases every name.
    {"TitleCasedFields",
     [](uint16_t) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 200 OK", {"Sessionid: w0001.", "Servermsg: 1000", "Content-Length: 9"},
                  kNewData)};
     },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     "",
     true,
     "w0001"},
    {"TitleCasedServerCode",
     [](uint16_t) {
       return std::vector<ScriptedReply>{Answer(
           "HTTP/1.1 200 OK", {"Sessionid: w0002.", "Servermsg: 1007", "Content-Length: 0"})};
     },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     "Pelmorand: No updates found in the server.(1007).: {n}\n",
     false,
     "earlier"},
    {"LowerCasedFields",
     [](uint16_t) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 200 OK", {"sessionid: l0001.", "servermsg: 1000", "Content-Length: 9"},
                  kNewData)};
     },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     "",
     true,
     "l0001"},
    // A field's text inside another field's value is not that field.
    {"FieldTextInsideAnotherValue",
     [](uint16_t) {
       return std::vector<ScriptedReply>{Answer("HTTP/1.1 200 OK",
                                                {"X-Trace: sessionId: x0001. ServerMSG: 1007 C",
                                                 "sessionId: s0003.", "Content-Length: 9"},
                                                kNewData)};
     },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     "",
     true,
     "s0003"},
    // Refused as before: another scheme (https is followed over TLS: https_test.cpp), and a
    // target beyond the configured path's limit.
    {"RedirectToAnotherScheme",
     [](uint16_t second) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 302 Found", {"Location: ftp://" + Loopback(second) + "/upd"})};
     },
     Data,
     {"POST /upd HTTP/1.0"},
     {},
     "Pelmorand: Error with redirected URL: 12005\n",
     false,
     "earlier"},
    {"RedirectPathTooLong",
     [](uint16_t) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 302 Found", {"Location: /updates/upd.php"}), DataReply(kNewData)};
     },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     "Pelmorand: Error with redirected URL: 12005\n",
     false,
     "earlier"},
    // Only the update server's answer replaces the data. A hotel's captive portal redirects the
    // POST to its login page, which answers 200 without the server's fields.
    {"CaptivePortalBehindARedirect",
     [](uint16_t second) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 302 Found", {"Location: http://" + Loopback(second) + "/login",
                                         "Content-Length: 0", "Connection: close"})};
     },
     [] { return Page("HTTP/1.1 200 OK"); },
     {"POST /upd HTTP/1.0"},
     {"POST /login HTTP/1.0"},
     kNotTheServersAnswer,
     false,
     "earlier"},
    {"PageWithoutTheServersFields",
     [](uint16_t) { return Page("HTTP/1.1 200 OK"); },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     kNotTheServersAnswer,
     false,
     "earlier"},
    {"NotFoundPage",
     [](uint16_t) { return Page("HTTP/1.1 404 Not Found"); },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     ServerErrorMessage(404),
     false,
     "earlier"},
    {"ProxysBadGatewayPage",
     [](uint16_t) { return Page("HTTP/1.1 502 Bad Gateway"); },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     ServerErrorMessage(502),
     false,
     "earlier"},
    {"ServiceUnavailablePage",
     [](uint16_t) { return Page("HTTP/1.1 503 Service Unavailable"); },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     ServerErrorMessage(503),
     false,
     "earlier"},
    {"PortalAsksToSignIn",
     [](uint16_t) { return Page("HTTP/1.1 511 Network Authentication Required"); },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     "Pelmorand: Cannot Update.\n\nPlease check your Internet Connection.: 511\n",
     false,
     "earlier"},
    {"NotFoundWithASessionButNoCode",
     [](uint16_t) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 404 Not Found", {"sessionId: n0404.", "Content-Length: 9"}, kNewData)};
     },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     ServerErrorMessage(404),
     false,
     "earlier"},
    // A server code keeps its meaning whatever the status.
    {"NotFoundWithNoUpdatesCode",
     [](uint16_t) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 404 Not Found",
                  {"sessionId: n0404.", "ServerMSG: 1007", "Content-Length: 0"})};
     },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     "Pelmorand: No updates found in the server.(1007).: {n}\n",
     false,
     "earlier"},
    // HTTP's redirects that repeat a POST elsewhere: nginx's "return 307/308", frameworks when a
    // server moves.
    {"TemporaryRedirectToAPath",
     [](uint16_t) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 307 Temporary Redirect",
                  {"Location: /p/u.php", "Content-Length: 0", "Connection: close"}),
           DataReply(kNewData, "s0002")};
     },
     Nothing,
     {"POST /upd HTTP/1.0", "POST /p/u.php HTTP/1.0"},
     {},
     "",
     true,
     "s0002"},
    {"PermanentRedirectToAUrl",
     [](uint16_t second) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 308 Permanent Redirect",
                  {"Location: http://" + Loopback(second) + "/p/u.php", "Content-Length: 0"})};
     },
     Data,
     {"POST /upd HTTP/1.0"},
     {"POST /p/u.php HTTP/1.0"},
     "",
     true,
     "s0002"},
    // Either field alone marks the answer as the update server's.
    {"OnlyASessionIdentifier",
     [](uint16_t) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 200 OK", {"sessionId: o0001.", "Content-Length: 9"}, kNewData)};
     },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     "",
     true,
     "o0001"},
    {"OnlyAServerCode",
     [](uint16_t) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 200 OK", {"ServerMSG: 1000", "Content-Length: 9"}, kNewData)};
     },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     "",
     true,
     "earlier"},
    {"OnlyALowerCaseServerCode",
     [](uint16_t) {
       return std::vector<ScriptedReply>{
           Answer("HTTP/1.1 200 OK", {"servermsg: 1000", "Content-Length: 9"}, kNewData)};
     },
     Nothing,
     {"POST /upd HTTP/1.0"},
     {},
     "",
     true,
     "earlier"},
};

void ExpectRequests(const std::vector<ReceivedRequest>& requests,
                    const std::vector<std::string>& requestLines) {
  ASSERT_EQ(requests.size(), requestLines.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].head.substr(0, requests[i].head.find("\r\n")), requestLines[i]);
    EXPECT_EQ(MaskMachineFields(requests[i].body), CityUpdateBody());
    EXPECT_NE(requests[i].head.find("\r\nCookie: JSESSIONID=earlier\r\n"), std::string::npos)
        << requests[i].head;
  }
}

class RealServerAnswersTest : public ::testing::TestWithParam<ServerAnswers> {};

TEST_P(RealServerAnswersTest, FollowsAndReadsThemAsHttpDefinesThem) {
  const ServerAnswers& row = GetParam();
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}, {kProductKey, "TOKV", "earlier"}});
  device.WriteProgramFile("updc.dat", kOldData);
  const ScriptedHttpServer second(row.secondAnswers());
  const ScriptedHttpServer first(row.firstAnswers(second.Port()));
  device.PointAtServer(first.Port(), "/upd");

  const ProcessOutcome outcome = device.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0);
  const bool numberLeftOpen = row.message.find("{n}") != std::string::npos;
  EXPECT_EQ(numberLeftOpen ? MaskMessageNumbers(outcome.standardError) : outcome.standardError,
            row.message);
  ExpectRequests(RequestsOf(first), row.firstRequestLines);
  ExpectRequests(RequestsOf(second), row.secondRequestLines);
  EXPECT_EQ(device.ReadProgramFile("updc.dat"),
            row.newData ? DataFileBytes(kNewData) : std::string(kOldData));
  const KeyValues stored = device.Values(kProductKey);
  EXPECT_EQ(stored.Get("TOKV"), row.sessionAfter);
  EXPECT_EQ(stored.Get("updtype"), row.newData ? "2" : "1")
      << "a city update that stored no data is a failed run";
}

INSTANTIATE_TEST_SUITE_P(Answers, RealServerAnswersTest, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<ServerAnswers>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace pelmorand::test
