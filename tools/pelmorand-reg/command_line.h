// The tool's command line, read into a command without touching the registry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pelmorand-reg/key_path.h"

namespace pelmorand::registry_tool {

enum class Action { kHelp, kSet, kGet, kList, kDelete, kExport, kImport };

struct Command {
  Action action = Action::kHelp;
  std::string hive;  // from --hive; empty when the environment decides
  std::optional<KeyPath> key;
  std::optional<std::u16string> name;
  uint32_t type = 0;
  std::string data;
  bool raw = false;
  std::string file;
};

struct CommandLine {
  std::optional<Command> command;
  std::string usage_error;  // one line, when there is no command
};

// `arguments` without the program's own name.
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

extern const char kUsageText[];

}  // namespace pelmorand::registry_tool
