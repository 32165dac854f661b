#include <sys/stat.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/posix/registry_database.h"
#include "platform/posix/registry_hive.h"

namespace platform::registry_database {
namespace {

struct KeptHive {
  std::shared_ptr<Hive> hive;
  pid_t process = 0;
  dev_t device = 0;
  ino_t inode = 0;
};

std::mutex kept_hive_mutex;
KeptHive kept_hive;

// A hive file deleted or replaced behind our back must not go on receiving writes that nobody
// will ever read; a connection inherited through fork() belongs to the parent.
bool StillUsable(const KeptHive& kept, const std::string& path) {
  struct stat facts {};
  return kept.hive != nullptr && kept.hive->path() == path && kept.process == getpid() &&
         stat(path.c_str(), &facts) == 0 && facts.st_dev == kept.device &&
         facts.st_ino == kept.inode;
}

}  // namespace

uint32_t SharedHive(std::shared_ptr<Hive>* hive) {
  const std::string path = RegistryHivePath();
  if (path.empty()) {
    return error_code::kPathNotFound;
  }
  std::lock_guard lock(kept_hive_mutex);
  if (!StillUsable(kept_hive, path)) {
    kept_hive = {};
    std::unique_ptr<Hive> opened;
    const uint32_t result = OpenHive(path, &opened);
    if (result != error_code::kSuccess) {
      return result;
    }
    struct stat facts {};
    if (stat(path.c_str(), &facts) != 0) {
      return error_code::kFileNotFound;
    }
    kept_hive = {std::move(opened), getpid(), facts.st_dev, facts.st_ino};
  }
  *hive = kept_hive.hive;
  return error_code::kSuccess;
}

void ReleaseSharedHive() {
  std::lock_guard lock(kept_hive_mutex);
  kept_hive = {};
}

}  // namespace platform::registry_database
