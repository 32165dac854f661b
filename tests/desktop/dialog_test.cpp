// A failed run on a desktop: each message box is a modal GTK dialog with the box's caption,
// text and icon, centred and kept above, that waits for the user; dismissed with the keyboard,
// the run goes on and ends as the failure leaves it, with the box's line on standard error.
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/desktop/accessible_alerts.h"
#include "tests/desktop/desktop_launch.h"
#include "tests/desktop/desktop_session.h"
#include "tests/end_to_end/test_device.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

struct ExpectedBox {
  std::string caption;
  std::string text;  // the number after the last colon masked
  std::string kind;  // how accessibility names the dialog, from its icon
  std::string key;   // the key that dismisses it; none: closed as by a window manager
};

struct FailedRun {
  const char* name;
  uint32_t updateTypeBefore;
  uint32_t updateTypeAfter;
  bool cityListPresent;
  std::string statusLine;
  std::vector<ExpectedBox> boxes;
};

void PrintTo(const FailedRun& value, std::ostream* output) {
  *output << value.name;
}

class DialogTest : public DesktopTest, public ::testing::WithParamInterface<FailedRun> {
 protected:
  // Checks the box that is up, as the window system and accessibility show it, then dismisses
  // it.
  void ReadAndDismiss(const ExpectedBox& box) {
    const std::optional<TopLevelWindow> window = WaitForWindowTitled(box.caption);
    ASSERT_TRUE(window) << "no dialog titled " << box.caption;
    EXPECT_NEAR(window->x, (tree_->ScreenWidth() - window->width) / 2, 1);
    EXPECT_NEAR(window->y, (tree_->ScreenHeight() - window->height) / 2, 1);
    EXPECT_TRUE(window->keptAbove);

    std::vector<AccessibleAlert> alerts;
    ASSERT_TRUE(Eventually([&] {
      alerts = AlertsOf(window->process, scratch_.path());
      return !alerts.empty();
    })) << "the dialog never reached the accessibility bus";
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].name, box.kind);
    ASSERT_EQ(alerts[0].labels.size(), 1u);
    EXPECT_EQ(MaskMessageNumbers(alerts[0].labels[0]), box.text);
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});

    if (box.key.empty()) {
      tree_->AskToClose(window->id);
    } else {
      PressKey(box.key);
    }
    EXPECT_TRUE(Eventually([&] { return WindowsTitled(*tree_, box.caption).empty(); }))
        << "the dialog stayed after " << (box.key.empty() ? "closing" : box.key);
  }
};

TEST_P(DialogTest, ShowsEachBoxUntilTheKeyDismissesIt) {
  const FailedRun& run = GetParam();
  TestDevice device;
  device.Set({{kProductKey, "updcity", "1-1"},
              {kProductKey, "updtype", run.updateTypeBefore},
              {kProductKey, "TOKV", "earlier"}});
  if (run.cityListPresent) {
    device.WriteProgramFile("updc.lst", "Velmora#");
  }
  device.WriteProgramFile("updc.dat", kOldData);
  ScriptedHttpServer server(
      {ScriptedReply().Send(HttpResponse(run.statusLine, {"Content-Length: 0"}, ""))});
  device.PointAtServer(server.Port(), "/upd");
  LaunchOnDisplay(device, desktop_.DisplayName(), Toolkit::kInstalled);

  const std::unique_ptr<StartedProcess> updater = device.StartUpdater();
  std::string lines;
  for (const ExpectedBox& box : run.boxes) {
    ReadAndDismiss(box);
    lines += box.caption + ": " + box.text + "\n";
  }
  const ProcessOutcome outcome = updater->Wait();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(MaskMessageNumbers(outcome.standardError), lines);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), kOldData);
  const KeyValues stored = device.Values(kProductKey);
  EXPECT_EQ(stored.Get("updtype"), std::to_string(run.updateTypeAfter));
  EXPECT_EQ(stored.Get("TOKV"), "earlier");
}

const ExpectedBox kRefused{"Pelmorand", "Access to the secured http site is denied!: {n}",
                           "Warning", "Return"};

INSTANTIATE_TEST_SUITE_P(
    Failures, DialogTest,
    ::testing::Values(
        FailedRun{"RefusedDismissedWithEnter", 0, 0, true, "HTTP/1.1 401 Unauthorized", {kRefused}},
        FailedRun{"ServerErrorOnSeveralLinesDismissedWithEscape",
                  0,
                  0,
                  true,
                  "HTTP/1.1 500 Internal Server Error",
                  {{"Pelmorand",
                    "Server Error().\n\nPlease try again later.\n\n"
                    "If the problem persist please contact support.: {n}",
                    "Warning", "Escape"}}},
        FailedRun{"MissingCityListClosedThenRefused",
                  2,
                  1,
                  false,
                  "HTTP/1.1 401 Unauthorized",
                  {{"Error!", "Can't read update cities data!", "Error", ""}, kRefused}}),
    [](const ::testing::TestParamInfo<FailedRun>& testCase) {
      return std::string(testCase.param.name);
    });

}  // namespace
}  // namespace pelmorand::test
