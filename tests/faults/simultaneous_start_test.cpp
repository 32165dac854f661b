// Twenty updaters started together on one device: one of them exchanges with the server, and
// every other one leaves at once, while the first is still inside its exchange, without a word
// and with exit code 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/faults/loopback_probe.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

constexpr int kUpdaters = 20;
constexpr char kProbe[] = "POST /probe HTTP/1.0\r\nContent-Length: 0\r\n\r\n";
// Only keeps a program that waits for its turn from hanging the suite.
constexpr std::chrono::seconds kLongestWait{120};

size_t Running(std::vector<std::unique_ptr<StartedProcess>>& processes) {
  size_t running = 0;
  for (const auto& process : processes) {
    running += process->HasExited() ? 0 : 1;
  }
  return running;
}

TEST(SimultaneousStart, OneUpdaterExchangesAndTheOthersLeaveAtOnce) {
  // The held updater waits for its answer for as long as the others may take on a busy machine.
  setenv("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "300000", 1);
  TestDevice device;
  SeedSettings(device);
  const std::string oldData = DataFileBytes("earlier data");
  device.WriteProgramFile("updc.dat", oldData);
  const std::string newText = LabelledText("fresh data", 4096);
  // The answer waits until the test lets it go, so the one updater that got through stays
  // inside its exchange while the others start and end.
  std::promise<void> release;
  ScriptedHttpServer server(
      {ScriptedReply()
           .Hold(release.get_future().share())
           .Send(HttpResponse("HTTP/1.1 200 OK",
                              {"sessionId: s0001.", "ServerMSG: 1000",
                               "Content-Length: " + std::to_string(newText.size())},
                              newText))});
  device.PointAtServer(server.Port(), "/upd");

  std::vector<std::unique_ptr<StartedProcess>> updaters;
  for (int i = 0; i < kUpdaters; ++i) {
    updaters.push_back(device.StartUpdater());
  }
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (((server.Requests().empty() && Running(updaters) > 0) || Running(updaters) > 1) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  ASSERT_EQ(Running(updaters), 1u) << "every updater but the one exchanging should have left";
  EXPECT_EQ(server.Requests().size(), 1u);
  size_t exchanging = 0;
  for (size_t i = 0; i < updaters.size(); ++i) {
    if (!updaters[i]->HasExited()) {
      exchanging = i;
      continue;
    }
    const ProcessOutcome outcome = updaters[i]->Wait();
    EXPECT_EQ(outcome.exitCode, 0) << "updater " << i;
    EXPECT_EQ(outcome.standardError, "") << "updater " << i;
  }
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), oldData) << "the exchange is still held";

  release.set_value();
  const ProcessOutcome first = updaters[exchanging]->Wait(kLongestWait);
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.standardError, "");
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), DataFileBytes(newText));
  EXPECT_EQ(device.Get(kProductKey, "updtype"), "2");

  // A connection that one of the others had made would have been served before the probe.
  ASSERT_TRUE(SendProbe(server.Port(), kProbe));
  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().head.rfind("POST /probe ", 0), 0u);
  EXPECT_EQ(requests.size(), 2u) << "exactly one exchange reached the server";
}

}  // namespace
}  // namespace pelmorand::test
