/*
 * Carries messages between the program's own types and the thread's Windows queue. A message loop
 * alternates NextMessage and DispatchQueuedMessage; the record passed between them holds only
 * window, id and parameters, so dispatch rebuilds the other MSG fields.
 */
#include "platform/error.h"
#include "platform/win32/window_system.h"

namespace platform {

LResult SendWindowMessage(WindowHandle window, MessageId id, WParam first, LParam second) {
  return SendMessageW(win32::ToHwnd(window), id, first, second);
}

bool PostWindowMessage(WindowHandle window, MessageId id, WParam first, LParam second) {
  return PostMessageW(win32::ToHwnd(window), id, first, second) != FALSE;
}

void PostQuit(int32_t exitCode) {
  PostQuitMessage(exitCode);
}

bool NextMessage(QueuedMessage* message) {
  if (message == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  MSG next{};
  const BOOL taken = GetMessageW(&next, nullptr, 0, 0);
  // Failure is -1, not FALSE. The caller gets false as for quit, but with an emptied record whose
  // id is 0 instead of kQuit.
  if (taken == -1) {
    *message = QueuedMessage{};
    return false;
  }
  *message = QueuedMessage{win32::FromHwnd(next.hwnd), next.message, next.wParam, next.lParam};
  return taken != FALSE;
}

LResult DispatchQueuedMessage(const QueuedMessage& message) {
  MSG queued{};
  queued.hwnd = win32::ToHwnd(message.window);
  queued.message = message.id;
  queued.wParam = message.first;
  queued.lParam = message.second;
  queued.time = static_cast<DWORD>(GetMessageTime());
  const DWORD position = GetMessagePos();
  // Through SHORT each half keeps its sign: 0xFFF6 is -10, left of the primary monitor, not 65526.
  queued.pt = POINT{static_cast<SHORT>(LOWORD(position)), static_cast<SHORT>(HIWORD(position))};
  // Keys pressed in the program's windows reach them as characters too, as in every message
  // loop of the platform.
  TranslateMessage(&queued);
  return DispatchMessageW(&queued);
}

}  // namespace platform
