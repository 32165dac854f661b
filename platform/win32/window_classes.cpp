// Every class gets the same window procedure; the class's handler is found again through the
// class's atom, since a class has no slot of its own that can be written before its first window.
#include <map>
#include <mutex>

#include "platform/error.h"
#include "platform/win32/module_handle.h"
#include "platform/win32/window_system.h"

namespace platform {
namespace {

struct HandlerTable {
  std::mutex mutex;
  std::map<ATOM, MessageHandler> handlers;
};

HandlerTable& Handlers() {
  static HandlerTable table;
  return table;
}

// The system's convention is the colour index + 1 alone; the flag is the device platform's.
HBRUSH BackgroundBrush(uintptr_t background) {
  return reinterpret_cast<HBRUSH>(background & ~kSystemColourBackground);
}

}  // namespace

namespace win32 {

HINSTANCE ModuleOrProgram(ModuleInstance instance) {
  const HINSTANCE module = ModuleHandleOf(instance);
  return module != nullptr ? module : GetModuleHandleW(nullptr);
}

MessageHandler HandlerOfClass(HWND window) {
  const auto atom = static_cast<ATOM>(GetClassWord(window, GCW_ATOM));
  HandlerTable& table = Handlers();
  std::lock_guard lock(table.mutex);
  const auto found = table.handlers.find(atom);
  return found == table.handlers.end() ? nullptr : found->second;
}

}  // namespace win32

bool RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.handler == nullptr || windowClass.className == nullptr ||
      windowClass.className[0] == u'\0') {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  WNDCLASSEXW record{};
  record.cbSize = sizeof(record);
  record.style = windowClass.style;
  record.lpfnWndProc = win32::WindowProcedure;
  record.cbClsExtra = windowClass.classExtraBytes;
  record.cbWndExtra = windowClass.windowExtraBytes;
  record.hInstance = win32::ModuleOrProgram(windowClass.instance);
  record.hIcon = static_cast<HICON>(const_cast<void*>(windowClass.icon));
  record.hCursor = static_cast<HCURSOR>(const_cast<void*>(windowClass.cursor));
  record.hbrBackground = BackgroundBrush(windowClass.background);
  record.lpszMenuName = win32::AsWide(windowClass.menuName);
  record.lpszClassName = win32::AsWide(windowClass.className);
  // Held while registering, so that no window of the class can look for its handler before it
  // is listed.
  HandlerTable& table = Handlers();
  std::lock_guard lock(table.mutex);
  const ATOM atom = RegisterClassExW(&record);
  if (atom == 0) {
    return false;
  }
  table.handlers[atom] = windowClass.handler;
  return true;
}

}  // namespace platform
