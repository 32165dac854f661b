#include "platform/error.h"
#include "platform/posix/window_manager.h"
#include "platform/windows.h"

namespace platform {

namespace posix {

void MessageQueue::Post(const QueuedMessage& message) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
  }
  ready_.notify_one();
}

void MessageQueue::PostQuit(int32_t exitCode) {
  {
    std::lock_guard lock(mutex_);
    quitPending_ = true;
    quitCode_ = exitCode;
  }
  ready_.notify_one();
}

bool MessageQueue::Take(QueuedMessage* message) {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return !messages_.empty() || quitPending_; });
  if (!messages_.empty()) {
    *message = messages_.front();
    messages_.pop_front();
    return true;
  }
  quitPending_ = false;
  *message = QueuedMessage{nullptr, message::kQuit, static_cast<WParam>(quitCode_), 0};
  return false;
}

bool MessageQueue::Idle() {
  std::lock_guard lock(mutex_);
  return messages_.empty() && !quitPending_;
}

const std::shared_ptr<MessageQueue>& ThisThreadQueue() {
  thread_local const std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
  return queue;
}

}  // namespace posix

bool PostWindowMessage(WindowHandle window, MessageId id, WParam first, LParam second) {
  if (window == nullptr) {
    posix::ThisThreadQueue()->Post({nullptr, id, first, second});
    return true;
  }
  const std::shared_ptr<posix::WindowRecord> record = posix::LookUpWindow(window);
  if (record == nullptr) {
    posix::FailForForeignHandle(window);
    return false;
  }
  record->queue->Post({window, id, first, second});
  return true;
}

void PostQuit(int32_t exitCode) {
  posix::ThisThreadQueue()->PostQuit(exitCode);
}

bool NextMessage(QueuedMessage* message) {
  if (message == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  while (posix::ThisThreadQueue()->Take(message)) {
    // What was posted to a window destroyed since then has nobody left to take it.
    if (message->window == nullptr || posix::LookUpWindow(message->window) != nullptr) {
      return true;
    }
  }
  return false;
}

LResult DispatchQueuedMessage(const QueuedMessage& message) {
  if (message.window == nullptr) {
    return 0;
  }
  return SendWindowMessage(message.window, message.id, message.first, message.second);
}

}  // namespace platform
