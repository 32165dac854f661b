// What the file calls share: a handle is a descriptor, and a failed transfer answers with the
// number Windows gives for it.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>

#include "platform/error.h"
#include "platform/files.h"

namespace platform::posix {

// The descriptor a handle stands for; nothing, with last error kInvalidHandle, for a handle
// that cannot be one.
inline std::optional<int> DescriptorOf(FileHandle file) {
  if (file < 0 || file > INT_MAX) {
    SetLastError(error_code::kInvalidHandle);
    return std::nullopt;
  }
  return static_cast<int>(file);
}

// Takes the flock `operation` without waiting: false when another holder keeps a lock in the
// way; a file system without flock leaves the file unguarded rather than unusable.
bool TakeLock(int descriptor, int operation);

// Sets the last error for a read or write of `descriptor` that failed with `errnoValue`;
// `faultCode` stands for an input/output error of the device.
void FailTransfer(int descriptor, int errnoValue, uint32_t faultCode);

}  // namespace platform::posix
