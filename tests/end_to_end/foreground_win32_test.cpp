// On Windows the updater that finds another inside its exchange brings that one's frame to the
// foreground before it leaves, so that the user sees the update that is already under way. On
// Linux without a display the frames live inside each updater's own window manager, and no
// desktop has a foreground to look at.
#include <gtest/gtest.h>
#include <windows.h>

#include <future>
#include <memory>
#include <vector>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/held_exchange.h"
#include "tests/end_to_end/test_device.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

// The frame's window class, by which a second updater finds the first.
constexpr wchar_t kFrameClass[] = L"{wabzend-3C7A0E52-9B14-4D8F-B6E1-05F2A9C4D713}";

struct FrameSearch {
  DWORD process;
  HWND frame;
};

BOOL CALLBACK FindFrameOf(HWND window, LPARAM into) {
  auto& search = *reinterpret_cast<FrameSearch*>(into);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  if (process == search.process && GetClassNameW(window, name, 64) > 0 &&
      lstrcmpW(name, kFrameClass) == 0) {
    search.frame = window;
    return FALSE;
  }
  return TRUE;
}

HWND FrameOf(const StartedProcess& updater) {
  FrameSearch search{updater.Id(), nullptr};
  EnumWindows(FindFrameOf, reinterpret_cast<LPARAM>(&search));
  return search.frame;
}

// A plain visible window of the test's own, put in the foreground, so that the frame coming
// forward is the second updater's doing.
class ForegroundWindow {
 public:
  ForegroundWindow() {
    window_ = CreateWindowExW(0, L"Static", L"test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                              100, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(window_);
  }
  ~ForegroundWindow() { DestroyWindow(window_); }
  ForegroundWindow(const ForegroundWindow&) = delete;
  ForegroundWindow& operator=(const ForegroundWindow&) = delete;

  HWND handle() const { return window_; }

 private:
  HWND window_ = nullptr;
};

TEST(SingleInstanceForeground, ASecondUpdaterBringsTheFirstOnesFrameToTheForeground) {
  TestDevice device;
  SeedSettings(device);
  std::promise<void> release;
  ScriptedHttpServer server({HeldDataReply(release.get_future().share(), "new")});
  device.PointAtServer(server.Port(), "/upd");
  std::vector<std::unique_ptr<StartedProcess>> first;
  first.push_back(device.StartUpdater());
  WaitForTheFirstRequest(server, first);
  ASSERT_EQ(server.Requests().size(), 1u) << "the first updater never reached the server";
  const HWND frame = FrameOf(*first[0]);
  ASSERT_NE(frame, nullptr) << "the first updater has no frame while it exchanges";
  const ForegroundWindow other;
  ASSERT_EQ(GetForegroundWindow(), other.handle());

  const ProcessOutcome second = device.StartUpdater()->Wait(std::chrono::seconds(60));

  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(GetForegroundWindow(), frame);
  release.set_value();
  EXPECT_EQ(first[0]->Wait().exitCode, 0);
}

}  // namespace
}  // namespace pelmorand::test
