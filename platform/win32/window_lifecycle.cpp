#include "platform/error.h"
#include "platform/win32/window_system.h"

namespace platform {
namespace {

// Makes the creations of this thread nest: each one watches its own window.
class ScopedCreationWatch {
 public:
  ScopedCreationWatch() : outer_(win32::CurrentCreationWatch()) {
    win32::CurrentCreationWatch() = &watch_;
  }
  ~ScopedCreationWatch() { win32::CurrentCreationWatch() = outer_; }
  ScopedCreationWatch(const ScopedCreationWatch&) = delete;
  ScopedCreationWatch& operator=(const ScopedCreationWatch&) = delete;

  const win32::CreationWatch& watch() const { return watch_; }

 private:
  win32::CreationWatch watch_;
  win32::CreationWatch* outer_;
};

}  // namespace

WindowHandle CreateWindowOfClass(const char16_t* className, const char16_t* title, uint32_t style,
                                 uint32_t extendedStyle, const Rect& rect, WindowHandle parent,
                                 ModuleInstance instance, void* creationParameter) {
  ScopedCreationWatch creation;
  const HWND window = CreateWindowExW(extendedStyle, win32::AsWide(className), win32::AsWide(title),
                                      style, rect.left, rect.top, rect.right - rect.left,
                                      rect.bottom - rect.top, win32::ToHwnd(parent), nullptr,
                                      win32::ModuleOrProgram(instance), creationParameter);
  if (window != nullptr) {
    return win32::FromHwnd(window);
  }
  // The API answers null also for a window that its creation handler accepted and then
  // destroyed; its creator must still learn that it was made.
  const win32::CreationWatch& watch = creation.watch();
  if (watch.window != nullptr && watch.createAnswered && !watch.refused &&
      !IsWindow(watch.window)) {
    return win32::FromHwnd(watch.window);
  }
  return nullptr;
}

bool IsWindowHandle(WindowHandle window) {
  return IsWindow(win32::ToHwnd(window)) != FALSE;
}

void SetWindowUserData(WindowHandle window, void* data) {
  SetWindowLongPtrW(win32::ToHwnd(window), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
}

void* WindowUserData(WindowHandle window) {
  return reinterpret_cast<void*>(GetWindowLongPtrW(win32::ToHwnd(window), GWLP_USERDATA));
}

}  // namespace platform
