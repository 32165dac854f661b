// The Windows error numbers that stand for the failures Linux reports with errno.
#pragma once

#include <cstdint>

namespace platform::posix {

// The number the Windows platform gives for the failure that `errnoValue` describes.
uint32_t ErrorForErrno(int errnoValue);

// Sets the calling thread's last error from `errnoValue`; answers false, for failing calls to
// return.
bool FailWithErrno(int errnoValue);

// Sets the last error to `code`; answers false.
bool FailWith(uint32_t code);

}  // namespace platform::posix
