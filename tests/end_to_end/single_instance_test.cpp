// A second updater started while the first is inside its exchange leaves at once.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

TEST(SingleInstance, ASecondUpdaterExitsAtOnceWhileTheFirstExchanges) {
  TestDevice device;
  SeedSettings(device);
  device.WriteProgramFile("updc.dat", "old data");
  std::promise<void> release;
  ScriptedReply heldAnswer = ScriptedReply().Hold(release.get_future().share());
  const ScriptedReply answer = DataReply("new");
  for (const ScriptedReply::Step& step : answer.Steps()) {
    heldAnswer.Send(step.bytes);
  }
  ScriptedHttpServer server({heldAnswer});
  device.PointAtServer(server.Port(), "/upd");

  std::unique_ptr<StartedProcess> first = device.StartUpdater();
  while (server.Requests().empty() && !first->HasExited()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(server.Requests().size(), 1u) << "the first updater never reached the server";

  // Were the second updater to exchange too, it would wait on the held server until the bound.
  const ProcessOutcome second = device.StartUpdater()->Wait(std::chrono::seconds(30));

  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.standardError, "");
  EXPECT_FALSE(first->HasExited()) << "the first updater is still inside its exchange";
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), "old data");

  release.set_value();
  const ProcessOutcome firstOutcome = first->Wait();
  EXPECT_EQ(firstOutcome.exitCode, 0);
  EXPECT_EQ(firstOutcome.standardError, "");
  EXPECT_EQ(server.Requests().size(), 1u) << "only the first updater reached the server";
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), std::string("n\0e\0w\0", 6));
}

}  // namespace
}  // namespace pelmorand::test
