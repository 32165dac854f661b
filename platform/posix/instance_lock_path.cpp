#include "platform/posix/instance_lock_path.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/error.h"
#include "platform/posix/system_errors.h"
#include "platform/posix/text_encoding.h"

namespace platform::posix {
namespace {

constexpr std::string_view kLockSuffix = ".lock";

// Creates the folder and whatever is missing above it (a new home may have no ~/.local/state),
// each new one private to the user.
bool MakeFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
    return true;
  }
  const size_t parentEnd = folder.find_last_of('/');
  if (errno != ENOENT || parentEnd == 0 || parentEnd == std::string::npos ||
      !MakeFolder(folder.substr(0, parentEnd))) {
    return false;
  }
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::optional<std::string> InstanceLockFolder(const char* runtimeFolder, const char* home) {
  // A relative setting is to be ignored, as XDG's rules say.
  if (runtimeFolder != nullptr && runtimeFolder[0] == '/') {
    return std::string(runtimeFolder) + "/pelmorand";
  }
  // Not /tmp: a folder there is anybody's to create first, and with it the lock, so that two
  // runs would go on at once.
  if (home != nullptr && home[0] == '/') {
    return std::string(home) + "/.local/state/pelmorand";
  }
  SetLastError(error_code::kPathNotFound);
  return std::nullopt;
}

std::optional<std::string> InstanceLockPath(const std::string& folder, std::u16string_view name) {
  const std::optional<std::string> bytes = PathBytesFromUtf16(name);
  const bool fileName = bytes && !bytes->empty() && *bytes != "." && *bytes != ".." &&
                        bytes->find('/') == std::string::npos &&
                        bytes->size() + kLockSuffix.size() <= NAME_MAX;
  if (!fileName) {
    SetLastError(error_code::kInvalidName);
    return std::nullopt;
  }
  return folder + "/" + *bytes + std::string(kLockSuffix);
}

bool PrepareInstanceLockFolder(const std::string& folder) {
  if (!MakeFolder(folder)) {
    return FailWithErrno(errno);
  }
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0) {
    return FailWithErrno(errno);
  }
  // Anyone who may write into the folder could remove the lock file and take the name.
  if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return FailWith(error_code::kAccessDenied);
  }
  return true;
}

}  // namespace platform::posix
