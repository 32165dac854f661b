// What a registry key handle points to, and the table of handles that are open, so that a
// closed or foreign handle is answered with "invalid handle" instead of being followed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/posix/registry_database.h"
#include "platform/registry.h"

namespace platform {

// Where a handle's walk through its key's values stands: the index last found and its row.
struct ValueWalk {
  uint32_t index = 0;
  int64_t row = 0;
};

struct RegistryKeyObject {
  std::shared_ptr<registry_database::Hive> hive;
  int64_t id = 0;
  // Used and moved under the hive's mutex.
  std::optional<ValueWalk> walk;
};

namespace registry_handles {

RegistryKey Adopt(std::unique_ptr<RegistryKeyObject> object);

// The object behind an open handle; null for a handle that is closed or was never opened.
RegistryKeyObject* Find(RegistryKey key);

// Takes the handle out of the table; null when it was not open.
std::unique_ptr<RegistryKeyObject> Release(RegistryKey key);

}  // namespace registry_handles

// Sets the thread's last error when `result` is a failure, and answers it.
int32_t RegistryAnswer(uint32_t result);

}  // namespace platform
