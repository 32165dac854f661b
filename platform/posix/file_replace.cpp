#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/posix/file_paths.h"
#include "platform/posix/system_errors.h"

namespace platform {
namespace {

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

}  // namespace

bool ReplaceFileAtomically(const char16_t* from, const char16_t* to) {
  const std::optional<std::string> source = posix::NativePath(from);
  if (!source) {
    return false;
  }
  const std::optional<std::string> target = posix::NativePath(to);
  if (!target) {
    return false;
  }
  if (rename(source->c_str(), target->c_str()) != 0) {
    if (errno != ENOENT) {
      return posix::FailWithErrno(errno);
    }
    struct stat status {};
    const bool sourceExists = lstat(source->c_str(), &status) == 0;
    return posix::FailWith(sourceExists ? error_code::kPathNotFound
                                        : posix::MissingFileError(*source));
  }
  return SyncFolder(posix::FolderOf(*target));
}

bool RemoveFile(const char16_t* path) {
  const std::optional<std::string> native = posix::NativePath(path);
  if (!native) {
    return false;
  }
  if (unlink(native->c_str()) != 0) {
    return posix::FailWith(errno == ENOENT ? posix::MissingFileError(*native)
                                           : posix::ErrorForErrno(errno));
  }
  return true;
}

}  // namespace platform
