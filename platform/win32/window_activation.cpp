#include "platform/error.h"
#include "platform/win32/window_system.h"

namespace platform {

WindowHandle ActiveWindow() {
  return win32::FromHwnd(GetActiveWindow());
}

WindowHandle FindTopLevelWindow(const char16_t* className) {
  if (className == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return nullptr;
  }
  return win32::FromHwnd(FindWindowW(win32::AsWide(className), nullptr));
}

// The system only asks another process's window forward and does not wait for it.
bool BringToForeground(WindowHandle window) {
  if (window == nullptr) {
    SetLastError(error_code::kInvalidWindowHandle);
    return false;
  }
  return SetForegroundWindow(win32::ToHwnd(window)) != FALSE;
}

}  // namespace platform
