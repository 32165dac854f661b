// A plain window of the platform's window system, for as long as a test needs something to own
// its message boxes.
#pragma once

#include "platform/windows.h"

namespace pelmorand::test {

class OwnerWindow {
 public:
  OwnerWindow() {
    static const bool registered = [] {
      platform::WindowClass windowClass;
      windowClass.handler = [](platform::WindowHandle, platform::MessageId, platform::WParam,
                               platform::LParam) { return platform::MessageResult{}; };
      windowClass.className = kClassName;
      return platform::RegisterWindowClass(windowClass);
    }();
    if (registered) {
      handle_ = platform::CreateWindowOfClass(kClassName, u"owner", 0, 0, platform::Rect{}, nullptr,
                                              nullptr, nullptr);
    }
  }
  OwnerWindow(const OwnerWindow&) = delete;
  OwnerWindow& operator=(const OwnerWindow&) = delete;
  ~OwnerWindow() {
    if (handle_ != nullptr) {
      platform::DestroyWindowHandle(handle_);
    }
  }

  platform::WindowHandle handle() const { return handle_; }

 private:
  static constexpr char16_t kClassName[] = u"PelmorandTestOwner";
  platform::WindowHandle handle_ = nullptr;
};

}  // namespace pelmorand::test
