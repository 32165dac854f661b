#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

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

// A terminal takes control characters as commands, so a text from a server could clear the
// screen or rewrite what is shown. Line feeds, tabs and the carriage return of a CR LF only lay
// the text out and stay.
std::u16string EscapeControlCharacters(std::u16string_view text) {
  constexpr char16_t kHexDigits[] = u"0123456789abcdef";
  std::u16string shown;
  shown.reserve(text.size());
  for (size_t index = 0; index < text.size(); ++index) {
    const char16_t character = text[index];
    const bool control = character < 0x20 || (character >= 0x7F && character <= 0x9F);
    const bool layout = character == u'\n' || character == u'\t' ||
                        (character == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n');
    if (!control || layout) {
      shown += character;
      continue;
    }
    shown += u"\\x";
    shown += kHexDigits[character >> 4];
    shown += kHexDigits[character & 0xF];
  }
  return shown;
}

std::string Shown(std::u16string_view text, bool onTerminal) {
  return DisplayUtf8FromUtf16(onTerminal ? EscapeControlCharacters(text) : std::u16string(text));
}

}  // namespace

void WriteMessageBoxLine(const MessageBoxRequest& request, int output) {
  // One write for the whole line, so that it is not interleaved with other output.
  const bool onTerminal = isatty(output) == 1;
  WriteWhole(output,
             Shown(request.caption, onTerminal) + ": " + Shown(request.text, onTerminal) + "\n");
}

int32_t WaitForEnterOnTerminal(int input) {
  // Nobody would ever press Enter on a pipe or a file: a script must not hang here.
  if (isatty(input) != 1) {
    return message_box::kIdOk;
  }
  char byte = 0;
  ssize_t length = 0;
  do {
    length = read(input, &byte, 1);
  } while ((length == 1 && byte != '\n') || (length < 0 && errno == EINTR));
  return message_box::kIdOk;
}

}  // namespace platform::posix
