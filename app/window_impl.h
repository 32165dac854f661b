// A top-level window of the framework, created from its class record; the class is registered
// the first time a window of it is created.
#pragma once

#include <cstdint>

#include "app/message_target.h"
#include "platform/windows.h"

namespace pelmorand {

// A window class record as a class of windows declares it; the framework fills in its window
// procedure and module before registering it.
struct WindowClassInfo {
  platform::WindowClass record;
  bool registered = false;
};

class WindowImpl : public MessageTarget {
 public:
  // Null when the class cannot be registered or the platform reports the creation as failed.
  platform::WindowHandle Create(platform::WindowHandle parent, const platform::Rect& rect,
                                const char16_t* title, uint32_t style, uint32_t extendedStyle);

 protected:
  WindowImpl() = default;
  ~WindowImpl() = default;

  // The record of this kind of window, one per class of windows.
  virtual WindowClassInfo& ClassInfo() const = 0;

 private:
  bool RegisterClassOnce();
};

}  // namespace pelmorand
