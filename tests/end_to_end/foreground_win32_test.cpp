// On Windows the updater that finds another one running brings that one's frame to the
// foreground before it leaves, so that the user sees the update that is already under way. The
// first updater is held in its message box, whose loop lets the frame take the activation. On
// Linux without a display the frames live inside each updater's own window manager, and no
// desktop has a foreground to look at.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/masked_text.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/message_box_watcher/box_reading.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

// The frame's window class, by which a second updater finds the first.
constexpr wchar_t kFrameClass[] = L"{wabzend-3C7A0E52-9B14-4D8F-B6E1-05F2A9C4D713}";
// A box comes up within moments of the answer; the bound only keeps the suite from hanging.
constexpr ULONGLONG kBoxBoundMs = 60000;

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

HWND WaitForMessageBox(StartedProcess& updater) {
  const ULONGLONG deadline = GetTickCount64() + kBoxBoundMs;
  HWND box = nullptr;
  while ((box = watcher::FindMessageBox(updater.Id())) == nullptr && !updater.HasExited() &&
         GetTickCount64() < deadline) {
    Sleep(5);
  }
  return box;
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
  SeedSettings(device, {{kProductKey, "updtype", 2}});
  ScriptedHttpServer server({UpdateReply("HTTP/1.1 200 OK", "1007", "")});
  device.PointAtServer(server.Port(), "/upd");
  const std::unique_ptr<StartedProcess> first = device.StartUpdater(MessageBoxes::kLeftAlone);
  const HWND box = WaitForMessageBox(*first);
  ASSERT_NE(box, nullptr) << "the first updater showed no message box";
  EXPECT_EQ(MaskMessageNumbers(watcher::ReadLine(box, first->Id())),
            "Pelmorand: No updates found in the server.(1007).: {n}\n");
  const HWND frame = FrameOf(*first);
  ASSERT_NE(frame, nullptr) << "the first updater has no frame while its box is up";
  const ForegroundWindow other;
  ASSERT_EQ(GetForegroundWindow(), other.handle());

  const ProcessOutcome second = device.StartUpdater()->Wait(std::chrono::seconds(60));

  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.standardError, "");
  EXPECT_EQ(GetForegroundWindow(), frame);
  watcher::PressOk(box);
  EXPECT_EQ(first->Wait().exitCode, 0);
  EXPECT_EQ(server.Requests().size(), 1u) << "only the first updater reached the server";
  EXPECT_EQ(device.Get(kProductKey, "updtype"), "1");
}

}  // namespace
}  // namespace pelmorand::test
