#include "tests/support/message_box_recorder.h"

#include <mutex>
#include <utility>

#include "platform/message_box.h"
#include "platform/posix/message_box_presenter.h"

namespace pelmorand::test {

// The layer hands every box to a presenter; the recorder is that presenter while it lives.
struct MessageBoxRecorder::Watch {
  std::mutex mutex;
  std::vector<ShownMessageBox> shown;
  platform::posix::MessageBoxPresenter previous;
};

MessageBoxRecorder::MessageBoxRecorder() : watch_(std::make_unique<Watch>()) {
  Watch* watch = watch_.get();
  watch_->previous = platform::posix::ReplaceMessageBoxPresenter(
      [watch](const platform::posix::MessageBoxRequest& request) {
        std::lock_guard lock(watch->mutex);
        watch->shown.push_back({request.owner, std::u16string(request.text),
                                std::u16string(request.caption), request.flags});
        return platform::message_box::kIdOk;
      });
}

MessageBoxRecorder::~MessageBoxRecorder() {
  platform::posix::ReplaceMessageBoxPresenter(std::move(watch_->previous));
}

std::vector<ShownMessageBox> MessageBoxRecorder::shown() const {
  std::lock_guard lock(watch_->mutex);
  return watch_->shown;
}

}  // namespace pelmorand::test
