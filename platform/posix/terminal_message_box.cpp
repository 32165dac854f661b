#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/message_box.h"
#include "platform/posix/message_box_presenter.h"
#include "platform/posix/text_encoding.h"

namespace platform::posix {
namespace {

void WriteWhole(int output, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t length = write(output, bytes.data() + written, bytes.size() - written);
    if (length < 0 && errno == EINTR) {
      continue;
    }
    if (length <= 0) {
      return;
    }
    written += static_cast<size_t>(length);
  }
}

void WaitForEnter(int input) {
  char byte = 0;
  ssize_t length = 0;
  do {
    length = read(input, &byte, 1);
  } while ((length == 1 && byte != '\n') || (length < 0 && errno == EINTR));
}

}  // namespace

int32_t PresentOnTerminal(const MessageBoxRequest& request, int output, int input) {
  // One write for the whole line, so that it is not interleaved with other output.
  WriteWhole(output, DisplayUtf8FromUtf16(request.caption) + ": " +
                         DisplayUtf8FromUtf16(request.text) + "\n");
  // Nobody would ever press Enter on a pipe or a file: a script must not hang here.
  if (isatty(input) == 1) {
    WaitForEnter(input);
  }
  return message_box::kIdOk;
}

}  // namespace platform::posix
