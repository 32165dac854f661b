// POSIX's boxes go to a presenter, which the user replaces for as long as it watches.
#include "platform/tests/message_box_user.h"

#include <mutex>

#include "platform/message_box.h"
#include "platform/posix/message_box_presenter.h"

namespace platform::tests {

struct MessageBoxUser::Watch {
  std::mutex mutex;
  std::vector<SeenBox> seen;
  posix::MessageBoxPresenter previous;
  bool left = false;
};

MessageBoxUser::MessageBoxUser() : watch_(std::make_unique<Watch>()) {
  Watch* watch = watch_.get();
  watch_->previous =
      posix::ReplaceMessageBoxPresenter([watch](const posix::MessageBoxRequest& request) {
        std::lock_guard lock(watch->mutex);
        watch->seen.push_back(
            {request.owner, std::u16string(request.caption), {std::u16string(request.text)}});
        return message_box::kIdOk;
      });
}

MessageBoxUser::~MessageBoxUser() {
  Leave();
}

std::vector<SeenBox> MessageBoxUser::Leave() {
  if (!watch_->left) {
    posix::ReplaceMessageBoxPresenter(watch_->previous);
    watch_->left = true;
  }
  std::lock_guard lock(watch_->mutex);
  return watch_->seen;
}

}  // namespace platform::tests
