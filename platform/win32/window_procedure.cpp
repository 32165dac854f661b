/*
 * Routes each window message to the handler of the window's class and falls back to DefWindowProcW
 * when there is none or it leaves the message unhandled. WM_CREATE takes a detour that translates
 * the creation record. Along the way the thread's current CreationWatch learns the window and its
 * answer, which CreateWindowOfClass reads after CreateWindowExW returns.
 */
#include "platform/win32/window_system.h"

namespace platform {
namespace {

constexpr LRESULT kCreationRefused = -1;

LRESULT DeliverCreation(HWND window, MessageHandler handler, WPARAM first,
                        const CREATESTRUCTW& system) {
  // Lives on this stack frame, so a handler may use the pointer only during the call. Edges
  // replace sizes: x 10 with cx 100 gives right 110.
  CreationInfo creation{system.lpCreateParams,
                        win32::FromHwnd(system.hwndParent),
                        Rect{system.x, system.y, system.x + system.cx, system.y + system.cy},
                        static_cast<uint32_t>(system.style),
                        win32::FromWide(system.lpszName),
                        win32::FromWide(system.lpszClass)};
  const MessageResult result = handler(win32::FromHwnd(window), message::kCreate, first,
                                       reinterpret_cast<LParam>(&creation));
  const LRESULT answer =
      result.handled ? result.value
                     : DefWindowProcW(window, WM_CREATE, first, reinterpret_cast<LPARAM>(&system));
  // Read after the handler: a window it creates watches itself and then restores this watch.
  win32::CreationWatch* watch = win32::CurrentCreationWatch();
  // A window created without a watch of its own leaves the outer one untouched.
  if (watch != nullptr && watch->window == window) {
    watch->createAnswered = true;
    watch->refused = answer == kCreationRefused;
  }
  return answer;
}

}  // namespace

namespace win32 {

CreationWatch*& CurrentCreationWatch() {
  thread_local CreationWatch* watch = nullptr;
  return watch;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT id, WPARAM first, LPARAM second) {
  // The first message carrying the creation record belongs to the window being created.
  if (id == WM_NCCREATE) {
    CreationWatch* watch = CurrentCreationWatch();
    // Only an empty watch is filled, so a later WM_NCCREATE from a nested creation cannot replace
    // the window.
    if (watch != nullptr && watch->window == nullptr) {
      watch->window = window;
    }
  }
  // Must outlive the handler call below: its destructor ends the span in which a second WM_DESTROY
  // counts as a repeat.
  const HandlerCall call(window, id);
  if (call.repeatsDestruction()) {
    return 0;
  }
  const MessageHandler handler = HandlerOfClass(window);
  if (handler == nullptr) {
    return DefWindowProcW(window, id, first, second);
  }
  if (id == WM_CREATE) {
    return DeliverCreation(window, handler, first, *reinterpret_cast<CREATESTRUCTW*>(second));
  }
  const MessageResult result = handler(FromHwnd(window), id, first, second);
  return result.handled ? result.value : DefWindowProcW(window, id, first, second);
}

}  // namespace win32
}  // namespace platform
