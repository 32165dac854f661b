// A leftover is told from a living process's replacement by the exclusive flock that every
// replacement holds while it has a name: a file whose lock can be had belongs to nobody any
// more. What is no regular file is removed without being opened, so that nothing planted there
// is followed, waited on or set off.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/file_paths.h"

namespace platform {
namespace {

std::vector<std::string> NamesBeginningWith(DIR* folder, const std::string& prefix) {
  std::vector<std::string> names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) == 0) {
      names.push_back(name);
    }
  }
  return names;
}

bool OwnedByNobody(int folder, const std::string& name, const struct stat& named) {
  const int descriptor =
      openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    return false;
  }
  struct stat opened {};
  const bool same = fstat(descriptor, &opened) == 0 && opened.st_dev == named.st_dev &&
                    opened.st_ino == named.st_ino;
  int locked = -1;
  while (same && (locked = flock(descriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  close(descriptor);
  // Where no lock can be had at all, a living process's file cannot be told apart: it stays.
  return locked == 0;
}

void RemoveLeftover(int folder, const std::string& name) {
  struct stat named {};
  if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(named.st_mode)) {
    return;
  }
  if (!S_ISREG(named.st_mode) || OwnedByNobody(folder, name, named)) {
    unlinkat(folder, name.c_str(), 0);
  }
}

}  // namespace

void RemoveLeftoverReplacements(const char16_t* path) {
  const std::optional<std::string> native = posix::NativePath(path);
  if (!native) {
    return;
  }
  const int descriptor = open(posix::FolderOf(*native).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    return;
  }
  DIR* const folder = fdopendir(descriptor);
  if (folder == nullptr) {
    close(descriptor);
    return;
  }
  const size_t separator = native->find_last_of('/');
  const std::string prefix =
      (separator == std::string::npos ? *native : native->substr(separator + 1)) + ".tmp";
  // Listed whole first: a folder read while its entries go may skip or repeat some.
  for (const std::string& name : NamesBeginningWith(folder, prefix)) {
    RemoveLeftover(dirfd(folder), name);
  }
  closedir(folder);
}

}  // namespace platform
