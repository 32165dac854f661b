// A second updater started while the first is inside its exchange leaves at once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

TEST(SingleInstance, ASecondUpdaterExitsAtOnceWhileTheFirstExchanges) {
  TestDevice device;
  SeedSettings(device);
  device.WriteProgramFile("updc.dat", "old data");
  std::unique_ptr<StartedProcess> first;
  {
    // The answer is held back until the server goes away, so the first updater stays inside
    // its exchange for as long as the test needs it there.
    ScriptedHttpServer server({ScriptedReply().Stall(std::chrono::minutes(5))});
    device.PointAtServer(server.Port(), "/upd");
    first = device.StartUpdater();
    while (server.Requests().empty() && !first->HasExited()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(server.Requests().size(), 1u) << "the first updater never reached the server";

    // Were the second updater to exchange too, it would wait on this server and hit the bound.
    const ProcessOutcome second = device.StartUpdater()->Wait(std::chrono::seconds(30));

    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.standardError, "");
    EXPECT_FALSE(first->HasExited()) << "the first updater is still inside its exchange";
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(device.ReadProgramFile("updc.dat"), "old data");
  }
  // Without its server, the first updater's exchange fails, and it still ends normally.
  EXPECT_EQ(first->Wait().exitCode, 0);
}

}  // namespace
}  // namespace pelmorand::test
