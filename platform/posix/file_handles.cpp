// Files are plain descriptors; the read buffers of reading handles lie beside them, found by
// the descriptor's number (file_reading.cpp). Windows keeps readers and writers of one file
// apart by sharing modes; here every reader holds a shared flock and every writer an exclusive
// one, both taken without waiting, so a reader and a writer that use this layer find each other
// out (kSharingViolation) while programs that take no locks are not hindered.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/posix/file_descriptors.h"
#include "platform/posix/file_paths.h"
#include "platform/posix/file_read_buffers.h"
#include "platform/posix/replacement_names.h"
#include "platform/posix/system_errors.h"

namespace platform {
namespace {

// A folder cannot be opened as a file on Windows either; anything else that is not a regular
// file is, to the program, no file at all.
uint32_t RefusalToRead(const struct stat& status) {
  return S_ISDIR(status.st_mode) ? error_code::kAccessDenied : error_code::kFileNotFound;
}

FileHandle FailOpening(int descriptor, uint32_t code) {
  close(descriptor);
  SetLastError(code);
  return kInvalidFileHandle;
}

}  // namespace

FileHandle OpenFileForReading(const char16_t* path) {
  const std::optional<std::string> native = posix::NativePath(path);
  if (!native) {
    return kInvalidFileHandle;
  }
  // Opening a FIFO waits for a writer and opening a device can act by itself (a tape rewinds, a
  // watchdog arms), so a name that is no regular file is not opened at all; what is opened is
  // opened without waiting and checked again, as the name may have changed in between.
  struct stat named {};
  if (stat(native->c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    SetLastError(RefusalToRead(named));
    return kInvalidFileHandle;
  }
  const int descriptor = open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) {
    SetLastError(errno == ENOENT ? posix::MissingFileError(*native) : posix::ErrorForErrno(errno));
    return kInvalidFileHandle;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0) {
    return FailOpening(descriptor, posix::ErrorForErrno(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    return FailOpening(descriptor, RefusalToRead(status));
  }
  // Only the opening was to be without waiting; reads of a regular file are plain reads.
  if (fcntl(descriptor, F_SETFL, 0) != 0) {
    return FailOpening(descriptor, posix::ErrorForErrno(errno));
  }
  if (!posix::TakeLock(descriptor, LOCK_SH)) {
    return FailOpening(descriptor, error_code::kSharingViolation);
  }
  posix::AttachReadBuffer(descriptor);
  return descriptor;
}

bool WriteToFile(FileHandle file, const void* data, uint32_t count, uint32_t* bytesWritten) {
  if (bytesWritten != nullptr) {
    *bytesWritten = 0;
  }
  const std::optional<int> descriptor = posix::DescriptorOf(file);
  if (!descriptor) {
    return false;
  }
  if (bytesWritten == nullptr || (data == nullptr && count > 0)) {
    return posix::FailWith(error_code::kInvalidParameter);
  }
  const auto* bytes = static_cast<const char*>(data);
  while (*bytesWritten < count) {
    const ssize_t length = write(*descriptor, bytes + *bytesWritten, count - *bytesWritten);
    if (length < 0 && errno == EINTR) {
      continue;
    }
    if (length < 0) {
      posix::FailTransfer(*descriptor, errno, error_code::kWriteFault);
      return false;
    }
    *bytesWritten += static_cast<uint32_t>(length);
  }
  return true;
}

bool FlushFileToDisk(FileHandle file) {
  const std::optional<int> descriptor = posix::DescriptorOf(file);
  if (!descriptor) {
    return false;
  }
  if (fsync(*descriptor) != 0) {
    posix::FailTransfer(*descriptor, errno, error_code::kWriteFault);
    return false;
  }
  return true;
}

bool CloseFile(FileHandle file) {
  const std::optional<int> descriptor = posix::DescriptorOf(file);
  if (!descriptor) {
    return false;
  }
  posix::DetachReadBuffer(*descriptor);
  posix::ForgetReplacementName(*descriptor, true);
  // Linux releases the descriptor even when close reports EINTR, so it is never retried.
  if (close(*descriptor) != 0 && errno != EINTR) {
    return posix::FailWithErrno(errno);
  }
  return true;
}

}  // namespace platform
