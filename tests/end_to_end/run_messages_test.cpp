// What the user reads after a run, on standard error without a display: the message of a
// failed exchange and that of a missing city list, each with its caption.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/masked_text.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

// One row of the table: what the device holds before the run, what the server answers, and the
// message and update type expected afterwards.
struct FailedExchange {
  const char* name;
  // Empty leaves updtype out of the settings altogether, which is a different start from a stored
  // 0; the table has a row for each, and both end at 0.
  std::optional<uint32_t> storedBefore;
  ScriptedReply reply;
  // The whole of standard error, the number after the message (the last error of the moment)
  // masked.
  const char* message;
  // A failed city update falls back to 1, whether it started from 2 or from 7; a run that started
  // with 0 or without a value ends at 0.
  uint32_t storedAfter;
};

class FailedExchangeTest : public ::testing::TestWithParam<FailedExchange> {};

TEST_P(FailedExchangeTest, ShowsTheMessageAndStoresNoData) {
  const FailedExchange& failure = GetParam();
  TestDevice device;
  // Differs from the s0002 that most replies carry, so a session wrongly taken from a refused
  // answer would show in the last check.
  std::vector<TestDevice::Setting> settings = {{kProductKey, "TOKV", "earlier"}};
  if (failure.storedBefore) {
    settings.emplace_back(kProductKey, "updtype", *failure.storedBefore);
  }
  SeedSettings(device, settings);
  device.WriteProgramFile("updc.dat", kOldData);
  // The server has to exist before the device is pointed at it, because its port goes into the
  // device's address.
  ScriptedHttpServer server({failure.reply});
  device.PointAtServer(server.Port(), "/upd");

  const ProcessOutcome outcome = device.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0) << "the exit code does not tell the outcome";
  EXPECT_EQ(MaskMessageNumbers(outcome.standardError), failure.message);
  // Shows that the message came from the server's answer rather than from a failed connection, and
  // that the updater did not try again.
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), kOldData);
  const KeyValues stored = device.Values(kProductKey);
  EXPECT_EQ(stored.Get("updtype"), std::to_string(failure.storedAfter));
  EXPECT_EQ(stored.Get("TOKV"), "earlier") << "a refused exchange keeps the session";
}

// The rows with code 1007 belong together: under status 200 it reads "No updates found", under 500
// the same code is reported as "Server Error(1007)". The 401 row sends no code, so its message
// rests on the status alone.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedExchangeTest,
    ::testing::Values(
        FailedExchange{"NoUpdatesOnTheCityPath", 2,
                       UpdateReply("HTTP/1.1 200 OK", "1007", "", "s0002"),
                       "Pelmorand: No updates found in the server.(1007).: {n}\n", 1},
        FailedExchange{"ServerErrorOnTheInitialPath", std::nullopt,
                       UpdateReply("HTTP/1.1 500 Internal Server Error", "1004", "", "s0002"),
                       "Pelmorand: Server Error(1004).\n\nPlease try again later.\n\n"
                       "If the problem persist please contact support.: {n}\n",
                       0},
        FailedExchange{"StatusDecidesBeforeTheCode", 2,
                       UpdateReply("HTTP/1.1 500 Internal Server Error", "1007", "", "s0002"),
                       "Pelmorand: Server Error(1007).\n\nPlease try again later.\n\n"
                       "If the problem persist please contact support.: {n}\n",
                       1},
        FailedExchange{"InvalidRequest", 2, UpdateReply("HTTP/1.1 200 OK", "1001", "", "s0002"),
                       "Pelmorand: Invalid Request(1001).\n\nPlease try again later.\n\n"
                       "If the problem persist please contact support.: {n}\n",
                       1},
        FailedExchange{"UnknownCity", 7, UpdateReply("HTTP/1.1 200 OK", "1006", "", "s0002"),
                       "Pelmorand: Requested City not available(1006).\n\n"
                       "Please contact support.: {n}\n",
                       1},
        FailedExchange{"Refused", 0,
                       ScriptedReply().Send(HttpResponse("HTTP/1.1 401 Unauthorized",
                                                         {"Content-Length: 0"}, "")),
                       "Pelmorand: Access to the secured http site is denied!: {n}\n", 0}),
    [](const ::testing::TestParamInfo<FailedExchange>& testCase) {
      return std::string(testCase.param.name);
    });

TEST(RunMessages, AMissingCityListIsReportedAndTheUpdateGoesOnWithoutCities) {
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}});
  // Has to happen before the run; the rest of the device stays as seeded, so the missing list is
  // what the message is about.
  std::filesystem::remove(device.ProgramFolder() / "updc.lst");
  ScriptedHttpServer server({DataReply("fresh")});
  device.PointAtServer(server.Port(), "/upd");

  const ProcessOutcome outcome = device.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0);
  // Compared without masking, since this message ends in no error number; its caption is "Error!"
  // instead of the program's name.
  EXPECT_EQ(outcome.standardError, "Error!: Can't read update cities data!\n");
  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(MaskMachineFields(requests[0].body), CityUpdateBody(""));
  // The data file holds two bytes per character, so the 5 characters of "fresh" become 10 bytes.
  // The length is given because the literal contains zero bytes and would otherwise end after the
  // "f".
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), std::string("f\0r\0e\0s\0h\0", 10));
  // Still 2 and not 1: despite the message, the run counts as a successful city update.
  EXPECT_EQ(device.Get(kProductKey, "updtype"), "2");
}

TEST(RunMessages, TheSessionOfOneRunIsSentBackByTheNext) {
  TestDevice device;
  SeedSettings(device);
  // One reply for each run, in order. Their data differs, so the file at the end tells which
  // answer was stored last.
  ScriptedHttpServer server({DataReply("initial set", "first7a"), DataReply("cities", "first7a")});
  device.PointAtServer(server.Port(), "/upd");

  ASSERT_EQ(device.RunUpdater().exitCode, 0);
  // Checked between the runs, so that a session that was not stored is told apart from one that
  // was stored but not sent.
  EXPECT_EQ(device.Get(kProductKey, "TOKV"), "first7a");
  const ProcessOutcome second = device.RunUpdater();

  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.standardError, "");
  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].head.find("Cookie:"), std::string::npos) << requests[0].head;
  // The line breaks on both sides pin a whole header line, so a longer session value would not
  // match.
  EXPECT_NE(requests[1].head.find("\r\nCookie: JSESSIONID=first7a\r\n"), std::string::npos)
      << requests[1].head;
  EXPECT_EQ(MaskMachineFields(requests[1].body), CityUpdateBody());
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), std::string("c\0i\0t\0i\0e\0s\0", 12));
}

}  // namespace
}  // namespace pelmorand::test
