#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "tools/pelmorand-reg/registry_choice.h"

namespace pelmorand::registry_tool {

const char kRegistryUsageText[] = "The registry is the system's; --hive is for Linux hives.\n";

bool UseRegistryOfCommand(const Command& command, std::string* problem) {
  if (!command.hive.empty()) {
    *problem = "--hive: Windows has one registry, the system's";
    return false;
  }
  return true;
}

// The C runtime would write every line feed as CR LF.
void WriteOutputUnchanged() {
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace pelmorand::registry_tool
