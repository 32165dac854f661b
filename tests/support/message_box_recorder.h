// Records the message boxes the process shows while a recorder lives and answers each one OK,
// so that a test can run code that shows boxes and then check what the user would have read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/basic_types.h"

namespace pelmorand::test {

struct ShownMessageBox {
  platform::WindowHandle owner = nullptr;
  std::u16string text;
  std::u16string caption;
  // The button set and icon; on Win32 read back from the box: its icon, and OK alone (0) or OK
  // with Cancel (1).
  uint32_t flags = 0;
};

class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  // The boxes shown so far, in the order they were shown.
  std::vector<ShownMessageBox> shown() const;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace pelmorand::test
