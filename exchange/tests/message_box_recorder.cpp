#include "exchange/tests/message_box_recorder.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/message_box.h"
#include "platform/windows.h"

namespace pelmorand::test {
namespace {

constexpr char16_t kOwnerClass[] = u"ExchangeTestOwner";

platform::MessageResult LeaveToDefault(platform::WindowHandle, platform::MessageId,
                                       platform::WParam, platform::LParam) {
  return {};
}

platform::WindowHandle CreateOwnerWindow() {
  platform::WindowClass windowClass;
  windowClass.handler = LeaveToDefault;
  windowClass.instance = platform::ProgramModule();
  windowClass.className = kOwnerClass;
  // Registered once per process; a later fixture finds the class already there.
  platform::RegisterWindowClass(windowClass);
  return platform::CreateWindowOfClass(kOwnerClass, u"owner", 0, 0, platform::Rect{}, nullptr,
                                       platform::ProgramModule(), nullptr);
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder() : owner_(CreateOwnerWindow()) {
  EXPECT_NE(owner_, nullptr);
  previous_ = platform::posix::ReplaceMessageBoxPresenter(
      [this](const platform::posix::MessageBoxRequest& request) {
        std::lock_guard lock(mutex_);
        boxes_.push_back({request.owner, std::u16string(request.text),
                          std::u16string(request.caption), request.flags});
        return platform::message_box::kIdOk;
      });
}

MessageBoxRecorder::~MessageBoxRecorder() {
  platform::posix::ReplaceMessageBoxPresenter(std::move(previous_));
  if (owner_ != nullptr) {
    platform::DestroyWindowHandle(owner_);
  }
}

std::vector<RecordedBox> MessageBoxRecorder::Boxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

}  // namespace pelmorand::test
