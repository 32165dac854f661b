// The way to the server: the address file as the updater finds it (whole, missing, a host or
// path too long for its field) and the one redirect the exchange follows. A second loopback
// server stands for the host a redirect names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/last_request.h"
#include "tests/end_to_end/masked_text.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

constexpr char kRedirectedData[] = "redirected data";
constexpr char kNoNewLocation[] = "Pelmorand: Redirection with no new location: {n}\n";

std::string Address(uint16_t port, const std::string& path = "/upd") {
  return "127.0.0.1:" + std::to_string(port) + "*" + path + "*";
}

// "a.localhost:PORT" made 127 characters long by its name, then one digit more: cut to fit, it
// would name the first server.
std::string HostOneCharacterTooLong(uint16_t port) {
  const std::string suffix = ".localhost:" + std::to_string(port);
  std::string name;
  while (name.size() < 127 - suffix.size()) {
    name += name.size() % 10 == 9 ? '.' : 'a';
  }
  name.back() = 'a';
  return name + suffix + "0*/upd*";
}

ScriptedReply RedirectTo(uint16_t port) {
  return ScriptedReply().Send(
      HttpResponse("HTTP/1.1 302 Found",
                   {"Location: 127.0.0.1:" + std::to_string(port), "Content-Length: 0"}, ""));
}

// A second redirect is not followed, wherever it points.
ScriptedReply RedirectOnwards() {
  return RedirectTo(1);
}

struct Route {
  const char* name;
  // The address file given the first server's port; nothing for a device without one.
  std::optional<std::string> (*addressFile)(uint16_t first);
  // The first server's answer given the second's port, and the second's answer.
  ScriptedReply (*firstAnswer)(uint16_t second);
  ScriptedReply (*secondAnswer)();
  size_t firstRequests;
  size_t secondRequests;
  // The whole of standard error; "{n}" where the number is the last error of the moment.
  const char* message;
  bool newData;
  uint32_t storedAfter;
};

std::optional<std::string> WholeAddress(uint16_t first) {
  return Address(first);
}

ScriptedReply NoAnswer(uint16_t) {
  return ScriptedReply();
}

ScriptedReply NotAsked() {
  return ScriptedReply();
}

const Route kRoutes[] = {
    {"RedirectFollowed", WholeAddress, RedirectTo, [] { return DataReply(kRedirectedData); }, 1, 1,
     "", true, 2},
    {"RedirectWithLowerCaseLocation", WholeAddress,
     [](uint16_t second) {
       return ScriptedReply().Send(HttpResponse(
           "HTTP/1.1 302 Found",
           {"location: 127.0.0.1:" + std::to_string(second), "Content-Length: 0"}, ""));
     },
     [] { return DataReply(kRedirectedData); }, 1, 1, "", true, 2},
    {"RedirectWithoutLocation", WholeAddress,
     [](uint16_t second) {
       return ScriptedReply().Send(HttpResponse(
           "HTTP/1.1 302 Found",
           {"X-Note: Location: 127.0.0.1:" + std::to_string(second), "Content-Length: 0"}, ""));
     },
     NotAsked, 1, 0, kNoNewLocation, false, 1},
    {"RedirectedAgain", WholeAddress, RedirectTo, RedirectOnwards, 1, 1, kNoNewLocation, false, 1},
    {"RedirectedServerFails", WholeAddress, RedirectTo,
     [] { return UpdateReply("HTTP/1.1 500 Internal Server Error", "1004", ""); }, 1, 1,
     kNoNewLocation, false, 1},
    {"NoAddressFile", [](uint16_t) -> std::optional<std::string> { return std::nullopt; }, NoAnswer,
     NotAsked, 0, 0, "Pelmorand: Error with Server URL: 12005\n", false, 1},
    {"HostTooLong",
     [](uint16_t first) -> std::optional<std::string> { return HostOneCharacterTooLong(first); },
     NoAnswer, NotAsked, 0, 0, "Pelmorand: Error with Server URL: 12005\n", false, 1},
    {"PathTooLong",
     [](uint16_t first) -> std::optional<std::string> {
       return Address(first, "/updates/upd.php");
     },
     NoAnswer, NotAsked, 0, 0, "Pelmorand: Error opening Request: 12005\n", false, 1},
};

// Masked only where the row leaves the number open.
std::string AsTheRowStatesIt(const std::string& standardError, const std::string& message) {
  return message.find("{n}") == std::string::npos ? standardError
                                                  : MaskMessageNumbers(standardError);
}

class ServerRouteTest : public ::testing::TestWithParam<Route> {};

TEST_P(ServerRouteTest, ReachesTheServersItNamesAndNoOthers) {
  const Route& route = GetParam();
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}, {kProductKey, "TOKV", "earlier"}});
  device.WriteProgramFile("updc.dat", kOldData);
  const ScriptedHttpServer second({route.secondAnswer()});
  const ScriptedHttpServer first({route.firstAnswer(second.Port())});
  const std::optional<std::string> addressFile = route.addressFile(first.Port());
  if (addressFile) {
    device.WriteProgramFile("adrs.cfg", *addressFile);
  }

  const ProcessOutcome outcome = device.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(AsTheRowStatesIt(outcome.standardError, route.message), route.message);
  const std::vector<ReceivedRequest> firstRequests = RequestsOf(first);
  const std::vector<ReceivedRequest> secondRequests = RequestsOf(second);
  ASSERT_EQ(firstRequests.size(), route.firstRequests);
  ASSERT_EQ(secondRequests.size(), route.secondRequests);
  for (const std::vector<ReceivedRequest>* requests : {&firstRequests, &secondRequests}) {
    if (!requests->empty()) {
      EXPECT_EQ(requests->front().head.rfind("POST /upd HTTP/1.0\r\n", 0), 0u)
          << requests->front().head;
      EXPECT_EQ(MaskMachineFields(requests->front().body), CityUpdateBody());
    }
  }
  EXPECT_EQ(device.ReadProgramFile("updc.dat"),
            route.newData ? DataFileBytes(kRedirectedData) : std::string(kOldData));
  const KeyValues stored = device.Values(kProductKey);
  EXPECT_EQ(stored.Get("updtype"), std::to_string(route.storedAfter));
  if (route.firstRequests == 0 && route.secondRequests == 0) {
    EXPECT_EQ(stored.Get("TOKV"), "earlier") << "a run that reached no server";
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, ServerRouteTest, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& route) {
                           return std::string(route.param.name);
                         });

}  // namespace
}  // namespace pelmorand::test
