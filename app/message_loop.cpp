/*
 * Dispatches queued messages until NextMessage returns false, then returns the last message's
 * first parameter as the code.
 */
#include "app/message_loop.h"

#include "platform/windows.h"

namespace pelmorand {

int32_t RunMessageLoop() {
  platform::QueuedMessage message;
  while (platform::NextMessage(&message)) {
    platform::DispatchQueuedMessage(message);
  }
  return static_cast<int32_t>(message.first);
}

}  // namespace pelmorand
