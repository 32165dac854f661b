#include "platform/message_box.h"

#include <unistd.h>

#include <mutex>
#include <optional>
#include <utility>

#include "platform/error.h"
#include "platform/posix/gtk_message_box.h"
#include "platform/posix/message_box_presenter.h"
#include "platform/posix/text_encoding.h"
#include "platform/windows.h"

namespace platform {
namespace {

int32_t PresentOnDesktopOrStandardStreams(const posix::MessageBoxRequest& request) {
  // The line comes first, so that logs keep the box whatever becomes of the dialog: a display
  // can take seconds to fail.
  posix::WriteMessageBoxLine(request, STDERR_FILENO);
  if (const std::optional<int32_t> answer = posix::PresentInGtkDialog(request)) {
    return *answer;
  }
  return posix::WaitForEnterOnTerminal(STDIN_FILENO);
}

struct PresenterSlot {
  std::mutex mutex;
  posix::MessageBoxPresenter presenter = PresentOnDesktopOrStandardStreams;
};

PresenterSlot& Slot() {
  static PresenterSlot slot;
  return slot;
}

}  // namespace

namespace posix {

MessageBoxPresenter ReplaceMessageBoxPresenter(MessageBoxPresenter presenter) {
  PresenterSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  if (!presenter) {
    presenter = PresentOnDesktopOrStandardStreams;
  }
  return std::exchange(slot.presenter, std::move(presenter));
}

}  // namespace posix

int32_t ShowMessageBox(WindowHandle owner, const char16_t* text, const char16_t* caption,
                       uint32_t flags) {
  if (owner != nullptr && !IsWindowHandle(owner)) {
    SetLastError(error_code::kInvalidWindowHandle);
    return 0;
  }
  posix::MessageBoxPresenter presenter;
  {
    PresenterSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    presenter = slot.presenter;
  }
  // The system names a box without a caption "Error".
  const posix::MessageBoxRequest request{owner, text == nullptr ? u"" : text,
                                         caption == nullptr ? u"Error" : caption, flags};
  return presenter(request);
}

}  // namespace platform
