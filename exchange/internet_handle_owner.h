// Holds one handle of the HTTP service and closes it exactly once: when told to, or when the
// owner goes away, whichever comes first.
#pragma once

#include "platform/internet.h"

namespace pelmorand {

class InternetHandleOwner {
 public:
  InternetHandleOwner() = default;
  InternetHandleOwner(const InternetHandleOwner&) = delete;
  InternetHandleOwner& operator=(const InternetHandleOwner&) = delete;
  ~InternetHandleOwner() { Close(); }

  platform::InternetHandle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // Takes the new handle after closing the one held; a null handle leaves nothing held.
  void Reset(platform::InternetHandle handle) {
    Close();
    handle_ = handle;
  }

  // A failing close is nobody's business: the handle is given up either way.
  void Close() {
    if (handle_ != nullptr) {
      platform::CloseInternetHandle(handle_);
      handle_ = nullptr;
    }
  }

 private:
  platform::InternetHandle handle_ = nullptr;
};

}  // namespace pelmorand
