// Finding and creating keys by their path below a root.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/registry_database.h"
#include "platform/registry.h"

namespace platform::registry_key_paths {

bool IsRoot(RegistryRoot root);
int64_t RootId(RegistryRoot root);

// Follows `names` down from the key `start`; kFileNotFound when a key on the way is missing.
// Takes no transaction of its own, so it may run inside the caller's.
uint32_t Find(const registry_database::Hive& hive, int64_t start,
              const std::vector<std::u16string>& names, int64_t* id);

// As Find, creating every missing key on the way, all in one transaction.
uint32_t Create(const registry_database::Hive& hive, int64_t start,
                const std::vector<std::u16string>& names, int64_t* id);

}  // namespace platform::registry_key_paths
