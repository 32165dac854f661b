/*
 * Points the platform at the hive a command names and otherwise leaves its choice alone; no
 * command is refused.
 */
#include "platform/posix/registry_hive.h"
#include "tools/pelmorand-reg/registry_choice.h"

namespace pelmorand::registry_tool {

const char kRegistryUsageText[] =
    "The hive is PATH, else $PELMORAND_REGISTRY, else "
    "${XDG_DATA_HOME:-$HOME/.local/share}/pelmorand/registry.db.\n";

bool UseRegistryOfCommand(const Command& command, std::string* /*problem*/) {
  if (!command.hive.empty()) {
    platform::UseRegistryHive(command.hive);
  }
  return true;
}

// POSIX streams do not translate line ends.
void WriteOutputUnchanged() {}

}  // namespace pelmorand::registry_tool
