// A run that shows no box, on a desktop: GTK is never loaded, no window appears and nothing is
// written, so such a run costs what it cost before the desktop's dialogs.
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "tests/desktop/desktop_launch.h"
#include "tests/desktop/desktop_session.h"
#include "tests/end_to_end/test_device.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

std::string MappedFiles(uint32_t process) {
  std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
  return std::string(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>());
}

using QuietRunTest = DesktopTest;

TEST_F(QuietRunTest, AnAnswerWithoutDataLoadsNoToolkit) {
  TestDevice device;
  std::promise<void> release;
  ScriptedHttpServer server(
      {ScriptedReply()
           .Hold(release.get_future().share())
           .Send(HttpResponse("HTTP/1.1 200 OK", {"ServerMSG: 1000", "Content-Length: 0"}, ""))});
  device.PointAtServer(server.Port(), "/upd");
  LaunchOnDisplay(device, desktop_.DisplayName(), Toolkit::kInstalled);

  const std::unique_ptr<StartedProcess> updater = device.StartUpdater();
  ASSERT_TRUE(Eventually([&] { return server.Requests().size() == 1; }));
  // Held in its exchange, after everything a run does before it.
  const std::string mapped = MappedFiles(updater->Id());
  release.set_value();
  const ProcessOutcome outcome = updater->Wait();

  EXPECT_NE(mapped.find("pelmorand-updater"), std::string::npos) << "not the updater's map";
  EXPECT_EQ(mapped.find("libgtk-3"), std::string::npos);
  EXPECT_EQ(mapped.find("libX11"), std::string::npos);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_TRUE(tree_->ShownWindows().empty());
}

}  // namespace
}  // namespace pelmorand::test
