// The request head as it reaches the server, line for line. The HTTP layer of each platform
// writes the program's lines its own way: libcurl in the order given to it; WinINet in an order
// of its own, with a Cache-Control line added for a request that must not come from a cache.
#include <gtest/gtest.h>

#include <string>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

struct Head {
  const char* name;
  const char* storedSession;  // empty for none
  // The head with "{host}" for "127.0.0.1:PORT" and "{length}" for the body's length.
  const char* posixHead;
  const char* win32Head;
};

std::string Filled(std::string head, const std::string& host, size_t length) {
  for (const auto& [marker, value] : {std::pair<std::string, std::string>{"{host}", host},
                                      {"{length}", std::to_string(length)}}) {
    head.replace(head.find(marker), marker.size(), value);
  }
  return head;
}

class RequestHeadTest : public ::testing::TestWithParam<Head> {};

TEST_P(RequestHeadTest, CarriesTheProgramsLinesAndNoOthers) {
  const Head& row = GetParam();
  TestDevice device;
  std::vector<TestDevice::Setting> session;
  if (*row.storedSession != '\0') {
    session.emplace_back(kProductKey, "TOKV", row.storedSession);
  }
  SeedSettings(device, session);
  ScriptedHttpServer server({DataReply("data")});
  device.PointAtServer(server.Port(), "/upd");

  ASSERT_EQ(device.RunUpdater().exitCode, 0);

  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const char* expected = ThisPlatform() == Platform::kWin32 ? row.win32Head : row.posixHead;
  EXPECT_EQ(requests[0].head, Filled(expected, "127.0.0.1:" + std::to_string(server.Port()),
                                     requests[0].body.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Heads, RequestHeadTest,
    ::testing::Values(
        Head{
            "WithoutSession", "",
            "POST /upd HTTP/1.0\r\nHost: {host}\r\nUser-Agent: Pelmorand\r\nAccept: */*\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n"
            "Accept-Encoding: gzip, deflate\r\nContent-Length: {length}\r\n\r\n",
            "POST /upd HTTP/1.0\r\nAccept: */*\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n"
            "Accept-Encoding: gzip, deflate\r\nHost: {host}\r\n"
            "Content-Length: {length}\r\nUser-Agent: Pelmorand\r\nCache-Control: no-cache\r\n\r\n"},
        Head{"WithSession", "s0001",
             "POST /upd HTTP/1.0\r\nHost: {host}\r\nUser-Agent: Pelmorand\r\nAccept: */*\r\n"
             "Content-Type: application/x-www-form-urlencoded\r\nCookie: JSESSIONID=s0001\r\n"
             "Accept-Encoding: gzip, deflate\r\nContent-Length: {length}\r\n\r\n",
             "POST /upd HTTP/1.0\r\nAccept: */*\r\n"
             "Content-Type: application/x-www-form-urlencoded\r\nCookie: JSESSIONID=s0001\r\n"
             "Accept-Encoding: gzip, deflate\r\nHost: {host}\r\nContent-Length: "
             "{length}\r\nUser-Agent: Pelmorand\r\n"
             "Cache-Control: no-cache\r\n\r\n"}),
    [](const ::testing::TestParamInfo<Head>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pelmorand::test
