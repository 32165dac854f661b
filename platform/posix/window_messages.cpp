#include "platform/posix/window_manager.h"
#include "platform/windows.h"

namespace platform {
namespace {

LResult DefaultProcessing(const posix::WindowRecord& record, MessageId id) {
  if (id != message::kClose) {
    return 0;
  }
  // Closing a dialog is cancelling it; closing another window destroys it.
  if (record.isDialog) {
    SendWindowMessage(record.handle, message::kCommand, posix::kCancelCommand, 0);
  } else {
    DestroyWindowHandle(record.handle);
  }
  return 0;
}

}  // namespace

namespace posix {

LResult DeliverMessage(const std::shared_ptr<WindowRecord>& record, MessageId id, WParam first,
                       LParam second) {
  const MessageResult result = record->handler(record->handle, id, first, second);
  if (result.handled) {
    return result.value;
  }
  return DefaultProcessing(*record, id);
}

}  // namespace posix

LResult SendWindowMessage(WindowHandle window, MessageId id, WParam first, LParam second) {
  const std::shared_ptr<posix::WindowRecord> record = posix::LookUpWindow(window);
  if (record == nullptr) {
    posix::FailForForeignHandle(window);
    return 0;
  }
  return posix::DeliverMessage(record, id, first, second);
}

}  // namespace platform
