// A named mutex is an exclusive flock on the name's lock file. The descriptor is never closed,
// so the lock lasts exactly as long as the process: the kernel drops it when the process ends,
// however it ends. The file is left in place, since removing it would let two processes each
// lock a different file of the same name.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/instance.h"
#include "platform/posix/instance_lock_path.h"
#include "platform/posix/system_errors.h"

namespace platform {

struct NamedMutexObject {
  // -1 when another process held the name: this handle then only stands for it.
  int lockDescriptor = -1;
};

namespace {

// Handles are never closed by the program; keeping them here lets leak checkers see them.
std::vector<std::unique_ptr<NamedMutexObject>>& LivingMutexes() {
  static auto* mutexes = new std::vector<std::unique_ptr<NamedMutexObject>>();
  return *mutexes;
}

NamedMutex Keep(int lockDescriptor, uint32_t lastError) {
  static std::mutex guard;
  auto mutex = std::make_unique<NamedMutexObject>();
  mutex->lockDescriptor = lockDescriptor;
  const NamedMutex kept = mutex.get();
  {
    std::lock_guard lock(guard);
    LivingMutexes().push_back(std::move(mutex));
  }
  SetLastError(lastError);
  return kept;
}

// Written over the old number before the file is cut to length, so that a reader never finds
// the file empty; the line feed tells a whole number from one being written.
void NameHolder(int descriptor) {
  const std::string holder = std::to_string(getpid()) + "\n";
  if (pwrite(descriptor, holder.data(), holder.size(), 0) == static_cast<ssize_t>(holder.size())) {
    // A longer number left by an earlier holder would otherwise trail after the line feed.
    [[maybe_unused]] const int truncated = ftruncate(descriptor, static_cast<off_t>(holder.size()));
  }
}

}  // namespace

NamedMutex CreateNamedMutex(const char16_t* name) {
  // An unnamed mutex is shared with nobody, so nothing outside the process is needed for it.
  if (name == nullptr || name[0] == u'\0') {
    return Keep(-1, error_code::kSuccess);
  }
  if (!posix::PrepareHiveFolder()) {
    return nullptr;
  }
  const std::optional<std::string> path = posix::InstanceLockPath(name);
  if (!path || !posix::IsPrivateLockFolder(*path)) {
    return nullptr;
  }
  const int descriptor =
      open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (descriptor < 0) {
    posix::FailWithErrno(errno);
    return nullptr;
  }
  while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      continue;
    }
    const int lockError = errno;
    close(descriptor);
    if (lockError == EWOULDBLOCK) {
      return Keep(-1, error_code::kAlreadyExists);
    }
    posix::FailWithErrno(lockError);
    return nullptr;
  }
  NameHolder(descriptor);
  return Keep(descriptor, error_code::kSuccess);
}

}  // namespace platform
