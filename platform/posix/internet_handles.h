// The table behind internet handles. A handle is a number that is never given out twice, so a
// second close or a stale handle is recognised and refused instead of reaching freed state.
#pragma once

#include <memory>

#include "platform/error.h"
#include "platform/internet.h"

namespace platform::http {

// The state of one open handle; each kind of handle derives its own.
struct InternetEntry {
  virtual ~InternetEntry() = default;
};

InternetHandle RegisterEntry(std::shared_ptr<InternetEntry> entry);
std::shared_ptr<InternetEntry> FindEntry(InternetHandle handle);
// False when the handle is not open.
bool RemoveEntry(InternetHandle handle);

// The entry of `handle` when it is open and of kind T; otherwise null with the last error set.
template <typename T>
std::shared_ptr<T> FindEntryOf(InternetHandle handle) {
  std::shared_ptr<InternetEntry> entry = FindEntry(handle);
  if (entry == nullptr) {
    SetLastError(error_code::kInvalidHandle);
    return nullptr;
  }
  std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(entry);
  if (typed == nullptr) {
    SetLastError(error_code::kInternetIncorrectHandleType);
  }
  return typed;
}

}  // namespace platform::http
