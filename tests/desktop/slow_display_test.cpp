// A display that is slow to answer but alive: opening it is bounded, yet a server that answers
// seconds late still shows the run's dialog, and the run waits for the user as on any display.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tests/desktop/desktop_launch.h"
#include "tests/desktop/desktop_session.h"
#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

// Well inside the bound on opening a display, with room for a loaded machine.
constexpr auto kLateness = std::chrono::seconds(3);

// What the device's one updater run has written to standard error so far.
std::string StandardErrorSoFar(const TestDevice& device) {
  for (const auto& entry : std::filesystem::directory_iterator(device.Root())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("updater-") && name.ends_with(".err")) {
      return ReadBytes(entry.path());
    }
  }
  return {};
}

using SlowDisplayTest = DesktopTest;

TEST_F(SlowDisplayTest, ADisplayThatAnswersLateStillShowsTheDialog) {
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}});
  std::filesystem::remove(device.ProgramFolder() / "updc.lst");
  ScriptedHttpServer server({DataReply("fresh", "s0042")});
  device.PointAtServer(server.Port(), "/upd");
  LaunchOnDisplay(device, desktop_.DisplayName(), Toolkit::kInstalled);

  desktop_.StopServer();
  const std::unique_ptr<StartedProcess> updater = device.StartUpdater();
  // The box writes its line before it turns to the display.
  const bool lineWritten = Eventually([&] { return !StandardErrorSoFar(device).empty(); });
  std::this_thread::sleep_for(kLateness);
  desktop_.ContinueServer();
  ASSERT_TRUE(lineWritten);

  ASSERT_TRUE(WaitForWindowTitled("Error!")) << "the late display got no dialog";
  EXPECT_FALSE(updater->HasExited()) << "the run went on without waiting for the user";
  PressKey("Return");
  const ProcessOutcome outcome = updater->Wait();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "Error!: Can't read update cities data!\n");
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), std::string("f\0r\0e\0s\0h\0", 10));
}

}  // namespace
}  // namespace pelmorand::test
