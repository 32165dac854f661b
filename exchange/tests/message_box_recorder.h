// Records the message boxes shown while it lives, instead of writing them to the terminal, and
// provides a window to own them.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/basic_types.h"
#include "platform/posix/message_box_presenter.h"

namespace pelmorand::test {

struct RecordedBox {
  platform::WindowHandle owner = nullptr;
  std::u16string text;
  std::u16string caption;
  uint32_t flags = 0;
};

class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  // A window of its own, for the code under test to own its boxes.
  platform::WindowHandle Owner() const { return owner_; }
  std::vector<RecordedBox> Boxes() const;

 private:
  platform::WindowHandle owner_ = nullptr;
  platform::posix::MessageBoxPresenter previous_;
  mutable std::mutex mutex_;
  std::vector<RecordedBox> boxes_;
};

}  // namespace pelmorand::test
