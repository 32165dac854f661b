// The exchange broken under the updater: each run ends with the message that names the failure,
// or cleanly, and stores only a whole answer. Where the platforms' HTTP layers read a broken
// peer differently, the row gives each one's answer.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/closed_port.h"
#include "tests/support/environment.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

using std::chrono::milliseconds;

constexpr char kCityLines[] = "Port Serrin;44.9;13.1;lighthouse\n";
// Lets the client take in what was sent before the connection is broken under it.
constexpr milliseconds kPause{300};
// Far beyond the receive time-out the fixture sets; the server ends it when the test is over.
constexpr milliseconds kEndlessStall = std::chrono::minutes(1);
// A byte at a time, each well within the receive time-out, far too few for the progress floor
// the fixture sets, and on for far longer than its window.
constexpr milliseconds kDripGap{200};
const std::string kEndlessDrip(300, 'd');

struct Outcome {
  const char* message;  // the whole of standard error
  const char* newData;  // the text the data file then holds; null when the old one stays
  uint32_t storedAfter;
};

struct Breakage {
  const char* name;
  std::optional<ScriptedReply> reply;  // nothing: a port that refuses the connection
  Outcome posix;
  Outcome win32;
};

std::string DataHead(const std::vector<std::string>& extraLines) {
  std::vector<std::string> lines = {"sessionId: s0002.", "ServerMSG: 1000"};
  lines.insert(lines.end(), extraLines.begin(), extraLines.end());
  return HttpResponse("HTTP/1.1 200 OK", lines, "");
}

const Outcome kRefused{"Pelmorand: Error sending Request to Server: 12029\n", nullptr, 1};
const Outcome kCutShort{"Pelmorand: InternetReadFile Error: 12030\n", nullptr, 1};
const Outcome kResetInTheBody{"Pelmorand: InternetReadFile Error: 12031\n", nullptr, 1};
const Outcome kHeadersTrickled{"Pelmorand: Error sending Request to Server: 12002\n", nullptr, 1};
const Outcome kBodyTrickled{"Pelmorand: InternetReadFile Error: 12002\n", nullptr, 1};
// The first ten characters of the new data, as many as the answer declares.
const Outcome kDeclaredLength{"", "Port Serri", 2};

const Breakage kBreakages[] = {
    {"Refused", std::nullopt, kRefused, kRefused},
    // WinINet hears nothing before its receive time-out as a closed connection.
    {"StallBeforeTheStatusLine",
     ScriptedReply().Stall(kEndlessStall),
     {"Pelmorand: Error sending Request to Server: 12002\n", nullptr, 1},
     {"Pelmorand: Error sending Request to Server: 12030\n", nullptr, 1}},
    {"ClosedShortOfTheLength",
     ScriptedReply().Send(DataHead({"Content-Length: 200"}) + "only part of it"), kCutShort,
     kCutShort},
    {"ResetAfterAnUnlengthedBody",
     ScriptedReply().Send(DataHead({}) + kCityLines).Stall(kPause).Reset(), kResetInTheBody,
     kResetInTheBody},
    {"HeadersTrickle",
     ScriptedReply()
         .Send("HTTP/1.1 200 OK\r\nsessionId: s0002.\r\n")
         .Trickle(kEndlessDrip, kDripGap),
     kHeadersTrickled, kHeadersTrickled},
    {"BodyTrickles",
     ScriptedReply().Send(DataHead({"Content-Length: 1000"})).Trickle(kEndlessDrip, kDripGap),
     kBodyTrickled, kBodyTrickled},
    {"LongerThanItsLength",
     ScriptedReply().Send(DataHead({"Content-Length: 10"}) + kCityLines + std::string(1000, 'x')),
     kDeclaredLength, kDeclaredLength},
};

class TransportFailureTest : public ::testing::TestWithParam<Breakage> {
 protected:
  void SetUp() override {
    SetEnvironmentVariable("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "1000");
    SetEnvironmentVariable("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "2000");
    SetEnvironmentVariable("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", "1024");
    SetEnvironmentVariable("PELMORAND_HTTP_PROGRESS_WINDOW_MS", "2000");
  }
  void TearDown() override {
    SetEnvironmentVariable("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "");
    SetEnvironmentVariable("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "");
    SetEnvironmentVariable("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", "");
    SetEnvironmentVariable("PELMORAND_HTTP_PROGRESS_WINDOW_MS", "");
  }
};

TEST_P(TransportFailureTest, EndsWithItsMessageAndStoresOnlyAWholeAnswer) {
  const Breakage& breakage = GetParam();
  const Outcome& expected = ThisPlatform() == Platform::kWin32 ? breakage.win32 : breakage.posix;
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}});
  device.WriteProgramFile("updc.dat", kOldData);
  std::optional<ScriptedHttpServer> server;
  std::optional<ClosedPort> refusing;
  std::u16string host;
  if (breakage.reply) {
    host = server.emplace(std::vector<ScriptedReply>{*breakage.reply}).HostText();
  } else {
    host = refusing.emplace().HostText();
  }
  device.WriteProgramFile("adrs.cfg", std::string(host.begin(), host.end()) + "*/upd*");

  const ProcessOutcome outcome = device.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, expected.message);
  EXPECT_EQ(device.ReadProgramFile("updc.dat"),
            expected.newData ? DataFileBytes(expected.newData) : std::string(kOldData));
  EXPECT_EQ(device.Get(kProductKey, "updtype"), std::to_string(expected.storedAfter));
}

INSTANTIATE_TEST_SUITE_P(Breakages, TransportFailureTest, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& breakage) {
                           return std::string(breakage.param.name);
                         });

}  // namespace
}  // namespace pelmorand::test
