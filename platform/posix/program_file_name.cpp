#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/posix/executable_path.h"
#include "platform/posix/system_errors.h"
#include "platform/posix/text_encoding.h"

namespace platform {
namespace {

constexpr size_t kLongestLinkTarget = 1 << 20;

}  // namespace

namespace posix {

std::string ExecutablePath() {
  std::string target(256, '\0');
  while (target.size() <= kLongestLinkTarget) {
    const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
    if (length < 0) {
      return {};
    }
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
  errno = ENAMETOOLONG;
  return {};
}

}  // namespace posix

uint32_t ProgramFileName(char16_t* buffer, uint32_t capacity) {
  if (buffer == nullptr && capacity > 0) {
    SetLastError(error_code::kInvalidParameter);
    return 0;
  }
  const std::string bytes = posix::ExecutablePath();
  if (bytes.empty()) {
    posix::FailWithErrno(errno);
    return 0;
  }
  if (capacity == 0) {
    SetLastError(error_code::kInsufficientBuffer);
    return 0;
  }
  const std::u16string path = posix::Utf16FromPathBytes(bytes);
  const size_t copied = std::min<size_t>(path.size(), capacity - 1);
  std::copy_n(path.begin(), copied, buffer);
  buffer[copied] = u'\0';
  if (copied < path.size()) {
    SetLastError(error_code::kInsufficientBuffer);
    return capacity;
  }
  return static_cast<uint32_t>(copied);
}

}  // namespace platform
