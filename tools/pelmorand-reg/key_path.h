// Key paths as people type them: a root (HKLM, HKCU or the long names) and the path below it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace pelmorand::registry_tool {

struct KeyPath {
  platform::RegistryRoot root = platform::RegistryRoot::kLocalMachine;
  std::u16string subkey;  // empty for the root itself

  bool operator==(const KeyPath&) const = default;
};

// "HKLM\Pelmorand", "HKEY_CURRENT_USER\ControlPanel\Owner", "hkcu"; root names in any letter
// case. Nothing for another root or an empty key name on the way.
std::optional<KeyPath> ParseKeyPath(std::u16string_view text);

// The path with the long root name, as regedit writes it.
std::u16string KeyPathText(const KeyPath& key);

// The path of the subkey `name` of `key`.
KeyPath Subkey(const KeyPath& key, std::u16string_view name);

}  // namespace pelmorand::registry_tool
