#include "platform/posix/instance_lock_path.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/error.h"
#include "platform/posix/executable_path.h"
#include "platform/posix/file_paths.h"
#include "platform/posix/registry_hive.h"
#include "platform/posix/system_errors.h"
#include "platform/posix/text_encoding.h"

namespace platform::posix {
namespace {

constexpr std::string_view kLockSuffix = ".lock";

// Creates the folder and whatever is missing above it, each new one private to the user.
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

std::optional<std::string> RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) {
    return std::nullopt;
  }
  return std::string(resolved);
}

std::string NameOf(const std::string& path) {
  const size_t separator = path.find_last_of('/');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The hive file as it really lies; a hive not made yet by where its folder lies.
std::optional<std::string> RealHivePath(const std::string& hive) {
  if (const std::optional<std::string> real = RealPath(hive)) {
    return real;
  }
  const std::optional<std::string> folder = RealPath(FolderOf(hive));
  if (!folder) {
    return std::nullopt;
  }
  return (*folder == "/" ? "" : *folder) + "/" + NameOf(hive);
}

// The same folder under any path: a copy of the program elsewhere has files of its own.
std::optional<std::string> ProgramFolderKey() {
  const std::string executable = ExecutablePath();
  struct stat folder {};
  if (executable.empty() || stat(FolderOf(executable).c_str(), &folder) != 0) {
    return std::nullopt;
  }
  char key[48];
  std::snprintf(key, sizeof key, "%llx-%llx", static_cast<unsigned long long>(folder.st_dev),
                static_cast<unsigned long long>(folder.st_ino));
  return std::string(key);
}

}  // namespace

std::optional<std::string> InstanceLockPath(std::u16string_view name) {
  const std::optional<std::string> bytes = PathBytesFromUtf16(name);
  if (!bytes || bytes->empty() || *bytes == "." || *bytes == ".." ||
      bytes->find('/') != std::string::npos) {
    SetLastError(error_code::kInvalidName);
    return std::nullopt;
  }
  const std::string hive = RegistryHivePath();
  if (hive.empty()) {
    SetLastError(error_code::kPathNotFound);
    return std::nullopt;
  }
  const std::optional<std::string> realHive = RealHivePath(hive);
  const std::optional<std::string> folderKey = realHive ? ProgramFolderKey() : std::nullopt;
  if (!folderKey) {
    FailWithErrno(errno);
    return std::nullopt;
  }
  const std::string file =
      NameOf(*realHive) + "." + *bytes + "." + *folderKey + std::string(kLockSuffix);
  if (file.size() > NAME_MAX) {
    SetLastError(error_code::kInvalidName);
    return std::nullopt;
  }
  return FolderOf(*realHive) + (FolderOf(*realHive) == "/" ? "" : "/") + file;
}

bool PrepareHiveFolder() {
  const std::string hive = RegistryHivePath();
  if (hive.empty()) {
    return FailWith(error_code::kPathNotFound);
  }
  return MakeFolder(FolderOf(hive)) || FailWithErrno(errno);
}

bool IsPrivateLockFolder(const std::string& lockPath) {
  struct stat status {};
  if (lstat(FolderOf(lockPath).c_str(), &status) != 0) {
    return FailWithErrno(errno);
  }
  if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return FailWith(error_code::kAccessDenied);
  }
  return true;
}

}  // namespace platform::posix
