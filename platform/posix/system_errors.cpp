#include "platform/posix/system_errors.h"

#include <cerrno>

#include "platform/error.h"

namespace platform::posix {
namespace {

// Numbers of the Windows platform that error.h does not name, since only this mapping uses them.
constexpr uint32_t kTooManyOpenFiles = 4;
constexpr uint32_t kNotSameDevice = 17;
constexpr uint32_t kGeneralFailure = 31;
constexpr uint32_t kFileExists = 80;
constexpr uint32_t kDirectoryNotEmpty = 145;
constexpr uint32_t kIoDevice = 1117;
constexpr uint32_t kCannotResolveFileName = 1921;

}  // namespace

uint32_t ErrorForErrno(int errnoValue) {
  switch (errnoValue) {
    case 0:
      return error_code::kSuccess;
    case ENOENT:
      return error_code::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return error_code::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return error_code::kAccessDenied;
    case EBADF:
      return error_code::kInvalidHandle;
    case ENOMEM:
      return error_code::kNotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
      return error_code::kSharingViolation;
    case EINVAL:
      return error_code::kInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error_code::kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EXDEV:
      return kNotSameDevice;
    case EEXIST:
      return kFileExists;
    case ENOTEMPTY:
      return kDirectoryNotEmpty;
    case EIO:
      return kIoDevice;
    case ELOOP:
      return kCannotResolveFileName;
    default:
      return kGeneralFailure;
  }
}

bool FailWithErrno(int errnoValue) {
  return FailWith(ErrorForErrno(errnoValue));
}

bool FailWith(uint32_t code) {
  SetLastError(code);
  return false;
}

}  // namespace platform::posix
