#include "platform/posix/internet_cookie_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/posix/file_descriptors.h"
#include "platform/posix/internet_cookie_jar.h"
#include "platform/posix/registry_hive.h"

namespace platform::http {
namespace {

constexpr std::chrono::milliseconds kLockWait{3000};
constexpr std::chrono::milliseconds kLockPause{5};

class OpenDescriptor {
 public:
  explicit OpenDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~OpenDescriptor() {
    if (descriptor_ >= 0) {
      close(descriptor_);
    }
  }
  OpenDescriptor(const OpenDescriptor&) = delete;
  OpenDescriptor& operator=(const OpenDescriptor&) = delete;

  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Up to one byte past the bound, so that a file grown past it since it was measured is told.
bool ReadWhole(int descriptor, size_t expectedSize, std::string* text) {
  size_t room = std::min(expectedSize, kMostCookieFileBytes) + 1;
  size_t length = 0;
  text->resize(room);
  for (;;) {
    const ssize_t got = read(descriptor, text->data() + length, room - length);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return false;
    }
    if (got == 0) {
      text->resize(length);
      return true;
    }
    length += static_cast<size_t>(got);
    if (length == room) {
      if (room > kMostCookieFileBytes) {
        return false;
      }
      room = std::min(room * 2, kMostCookieFileBytes + 1);
      text->resize(room);
    }
  }
}

bool WriteWhole(int descriptor, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t step = write(descriptor, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) {
      continue;
    }
    if (step <= 0) {
      return false;
    }
    written += static_cast<size_t>(step);
  }
  return true;
}

}  // namespace

std::string CookieFilePath() {
  const std::string hive = RegistryHivePath();
  return hive.empty() ? std::string() : hive + ".cookies";
}

std::string ReadCookieFile(const std::string& path) {
  // A FIFO would wait for a writer and a device may act when opened, so only a name that is a
  // regular file by itself is opened, and what was opened must still be that file.
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
      static_cast<size_t>(named.st_size) > kMostCookieFileBytes) {
    return {};
  }
  const OpenDescriptor file(
      open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
  struct stat opened {};
  if (file.get() < 0 || fstat(file.get(), &opened) != 0 || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    return {};
  }
  std::string text;
  if (!ReadWhole(file.get(), static_cast<size_t>(opened.st_size), &text)) {
    return {};
  }
  return text;
}

bool ReplaceCookieFile(const std::string& path, const std::string& text) {
  // Only a writer that holds the lock uses the temporary, so one left by a writer that was
  // killed is no one's.
  const std::string temporary = path + ".tmp";
  unlink(temporary.c_str());
  const int descriptor =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return false;
  }
  const bool whole = WriteWhole(descriptor, text) && fsync(descriptor) == 0;
  if (close(descriptor) != 0 || !whole || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

CookieFileLock::CookieFileLock(const std::string& path) {
  const std::string name = path + ".lock";
  const int descriptor =
      open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  struct stat status {};
  if (descriptor < 0) {
    return;
  }
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  while (!posix::TakeLock(descriptor, LOCK_EX)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      close(descriptor);
      return;
    }
    std::this_thread::sleep_for(kLockPause);
  }
  descriptor_ = descriptor;
}

CookieFileLock::~CookieFileLock() {
  if (descriptor_ >= 0) {
    close(descriptor_);
  }
}

}  // namespace platform::http
