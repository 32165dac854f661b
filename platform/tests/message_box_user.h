// A user in front of the message boxes the test shows: notes what each box says and presses OK.
// Each platform watches its own way (message_box_user.cpp in its tests folder): Windows' boxes
// are the system's windows, POSIX's go to a presenter that the tests can replace.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/basic_types.h"

namespace platform::tests {

struct SeenBox {
  WindowHandle owner = nullptr;
  std::u16string caption;
  // The text among the box's other texts (its button's, on Windows).
  std::vector<std::u16string> texts;
};

class MessageBoxUser {
 public:
  MessageBoxUser();
  ~MessageBoxUser();
  MessageBoxUser(const MessageBoxUser&) = delete;
  MessageBoxUser& operator=(const MessageBoxUser&) = delete;

  // Stops watching; the boxes seen, in order.
  std::vector<SeenBox> Leave();

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace platform::tests
