#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/windows.h"

namespace platform {
namespace {

// What the watcher found on the box before pressing OK.
struct SeenBox {
  HWND owner = nullptr;
  std::u16string caption;
  std::vector<std::u16string> texts;
};

std::u16string TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return reinterpret_cast<const char16_t*>(text);
}

BOOL CALLBACK FindBoxOfThisProcess(HWND window, LPARAM found) {
  wchar_t className[16] = {};
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && GetClassNameW(window, className, 16) > 0 &&
      std::wstring(className) == L"#32770" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK NoteText(HWND control, LPARAM seen) {
  reinterpret_cast<SeenBox*>(seen)->texts.push_back(TextOf(control));
  return TRUE;
}

// Waits for the box this process shows, notes what it says and presses its OK button, as a
// user would.
class Watcher {
 public:
  Watcher()
      : thread_([this] {
          for (int attempt = 0; attempt < kAttempts && !stop_; ++attempt) {
            HWND box = nullptr;
            EnumWindows(FindBoxOfThisProcess, reinterpret_cast<LPARAM>(&box));
            if (box != nullptr) {
              seen.owner = GetWindow(box, GW_OWNER);
              seen.caption = TextOf(box);
              EnumChildWindows(box, NoteText, reinterpret_cast<LPARAM>(&seen));
              PostMessageW(box, WM_COMMAND, IDOK, 0);
              return;
            }
            Sleep(kPause);
          }
        }) {}
  ~Watcher() {
    stop_ = true;
    thread_.join();
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  // Written by the watcher before it presses OK, read after the box is gone.
  SeenBox seen;

 private:
  // Twenty seconds in all: far longer than a box takes to appear.
  static constexpr int kAttempts = 400;
  static constexpr DWORD kPause = 50;

  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

MessageResult PlainWindow(WindowHandle, MessageId, WParam, LParam) {
  return {};
}

TEST(MessageBoxes, ShowsTextAndCaptionOverItsOwnerUntilOkIsPressed) {
  WindowClass windowClass;
  windowClass.handler = PlainWindow;
  windowClass.className = u"BoxOwner";
  ASSERT_TRUE(RegisterWindowClass(windowClass));
  const WindowHandle owner =
      CreateWindowOfClass(u"BoxOwner", u"", 0, 0, Rect{}, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);

  int32_t chosen = 0;
  SeenBox seen;
  {
    Watcher watcher;
    chosen = ShowMessageBox(owner, u"Can't read update cities data!", u"Error",
                            message_box::kOk | message_box::kIconStop);
    seen = watcher.seen;
  }
  EXPECT_EQ(chosen, message_box::kIdOk);
  EXPECT_EQ(seen.owner, reinterpret_cast<HWND>(owner));
  EXPECT_EQ(seen.caption, u"Error");
  EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), u"Can't read update cities data!"),
            seen.texts.end());
  DestroyWindowHandle(owner);
}

TEST(MessageBoxes, OwnerNoLongerThereShowsNothing) {
  WindowClass windowClass;
  windowClass.handler = PlainWindow;
  windowClass.className = u"GoneOwner";
  ASSERT_TRUE(RegisterWindowClass(windowClass));
  const WindowHandle owner =
      CreateWindowOfClass(u"GoneOwner", u"", 0, 0, Rect{}, nullptr, nullptr, nullptr);
  DestroyWindowHandle(owner);
  EXPECT_EQ(ShowMessageBox(owner, u"late", u"Error", message_box::kOk), 0);
  EXPECT_EQ(LastError(), error_code::kInvalidWindowHandle);
}

}  // namespace
}  // namespace platform
