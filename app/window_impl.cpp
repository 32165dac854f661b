#include "app/window_impl.h"

#include "app/framework_module.h"
#include "platform/error.h"

namespace pelmorand {

platform::WindowHandle WindowImpl::Create(platform::WindowHandle parent, const platform::Rect& rect,
                                          const char16_t* title, uint32_t style,
                                          uint32_t extendedStyle) {
  if (!RegisterClassOnce()) {
    return nullptr;
  }
  BindNextWindow();
  platform::WindowHandle window =
      platform::CreateWindowOfClass(ClassInfo().record.className, title, style, extendedStyle, rect,
                                    parent, FrameworkModuleInstance(), nullptr);
  CancelPendingBinding();
  return window;
}

bool WindowImpl::RegisterClassOnce() {
  WindowClassInfo& info = ClassInfo();
  if (info.registered) {
    return true;
  }
  info.record.handler = WindowProcedure();
  info.record.instance = FrameworkModuleInstance();
  info.registered = platform::RegisterWindowClass(info.record) ||
                    platform::LastError() == platform::error_code::kClassAlreadyExists;
  return info.registered;
}

}  // namespace pelmorand
