// Windows' boxes are the system's dialog windows: the user finds this process's box among the
// top-level windows, reads its texts and posts OK to it.
#include "platform/tests/message_box_user.h"

#include <windows.h>

#include <atomic>
#include <thread>

namespace platform::tests {
namespace {

// Twenty seconds in all: far longer than a box takes to appear.
constexpr int kAttempts = 400;
constexpr DWORD kPause = 50;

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

}  // namespace

struct MessageBoxUser::Watch {
  std::atomic<bool> stop = false;
  // Written by the watcher before it presses OK, read once it has ended.
  std::vector<SeenBox> seen;
  std::thread thread;
};

MessageBoxUser::MessageBoxUser() : watch_(std::make_unique<Watch>()) {
  Watch* watch = watch_.get();
  watch_->thread = std::thread([watch] {
    for (int attempt = 0; attempt < kAttempts && !watch->stop; ++attempt) {
      HWND box = nullptr;
      EnumWindows(FindBoxOfThisProcess, reinterpret_cast<LPARAM>(&box));
      if (box != nullptr) {
        SeenBox seen;
        seen.owner = reinterpret_cast<WindowHandle>(GetWindow(box, GW_OWNER));
        seen.caption = TextOf(box);
        EnumChildWindows(box, NoteText, reinterpret_cast<LPARAM>(&seen));
        watch->seen.push_back(std::move(seen));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(kPause);
    }
  });
}

MessageBoxUser::~MessageBoxUser() {
  Leave();
}

std::vector<SeenBox> MessageBoxUser::Leave() {
  watch_->stop = true;
  if (watch_->thread.joinable()) {
    watch_->thread.join();
  }
  return watch_->seen;
}

}  // namespace platform::tests
