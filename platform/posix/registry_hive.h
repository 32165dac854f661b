// Where the POSIX registry keeps its hive: one SQLite file holding both roots.
#pragma once

#include <string>

namespace platform {

// Makes every later registry call use the hive file at `path`, whatever the environment says;
// an empty path returns to the environment ($PELMORAND_REGISTRY, else the XDG data folder).
void UseRegistryHive(const std::string& path);

// The hive file the next registry call will use; empty when no location can be found (neither
// $PELMORAND_REGISTRY, $XDG_DATA_HOME nor $HOME is set).
std::string RegistryHivePath();

}  // namespace platform
