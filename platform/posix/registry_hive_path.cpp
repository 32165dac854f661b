#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/posix/registry_database.h"
#include "platform/posix/registry_hive.h"

namespace platform {
namespace {

std::mutex chosen_hive_mutex;
std::string chosen_hive;

// The XDG rules ignore an unset, empty or relative setting.
std::string AbsoluteSetting(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') {
    return {};
  }
  return value;
}

}  // namespace

void UseRegistryHive(const std::string& path) {
  {
    std::lock_guard lock(chosen_hive_mutex);
    chosen_hive = path;
  }
  registry_database::ReleaseSharedHive();
}

std::string RegistryHivePath() {
  {
    std::lock_guard lock(chosen_hive_mutex);
    if (!chosen_hive.empty()) {
      return chosen_hive;
    }
  }
  const char* explicit_hive = std::getenv("PELMORAND_REGISTRY");
  if (explicit_hive != nullptr && explicit_hive[0] != '\0') {
    return explicit_hive;
  }
  std::string data_home = AbsoluteSetting("XDG_DATA_HOME");
  if (data_home.empty()) {
    std::string home = AbsoluteSetting("HOME");
    if (home.empty()) {
      return {};
    }
    data_home = home + "/.local/share";
  }
  return data_home + "/pelmorand/registry.db";
}

}  // namespace platform
