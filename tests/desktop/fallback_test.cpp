// Where no dialog can be shown, a box is the line on standard error and the run does not wait:
// no display named, a display that cannot be opened, or no GTK library to load.
#include <ostream>
#include <string>

#include "tests/desktop/desktop_launch.h"
#include "tests/desktop/desktop_session.h"
#include "tests/end_to_end/test_device.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

enum class Desktop { kNoDisplay, kUnopenableDisplay, kNoToolkit };

struct Fallback {
  const char* name;
  Desktop desktop;
};

void PrintTo(const Fallback& value, std::ostream* output) {
  *output << value.name;
}

class FallbackTest : public DesktopTest, public ::testing::WithParamInterface<Fallback> {};

TEST_P(FallbackTest, TheBoxIsTheLineOnStandardErrorAndTheRunGoesOn) {
  TestDevice device;
  ScriptedHttpServer server(
      {ScriptedReply().Send(HttpResponse("HTTP/1.1 401 Unauthorized", {"Content-Length: 0"}, ""))});
  device.PointAtServer(server.Port(), "/upd");
  switch (GetParam().desktop) {
    case Desktop::kNoDisplay:
      break;
    case Desktop::kUnopenableDisplay:
      // The server is there, but it has no such screen.
      LaunchOnDisplay(device, desktop_.DisplayName() + ".7", Toolkit::kInstalled);
      break;
    case Desktop::kNoToolkit:
      if (!CanHideLibraries(scratch_.path())) {
        GTEST_SKIP() << "this machine allows no mount namespace to hide GTK's library in";
      }
      LaunchOnDisplay(device, desktop_.DisplayName(), Toolkit::kMissing);
      break;
  }

  // A dialog would wait for a key that never comes, and the bound would end the run.
  const ProcessOutcome outcome = device.StartUpdater()->Wait(std::chrono::seconds(30));

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(MaskMessageNumbers(outcome.standardError),
            "Pelmorand: Access to the secured http site is denied!: {n}\n");
  EXPECT_TRUE(WindowsTitled(*tree_, "Pelmorand").empty());
  EXPECT_EQ(server.Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FallbackTest,
                         ::testing::Values(Fallback{"NoDisplay", Desktop::kNoDisplay},
                                           Fallback{"UnopenableDisplay",
                                                    Desktop::kUnopenableDisplay},
                                           Fallback{"NoToolkit", Desktop::kNoToolkit}),
                         [](const ::testing::TestParamInfo<Fallback>& testCase) {
                           return std::string(testCase.param.name);
                         });

}  // namespace
}  // namespace pelmorand::test
