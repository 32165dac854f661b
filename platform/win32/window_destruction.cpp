// The system destroys a window again each time it is asked to, also from the handlers that its
// own destruction runs; the program's windows destroy each other from those handlers (a dialog
// its frame, a frame the dialog it owns), so this layer keeps a destruction from coming back.
#include <algorithm>
#include <vector>

#include "platform/error.h"
#include "platform/win32/window_system.h"

namespace platform {
namespace {

// Windows of this thread whose destruction this layer has begun and not yet finished.
thread_local std::vector<HWND> beingDestroyed;
// Windows of this thread whose handler is hearing of their destruction.
thread_local std::vector<HWND> hearingOfDestruction;

bool Holds(const std::vector<HWND>& windows, HWND window) {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void Drop(std::vector<HWND>& windows, HWND window) {
  std::erase(windows, window);
}

}  // namespace

namespace win32 {

HandlerCall::HandlerCall(HWND window, UINT id) {
  if (id != WM_DESTROY) {
    return;
  }
  repeat_ = Holds(hearingOfDestruction, window);
  if (!repeat_) {
    destroyed_ = window;
    hearingOfDestruction.push_back(window);
  }
}

HandlerCall::~HandlerCall() {
  if (destroyed_ != nullptr) {
    Drop(hearingOfDestruction, destroyed_);
  }
}

}  // namespace win32

bool DestroyWindowHandle(WindowHandle window) {
  const HWND system = win32::ToHwnd(window);
  if (Holds(beingDestroyed, system)) {
    return true;
  }
  if (!IsWindow(system)) {
    SetLastError(error_code::kInvalidWindowHandle);
    return false;
  }
  beingDestroyed.push_back(system);
  const bool destroyed = DestroyWindow(system) != FALSE;
  Drop(beingDestroyed, system);
  return destroyed;
}

}  // namespace platform
