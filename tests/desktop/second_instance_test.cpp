// A second instance started while the first one's box is open raises that box above the other
// windows; without a window manager the server's stacking order shows it.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/desktop/desktop_launch.h"
#include "tests/desktop/desktop_session.h"
#include "tests/end_to_end/test_device.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

ScriptedReply Refusal() {
  return ScriptedReply().Send(HttpResponse("HTTP/1.1 401 Unauthorized", {"Content-Length: 0"}, ""));
}

using SecondInstanceTest = DesktopTest;

// Whether `lower` lies below `upper` in the server's stacking order.
bool Below(const WindowTree& tree, unsigned long lower, unsigned long upper) {
  const std::vector<TopLevelWindow> shown = tree.ShownWindows();
  const auto position = [&](unsigned long id) {
    return std::find_if(shown.begin(), shown.end(),
                        [id](const TopLevelWindow& window) { return window.id == id; });
  };
  return position(lower) < position(upper) && position(upper) != shown.end();
}

TEST_F(SecondInstanceTest, RaisesTheFirstInstancesBox) {
  // Two devices have their own lock: the second one's box is a window of another program,
  // shown later and so above the first one's.
  TestDevice device;
  TestDevice otherDevice;
  ScriptedHttpServer server({Refusal()});
  ScriptedHttpServer otherServer({Refusal()});
  device.PointAtServer(server.Port(), "/upd");
  otherDevice.PointAtServer(otherServer.Port(), "/upd");
  LaunchOnDisplay(device, desktop_.DisplayName(), Toolkit::kInstalled);
  LaunchOnDisplay(otherDevice, desktop_.DisplayName(), Toolkit::kInstalled);

  const std::unique_ptr<StartedProcess> first = device.StartUpdater();
  const std::optional<TopLevelWindow> box = WaitForWindowTitled("Pelmorand");
  ASSERT_TRUE(box);
  const std::unique_ptr<StartedProcess> other = otherDevice.StartUpdater();
  std::vector<TopLevelWindow> boxes;
  ASSERT_TRUE(Eventually([&] {
    boxes = WindowsTitled(*tree_, "Pelmorand");
    return boxes.size() == 2;
  }));
  const unsigned long otherBox = boxes[0].id == box->id ? boxes[1].id : boxes[0].id;
  ASSERT_TRUE(Below(*tree_, box->id, otherBox));

  const ProcessOutcome second = device.StartUpdater()->Wait(std::chrono::seconds(30));

  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.standardError, "");
  EXPECT_TRUE(Eventually([&] { return Below(*tree_, otherBox, box->id); }))
      << "the first instance's box stayed below";
  EXPECT_EQ(server.Requests().size(), 1u) << "the second instance made an exchange";

  // Enter goes to the raised box, now the top one, and ends only its run.
  PressKey("Return");
  EXPECT_EQ(first->Wait(std::chrono::seconds(30)).exitCode, 0);
  EXPECT_EQ(WindowsTitled(*tree_, "Pelmorand").size(), 1u);
  PressKey("Return");
  EXPECT_EQ(other->Wait(std::chrono::seconds(30)).exitCode, 0);
}

}  // namespace
}  // namespace pelmorand::test
