// What the files behind windows.h share: the handle and text conversions between the program's
// types and the Windows API's, and the one window procedure that every class registers.
#pragma once

#include <windows.h>

#include "platform/windows.h"

namespace platform::win32 {

// A window travels through the program as the API's own handle.
inline HWND ToHwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}
inline WindowHandle FromHwnd(HWND window) {
  return reinterpret_cast<WindowHandle>(window);
}

// The program's UTF-16 text is what the API's wide characters are on this platform.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline const wchar_t* AsWide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
inline const char16_t* FromWide(const wchar_t* text) {
  return reinterpret_cast<const char16_t*>(text);
}

// Lives while a window's handler hears a message. The system notifies a window of its destruction
// again when the destruction comes back to it from that handler (an owner destroyed there destroys
// the windows it owns first); the handler must hear of it once.
class HandlerCall {
 public:
  HandlerCall(HWND window, UINT id);
  ~HandlerCall();
  HandlerCall(const HandlerCall&) = delete;
  HandlerCall& operator=(const HandlerCall&) = delete;

  // A destruction notice for a window whose handler is hearing of its destruction already.
  bool repeatsDestruction() const { return repeat_; }

 private:
  HWND destroyed_ = nullptr;
  bool repeat_ = false;
};

// The module whose classes and dialog templates are meant; null stands for the program's own.
HINSTANCE ModuleOrProgram(ModuleInstance instance);

// Hands each message to the handler registered with the window's class.
LRESULT CALLBACK WindowProcedure(HWND window, UINT id, WPARAM first, LPARAM second);

// The handler registered with the window's class; null for a class not registered here.
MessageHandler HandlerOfClass(HWND window);

// Follows one CreateWindowExW call of this thread: which window it made and what the creation
// handler answered, which the API does not tell once the handler has destroyed the window.
struct CreationWatch {
  HWND window = nullptr;
  bool createAnswered = false;
  bool refused = false;
};
// The watch of the innermost creation going on in this thread; null when there is none.
CreationWatch*& CurrentCreationWatch();

}  // namespace platform::win32
