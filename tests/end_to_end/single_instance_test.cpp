// Updaters started while another is inside its exchange leave at once, without a word and with
// exit code 0, and only the first one reaches the server.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/held_exchange.h"
#include "tests/end_to_end/last_request.h"
#include "tests/end_to_end/test_device.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/environment.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

// Only keeps a program that waits for its turn from hanging the suite.
constexpr std::chrono::seconds kLongestWait{180};

size_t Running(std::vector<std::unique_ptr<StartedProcess>>& processes) {
  size_t running = 0;
  for (const auto& process : processes) {
    running += process->HasExited() ? 0 : 1;
  }
  return running;
}

class SingleInstance : public ::testing::Test {
 protected:
  // The held updater waits for its answer for as long as the others may take on a busy machine.
  void SetUp() override { SetEnvironmentVariable("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "300000"); }
  void TearDown() override { SetEnvironmentVariable("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", ""); }
};

TEST_F(SingleInstance, ASecondUpdaterExitsAtOnceWhileTheFirstExchanges) {
  TestDevice device;
  SeedSettings(device);
  device.WriteProgramFile("updc.dat", "old data");
  std::promise<void> release;
  ScriptedHttpServer server({HeldDataReply(release.get_future().share(), "new")});
  device.PointAtServer(server.Port(), "/upd");

  std::vector<std::unique_ptr<StartedProcess>> first;
  first.push_back(device.StartUpdater());
  WaitForTheFirstRequest(server, first);
  ASSERT_EQ(server.Requests().size(), 1u) << "the first updater never reached the server";

  // Were the second updater to exchange too, it would wait on the held server until the bound.
  const ProcessOutcome second = device.StartUpdater()->Wait(std::chrono::seconds(60));

  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.standardError, "");
  EXPECT_FALSE(first[0]->HasExited()) << "the first updater is still inside its exchange";
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), "old data");

  release.set_value();
  const ProcessOutcome firstOutcome = first[0]->Wait();
  EXPECT_EQ(firstOutcome.exitCode, 0);
  EXPECT_EQ(firstOutcome.standardError, "");
  ASSERT_TRUE(SendLastRequest(server.Port(), kLastRequest));
  EXPECT_EQ(server.Requests().size(), 2u) << "only the first updater reached the server";
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), DataFileBytes("new"));
}

// The lock keeps a second run off the device's hive and program folder, whatever session either
// run was started from: a desktop's (its runtime folder) or a cron job's or a service's (none,
// and maybe no home either).
TEST_F(SingleInstance, RunsFromOtherSessionsOfTheSameDeviceLeaveAtOnceToo) {
  TestDevice device;
  SeedSettings(device);
  device.WriteProgramFile("updc.dat", "old data");
  std::promise<void> release;
  ScriptedHttpServer server({HeldDataReply(release.get_future().share(), "new")});
  device.PointAtServer(server.Port(), "/upd");
  const ScratchFolder otherRuntime;

  std::vector<std::unique_ptr<StartedProcess>> first;
  first.push_back(device.StartUpdater());
  WaitForTheFirstRequest(server, first);
  ASSERT_EQ(server.Requests().size(), 1u) << "the first updater never reached the server";

  struct Session {
    const char* name;
    std::vector<std::string> removed;
    std::vector<std::string> added;
  };
  const Session sessions[] = {
      {"another runtime folder",
       {"XDG_RUNTIME_DIR"},
       {"XDG_RUNTIME_DIR=" + otherRuntime.path().string()}},
      {"no runtime folder and no home", {"XDG_RUNTIME_DIR", "HOME"}, {}},
  };
  for (const Session& session : sessions) {
    const ProcessOutcome other =
        device.StartUpdaterWith(session.removed, session.added)->Wait(std::chrono::seconds(60));
    EXPECT_EQ(other.exitCode, 0) << session.name;
    EXPECT_EQ(other.standardError, "") << session.name;
  }
  EXPECT_FALSE(first[0]->HasExited()) << "the first updater is still inside its exchange";

  release.set_value();
  EXPECT_EQ(first[0]->Wait().exitCode, 0);
  ASSERT_TRUE(SendLastRequest(server.Port(), kLastRequest));
  EXPECT_EQ(server.Requests().size(), 2u) << "only the first updater reached the server";
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), DataFileBytes("new"));
}

TEST_F(SingleInstance, OfTwentyStartedTogetherOneExchangesAndTheOthersLeaveAtOnce) {
  constexpr int kUpdaters = 20;
  TestDevice device;
  SeedSettings(device);
  const std::string oldData = DataFileBytes("earlier data");
  device.WriteProgramFile("updc.dat", oldData);
  const std::string newText = LabelledText("fresh data", 4096);
  std::promise<void> release;
  ScriptedHttpServer server({HeldDataReply(release.get_future().share(), newText)});
  device.PointAtServer(server.Port(), "/upd");

  std::vector<std::unique_ptr<StartedProcess>> updaters;
  for (int i = 0; i < kUpdaters; ++i) {
    updaters.push_back(device.StartUpdater());
  }
  WaitForTheFirstRequest(server, updaters);
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (Running(updaters) > 1 && std::chrono::steady_clock::now() < deadline) {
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

  // A connection that one of the others had made would have been served before this one.
  ASSERT_TRUE(SendLastRequest(server.Port(), kLastRequest));
  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().head.rfind("POST /last ", 0), 0u);
  EXPECT_EQ(requests.size(), 2u) << "exactly one exchange reached the server";
}

}  // namespace
}  // namespace pelmorand::test
