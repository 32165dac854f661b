// A replacement is written without a name (O_TMPFILE) and linked in only to be renamed over the
// file it replaces, so that nothing of it can outlive the process but in that moment. Where the
// file system makes no unnamed files, it is written under a name of its own that the process
// removes however it ends but by kill -9. Either way it holds an exclusive flock while it has a
// name, by which the leftover removal tells a living process's file from a dead one's.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/posix/file_descriptors.h"
#include "platform/posix/file_paths.h"
#include "platform/posix/replacement_names.h"
#include "platform/posix/system_errors.h"

namespace platform {
namespace {

// Like the folder's other files: the user writes it, everybody may read it.
constexpr mode_t kReplacementMode = 0644;
// Names of this process that are taken (by a leftover of an earlier process that had the same
// number, say) are passed over; this many in a row mean something else is wrong.
constexpr int kNameAttempts = 100;

// A file size limit would otherwise end the process in the middle of a write; ignored, the write
// fails (EFBIG) as on a full disk and the replacement is dropped.
void IgnoreFileSizeSignal() {
  static std::once_flag ignored;
  std::call_once(ignored, [] {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      signal(SIGXFSZ, SIG_IGN);
    }
  });
}

// `path` followed by ".tmp.", the process number and a number the process has not used yet.
std::string NextReplacementName(const std::string& path) {
  static std::atomic<unsigned> used{0};
  return path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(used++);
}

bool UnnamedFilesUnsupported(int errnoValue) {
  return errnoValue == EOPNOTSUPP || errnoValue == EISDIR || errnoValue == EINVAL;
}

// Never through a name that exists (O_EXCL), and kept before a signal can end the process.
int CreateNamed(const std::string& path) {
  const posix::EndingSignalsHeld held;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = NextReplacementName(path);
    const int descriptor =
        open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kReplacementMode);
    if (descriptor < 0 && errno == EEXIST) {
      continue;
    }
    if (descriptor >= 0 && !posix::KeepReplacementName(descriptor, name)) {
      unlink(name.c_str());
      close(descriptor);
      errno = EMFILE;
      return -1;
    }
    return descriptor;
  }
  errno = EEXIST;
  return -1;
}

// Gives the unnamed file a name of its own, then puts it over `path`; the name is gone again
// whatever the outcome.
int LinkAndRename(int descriptor, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = NextReplacementName(path);
    int linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc the file can still be named by its descriptor where that is allowed.
    if (linked != 0 && errno == ENOENT) {
      linked = linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    }
    if (linked != 0 && errno == EEXIST) {
      continue;
    }
    if (linked != 0) {
      return errno;
    }
    if (rename(name.c_str(), path.c_str()) != 0) {
      const int renameError = errno;
      unlink(name.c_str());
      return renameError;
    }
    return 0;
  }
  return EEXIST;
}

int Rename(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A rename is only durable once the folder that holds the new name is on disk.
bool SyncFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    return posix::FailWithErrno(errno);
  }
  const bool synced = fsync(descriptor) == 0;
  const int syncError = errno;
  close(descriptor);
  return synced || posix::FailWithErrno(syncError);
}

uint32_t PlacingError(int errnoValue) {
  return errnoValue == ENOENT ? error_code::kPathNotFound : posix::ErrorForErrno(errnoValue);
}

}  // namespace

// A folder is no file, whatever its mode, as on Windows.
bool IsReadOnlyFile(const char16_t* path) {
  const std::optional<std::string> native = posix::NativePath(path);
  struct stat status {};
  if (!native || (stat(native->c_str(), &status) == 0 && S_ISDIR(status.st_mode)) ||
      faccessat(AT_FDCWD, native->c_str(), W_OK, AT_EACCESS) == 0) {
    return false;
  }
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

FileHandle CreateReplacementFile(const char16_t* path) {
  const std::optional<std::string> native = posix::NativePath(path);
  if (!native) {
    return kInvalidFileHandle;
  }
  IgnoreFileSizeSignal();
  const std::string folder = posix::FolderOf(*native);
  int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kReplacementMode);
  if (descriptor < 0 && UnnamedFilesUnsupported(errno)) {
    descriptor = CreateNamed(*native);
  }
  if (descriptor < 0) {
    SetLastError(PlacingError(errno));
    return kInvalidFileHandle;
  }
  if (!posix::TakeLock(descriptor, LOCK_EX)) {
    CloseFile(descriptor);
    SetLastError(error_code::kSharingViolation);
    return kInvalidFileHandle;
  }
  return descriptor;
}

bool CommitReplacementFile(FileHandle file, const char16_t* path) {
  const std::optional<int> descriptor = posix::DescriptorOf(file);
  if (!descriptor) {
    return false;
  }
  const std::optional<std::string> native = posix::NativePath(path);
  if (!native) {
    const uint32_t pathError = LastError();
    CloseFile(file);
    return posix::FailWith(pathError);
  }
  int placingError = 0;
  {
    // The lock is let go only once the name is in place, so that no other process takes the
    // named replacement for a leftover meanwhile.
    const posix::EndingSignalsHeld held;
    const std::optional<std::string> name = posix::ReplacementName(*descriptor);
    placingError = name ? Rename(*name, *native) : LinkAndRename(*descriptor, *native);
    posix::ForgetReplacementName(*descriptor, placingError != 0);
    close(*descriptor);
  }
  if (placingError != 0) {
    return posix::FailWith(PlacingError(placingError));
  }
  return SyncFolder(posix::FolderOf(*native));
}

}  // namespace platform
