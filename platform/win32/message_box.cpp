#include "platform/message_box.h"

#include <windows.h>

#include "platform/error.h"

namespace platform {

int32_t ShowMessageBox(WindowHandle owner, const char16_t* text, const char16_t* caption,
                       uint32_t flags) {
  const auto ownerWindow = reinterpret_cast<HWND>(owner);
  // Some systems show no box for an owner that is gone and answer -1; the program is told 0.
  if (ownerWindow != nullptr && !IsWindow(ownerWindow)) {
    SetLastError(error_code::kInvalidWindowHandle);
    return 0;
  }
  return MessageBoxW(ownerWindow, reinterpret_cast<const wchar_t*>(text),
                     reinterpret_cast<const wchar_t*>(caption), flags);
}

}  // namespace platform
