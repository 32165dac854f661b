#include <memory>
#include <optional>

#include "platform/error.h"
#include "platform/posix/other_instance.h"
#include "platform/posix/window_manager.h"
#include "platform/windows.h"

namespace platform {
namespace {

constexpr LResult kCreationRefused = -1;

// Activation passes from a destroyed window to its owner, unless the owner is going too.
void PassActivationOn(const posix::WindowRecord& destroyed) {
  const std::shared_ptr<posix::WindowRecord> owner = posix::LookUpWindow(destroyed.owner);
  posix::MakeActive(owner != nullptr && !owner->beingDestroyed ? owner->handle : nullptr);
}

}  // namespace

WindowHandle CreateWindowOfClass(const char16_t* className, const char16_t* title, uint32_t style,
                                 [[maybe_unused]] uint32_t extendedStyle, const Rect& rect,
                                 WindowHandle parent, [[maybe_unused]] ModuleInstance instance,
                                 void* creationParameter) {
  const std::optional<posix::RegisteredClass> windowClass =
      posix::FindWindowClass(className == nullptr ? u"" : className);
  if (!windowClass) {
    SetLastError(error_code::kCannotFindWindowClass);
    return nullptr;
  }
  if (parent != nullptr && posix::LookUpWindow(parent) == nullptr) {
    SetLastError(error_code::kInvalidWindowHandle);
    return nullptr;
  }
  auto record = std::make_shared<posix::WindowRecord>();
  record->handler = windowClass->handler;
  record->className = windowClass->name;
  record->title = title == nullptr ? u"" : title;
  record->owner = parent;
  record->rect = rect;
  record->style = style;
  record->queue = posix::ThisThreadQueue();
  const WindowHandle window = posix::AddWindow(record);

  CreationInfo creation{creationParameter,        parent, rect, style, record->title.c_str(),
                        record->className.c_str()};
  const LResult answer =
      SendWindowMessage(window, message::kCreate, 0, reinterpret_cast<LParam>(&creation));
  if (answer == kCreationRefused) {
    if (posix::LookUpWindow(window) != nullptr) {
      DestroyWindowHandle(window);
    }
    SetLastError(error_code::kInvalidWindowHandle);
    return nullptr;
  }
  // A window that its creation handler destroyed is still reported: its creator learns that it
  // was made, and the handle stays invalid for good.
  if (posix::LookUpWindow(window) != nullptr && (style & posix::kVisibleStyle) != 0 &&
      (style & posix::kChildStyle) == 0) {
    posix::MakeActive(window);
  }
  return window;
}

bool DestroyWindowHandle(WindowHandle window) {
  const std::shared_ptr<posix::WindowRecord> record = posix::LookUpWindow(window);
  if (record == nullptr) {
    posix::FailForForeignHandle(window);
    return false;
  }
  // Handlers that destroy each other's windows come back here for a window on its way out.
  if (record->beingDestroyed) {
    return true;
  }
  record->beingDestroyed = true;
  const bool wasActive = ActiveWindow() == window;
  for (const std::shared_ptr<posix::WindowRecord>& owned : posix::WindowsOwnedBy(window)) {
    DestroyWindowHandle(owned->handle);
  }
  posix::DeliverMessage(record, message::kDestroy, 0, 0);
  posix::RemoveWindow(window);
  if (wasActive && ActiveWindow() == nullptr) {
    PassActivationOn(*record);
  }
  return true;
}

bool IsWindowHandle(WindowHandle window) {
  if (posix::LookUpWindow(window) != nullptr) {
    return true;
  }
  const std::optional<pid_t> process = posix::OtherProcessOf(window);
  return process && posix::IsRunningThisProgram(*process);
}

void SetWindowUserData(WindowHandle window, void* data) {
  const std::shared_ptr<posix::WindowRecord> record = posix::LookUpWindow(window);
  if (record == nullptr) {
    posix::FailForForeignHandle(window);
    return;
  }
  record->userData = data;
}

void* WindowUserData(WindowHandle window) {
  const std::shared_ptr<posix::WindowRecord> record = posix::LookUpWindow(window);
  if (record == nullptr) {
    posix::FailForForeignHandle(window);
    return nullptr;
  }
  return record->userData;
}

}  // namespace platform
