#include <optional>

#include "platform/error.h"
#include "platform/posix/other_instance.h"
#include "platform/posix/window_manager.h"
#include "platform/windows.h"

namespace platform {
namespace {

thread_local WindowHandle activeWindow = nullptr;

}  // namespace

namespace posix {

void MakeActive(WindowHandle window) {
  activeWindow = window;
}

}  // namespace posix

WindowHandle ActiveWindow() {
  return posix::LookUpWindow(activeWindow) != nullptr ? activeWindow : nullptr;
}

WindowHandle FindTopLevelWindow(const char16_t* className) {
  if (className == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return nullptr;
  }
  for (const std::shared_ptr<posix::WindowRecord>& record : posix::AllWindows()) {
    if ((record->style & posix::kChildStyle) == 0 &&
        posix::SameClassName(record->className, className)) {
      return record->handle;
    }
  }
  if (const std::optional<pid_t> process = posix::FindOtherInstance(className)) {
    return posix::HandleForOtherProcess(*process);
  }
  SetLastError(posix::FindWindowClass(className) ? error_code::kInvalidWindowHandle
                                                 : error_code::kCannotFindWindowClass);
  return nullptr;
}

bool BringToForeground(WindowHandle window) {
  if (posix::LookUpWindow(window) != nullptr) {
    posix::MakeActive(window);
    return true;
  }
  if (const std::optional<pid_t> process = posix::OtherProcessOf(window)) {
    return posix::AskOtherInstanceForward(*process);
  }
  SetLastError(error_code::kInvalidWindowHandle);
  return false;
}

}  // namespace platform
