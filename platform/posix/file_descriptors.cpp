#include "platform/posix/file_descriptors.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/posix/system_errors.h"

namespace platform::posix {

bool TakeLock(int descriptor, int operation) {
  while (flock(descriptor, operation | LOCK_NB) != 0) {
    if (errno == EINTR) {
      continue;
    }
    return errno != EWOULDBLOCK;
  }
  return true;
}

// A descriptor that is open but not for this direction is EBADF to Linux and "access denied"
// to Windows.
void FailTransfer(int descriptor, int errnoValue, uint32_t faultCode) {
  if (errnoValue == EBADF && fcntl(descriptor, F_GETFD) != -1) {
    SetLastError(error_code::kAccessDenied);
  } else if (errnoValue == EIO) {
    SetLastError(faultCode);
  } else {
    FailWithErrno(errnoValue);
  }
}

}  // namespace platform::posix
