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

}  // namespace

std::string InstanceLockFolder(const char* runtimeFolder) {
  // A relative runtime folder is to be ignored, as XDG's rules say.
  if (runtimeFolder != nullptr && runtimeFolder[0] == '/') {
    return std::string(runtimeFolder) + "/pelmorand";
  }
  // /tmp is shared by every user: one folder there for all would be anybody's to take first,
  // and with it the rule of every other user.
  return "/tmp/pelmorand-" + std::to_string(geteuid());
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
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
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
