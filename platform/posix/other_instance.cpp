// The request to come forward is SIGWINCH. Its default action is to be ignored, so a process
// that has not asked for it is never stopped or ended by it; the window manager draws nothing
// without a display, and a display presenter can take the signal as its cue to raise the
// window. The process is checked to run this very executable first, so a stale lock file can
// never aim the signal at an unrelated process that took over the number.
#include "platform/posix/other_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/error.h"
#include "platform/posix/instance_lock_path.h"
#include "platform/posix/system_errors.h"

namespace platform::posix {
namespace {

// Room for the largest process number and its line feed.
constexpr size_t kLockContentRoom = 32;

bool SameFile(const char* first, const char* second) {
  struct stat firstStatus {};
  struct stat secondStatus {};
  return stat(first, &firstStatus) == 0 && stat(second, &secondStatus) == 0 &&
         firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

std::string ReadLockContent(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (descriptor < 0) {
    return {};
  }
  std::string content(kLockContentRoom, '\0');
  ssize_t length = -1;
  do {
    length = read(descriptor, content.data(), content.size());
  } while (length < 0 && errno == EINTR);
  close(descriptor);
  content.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return content;
}

}  // namespace

std::optional<pid_t> ParseLockHolder(std::string_view content) {
  const size_t end = content.find('\n');
  if (end == 0 || end == std::string_view::npos) {
    return std::nullopt;
  }
  long long process = 0;
  for (const char digit : content.substr(0, end)) {
    if (digit < '0' || digit > '9') {
      return std::nullopt;
    }
    process = process * 10 + (digit - '0');
    if (process > INT_MAX) {
      return std::nullopt;
    }
  }
  if (process == 0) {
    return std::nullopt;
  }
  return static_cast<pid_t>(process);
}

std::optional<pid_t> FindOtherInstance(std::u16string_view name) {
  const std::optional<std::string> path = InstanceLockPath(name);
  if (!path) {
    return std::nullopt;
  }
  const std::optional<pid_t> holder = ParseLockHolder(ReadLockContent(*path));
  if (!holder || *holder == getpid() || !IsRunningThisProgram(*holder)) {
    return std::nullopt;
  }
  return holder;
}

bool IsRunningThisProgram(pid_t process) {
  const std::string executable = "/proc/" + std::to_string(process) + "/exe";
  return SameFile(executable.c_str(), "/proc/self/exe");
}

bool AskOtherInstanceForward(pid_t process) {
  if (!IsRunningThisProgram(process)) {
    return FailWith(error_code::kInvalidWindowHandle);
  }
  if (kill(process, SIGWINCH) != 0) {
    return FailWith(errno == ESRCH ? error_code::kInvalidWindowHandle : ErrorForErrno(errno));
  }
  return true;
}

}  // namespace platform::posix
