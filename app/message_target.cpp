#include "app/message_target.h"

namespace pelmorand {
namespace {

// The program has one GUI thread, and a window's first message arrives from within the call
// that creates it, so a single slot carries the object over to its window.
MessageTarget* targetAwaitingWindow = nullptr;

}  // namespace

platform::MessageHandler MessageTarget::WindowProcedure() const {
  return &MessageTarget::Route;
}

void MessageTarget::OnFinalMessage(platform::WindowHandle) {}

void MessageTarget::BindNextWindow() {
  targetAwaitingWindow = this;
}

void MessageTarget::CancelPendingBinding() {
  if (targetAwaitingWindow == this) {
    targetAwaitingWindow = nullptr;
  }
  // Windows ends a window that its creation handler refused without sending it the destruction
  // message, so the object lets go of it here, as the destruction message would have.
  if (handle_ != nullptr && !platform::IsWindowHandle(handle_)) {
    const platform::WindowHandle gone = handle_;
    handle_ = nullptr;
    OnFinalMessage(gone);
  }
}

platform::MessageResult MessageTarget::Route(platform::WindowHandle window, platform::MessageId id,
                                             platform::WParam first, platform::LParam second) {
  auto* target = static_cast<MessageTarget*>(platform::WindowUserData(window));
  if (target == nullptr) {
    target = targetAwaitingWindow;
    if (target == nullptr) {
      return {};
    }
    targetAwaitingWindow = nullptr;
    target->handle_ = window;
    platform::SetWindowUserData(window, target);
  }
  const platform::MessageResult result = target->ProcessWindowMessage(window, id, first, second);
  if (id == platform::message::kDestroy) {
    platform::SetWindowUserData(window, nullptr);
    target->handle_ = nullptr;
    target->OnFinalMessage(window);
  }
  return result;
}

}  // namespace pelmorand
