// Linux only: MessageBoxW opens no display, and the Win32 suite runs Wine without one (with
// Wine's X11 driver it is Wine's desktop process that waits on a dead display).
// A display whose server accepts the connection and says nothing, or closes it at once, costs
// the run ten seconds at most: the box is its line on standard error, and the run ends with the
// data and registry it has without a display, its single-instance lock released.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "tests/desktop/desktop_launch.h"
#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/support/posix/unanswering_display.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

struct DisplayCase {
  const char* name;
  // Nothing for a run without a display, the outcome the others must match.
  std::optional<DisplayPlace> place;
  DisplayConduct conduct;
};

void PrintTo(const DisplayCase& value, std::ostream* output) {
  *output << value.name;
}

class UnansweringDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(UnansweringDisplayTest, TheRunEndsAsWithoutADisplay) {
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}});
  std::filesystem::remove(device.ProgramFolder() / "updc.lst");
  ScriptedHttpServer server({DataReply("fresh", "s0042")});
  device.PointAtServer(server.Port(), "/upd");
  std::unique_ptr<UnansweringDisplay> display;
  if (GetParam().place) {
    display =
        std::make_unique<UnansweringDisplay>(*GetParam().place, GetParam().conduct, device.Root());
    LaunchWithDisplayVariable(device, display->Variable(), Toolkit::kInstalled);
  }

  // A run held by the display would be killed at the bound and exit with -1.
  const ProcessOutcome outcome = device.StartUpdater()->Wait(std::chrono::seconds(30));

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "Error!: Can't read update cities data!\n");
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), std::string("f\0r\0e\0s\0h\0", 10));
  const KeyValues stored = device.Values(kProductKey);
  EXPECT_EQ(stored.Get("updtype"), "2");
  EXPECT_EQ(stored.Get("TOKV"), "s0042");
  if (display) {
    EXPECT_GT(display->Connections(), 0) << "the run never tried the display";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, UnansweringDisplayTest,
    ::testing::Values(
        DisplayCase{"NoDisplay", std::nullopt, DisplayConduct::kSaysNothing},
        DisplayCase{"SilentXUnixSocket", DisplayPlace::kXUnixSocket, DisplayConduct::kSaysNothing},
        DisplayCase{"SilentXTcpPort", DisplayPlace::kXTcpPort, DisplayConduct::kSaysNothing},
        DisplayCase{"SilentWaylandSocket", DisplayPlace::kWaylandSocket,
                    DisplayConduct::kSaysNothing},
        DisplayCase{"ClosingXTcpPort", DisplayPlace::kXTcpPort, DisplayConduct::kClosesAtOnce}),
    [](const ::testing::TestParamInfo<DisplayCase>& testCase) {
      return std::string(testCase.param.name);
    });

}  // namespace
}  // namespace pelmorand::test
