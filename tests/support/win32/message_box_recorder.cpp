#include "tests/support/message_box_recorder.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace pelmorand::test {
namespace {

// Often enough that a test showing many boxes is not slowed much, rarely enough to cost nothing.
constexpr DWORD kPauseMs = 10;
// How long a box may take to go once OK was pressed, far more than it takes.
constexpr int kGoneChecks = 2000;

std::u16string TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  return std::u16string(reinterpret_cast<const char16_t*>(text.data()),
                        static_cast<size_t>(copied < 0 ? 0 : copied));
}

bool HasClass(HWND window, const wchar_t* wanted) {
  wchar_t name[32] = {};
  return GetClassNameW(window, name, 32) > 0 && lstrcmpiW(name, wanted) == 0;
}

BOOL CALLBACK FindBoxOfThisProcess(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && HasClass(window, L"#32770") && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// The icon flag whose system icon the box shows; 0 for none or another.
uint32_t IconFlag(HICON shown) {
  struct Icon {
    LPCSTR id;
    uint32_t flag;
  };
  static const Icon kIcons[] = {{IDI_HAND, MB_ICONHAND},
                                {IDI_QUESTION, MB_ICONQUESTION},
                                {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                                {IDI_ASTERISK, MB_ICONASTERISK}};
  for (const Icon& icon : kIcons) {
    if (shown != nullptr && shown == LoadIconA(nullptr, icon.id)) {
      return icon.flag;
    }
  }
  return 0;
}

BOOL CALLBACK ReadControl(HWND control, LPARAM into) {
  auto& box = *reinterpret_cast<ShownMessageBox*>(into);
  if (HasClass(control, L"Static")) {
    if ((GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      box.flags |= IconFlag(reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0)));
    } else if (box.text.empty()) {
      box.text = TextOf(control);
    }
  } else if (HasClass(control, L"Button") && GetDlgCtrlID(control) == IDCANCEL) {
    box.flags |= MB_OKCANCEL;
  }
  return TRUE;
}

ShownMessageBox Read(HWND box) {
  ShownMessageBox shown;
  shown.owner = reinterpret_cast<platform::WindowHandle>(GetWindow(box, GW_OWNER));
  shown.caption = TextOf(box);
  EnumChildWindows(box, ReadControl, reinterpret_cast<LPARAM>(&shown));
  return shown;
}

}  // namespace

// MessageBoxW blocks its caller until the box is dismissed, so a thread of the recorder's own
// finds each box of this process, reads it and presses OK, as a user would.
struct MessageBoxRecorder::Watch {
  std::mutex mutex;
  std::vector<ShownMessageBox> shown;
  std::atomic<bool> stop = false;
  std::thread thread;

  void Run() {
    while (!stop) {
      HWND box = nullptr;
      EnumWindows(FindBoxOfThisProcess, reinterpret_cast<LPARAM>(&box));
      if (box == nullptr) {
        Sleep(kPauseMs);
        continue;
      }
      ShownMessageBox read = Read(box);
      {
        std::lock_guard lock(mutex);
        shown.push_back(std::move(read));
      }
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      // The same box must not be read twice while it closes.
      for (int check = 0; check < kGoneChecks && IsWindow(box) && IsWindowVisible(box); ++check) {
        Sleep(1);
      }
    }
  }
};

MessageBoxRecorder::MessageBoxRecorder() : watch_(std::make_unique<Watch>()) {
  watch_->thread = std::thread([watch = watch_.get()] { watch->Run(); });
}

MessageBoxRecorder::~MessageBoxRecorder() {
  watch_->stop = true;
  watch_->thread.join();
}

std::vector<ShownMessageBox> MessageBoxRecorder::shown() const {
  std::lock_guard lock(watch_->mutex);
  return watch_->shown;
}

}  // namespace pelmorand::test
