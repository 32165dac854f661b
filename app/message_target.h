// The object behind a window of the framework: the platform calls one procedure for every window,
// and that procedure hands each message to the object bound to the window, whose message map
// answers it.
#pragma once

#include "platform/windows.h"

namespace pelmorand {

class MessageTarget {
 public:
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

  // The window bound to this object; null before its creation and after its destruction.
  platform::WindowHandle Handle() const { return handle_; }

  // The message map. Messages left unhandled get the platform's default processing.
  virtual platform::MessageResult ProcessWindowMessage(platform::WindowHandle window,
                                                       platform::MessageId id,
                                                       platform::WParam first,
                                                       platform::LParam second) = 0;
  // The procedure the platform is given for windows of this kind.
  virtual platform::MessageHandler WindowProcedure() const;
  // Called once the window has handled its destruction and is no longer bound to this object.
  virtual void OnFinalMessage(platform::WindowHandle window);

 protected:
  MessageTarget() = default;
  ~MessageTarget() = default;

  // The next window that reaches the framework's procedure without an object is bound to this
  // one; called just before the platform is asked to create the window.
  void BindNextWindow();
  // Withdraws that offer when the creation ended without reaching the procedure, and lets go of
  // a window that ended during its own creation.
  void CancelPendingBinding();

 private:
  static platform::MessageResult Route(platform::WindowHandle window, platform::MessageId id,
                                       platform::WParam first, platform::LParam second);

  platform::WindowHandle handle_ = nullptr;
};

}  // namespace pelmorand
