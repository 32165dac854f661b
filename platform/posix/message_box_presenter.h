// Who shows the message boxes of ShowMessageBox. The program's presenter writes each box's line
// on standard error, then shows a GTK dialog on a desktop, otherwise leaves it to the terminal;
// another presenter (a test that records what would be shown) can take its place.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/basic_types.h"

namespace platform::posix {

struct MessageBoxRequest {
  WindowHandle owner = nullptr;
  std::u16string_view text;
  std::u16string_view caption;
  uint32_t flags = 0;
};

// Answers the button chosen, as ShowMessageBox does.
using MessageBoxPresenter = std::function<int32_t(const MessageBoxRequest&)>;

// Puts `presenter` in place and returns the one it replaces; an empty one puts the default
// back: the line, then the desktop's dialog when one can be shown, else the terminal's wait.
MessageBoxPresenter ReplaceMessageBoxPresenter(MessageBoxPresenter presenter);

// The line the program writes for every box before anything else: the caption, ": ", the text
// and a line feed, in UTF-8, control characters escaped when `output` is a terminal.
void WriteMessageBoxLine(const MessageBoxRequest& request, int output);

// The terminal's part of a box that no dialog shows, once its line is written: only when
// `input` is a terminal, waits there until Enter is pressed. OK.
int32_t WaitForEnterOnTerminal(int input);

}  // namespace platform::posix
