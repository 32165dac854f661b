/*
 * Turns typed paths into a root and a subkey, and back into text. Parsing splits at the first
 * backslash, checks the part below the root for empty key names, then looks the root up in a table
 * of long and short names. KeyPathText gives the long name, so a parsed path survives being
 * written and parsed again.
 */
#include "tools/pelmorand-reg/key_path.h"

namespace pelmorand::registry_tool {
namespace {

struct RootName {
  std::u16string_view name;
  platform::RegistryRoot root;
};

// Upper case is required here: SameRootName raises the typed letters alone, so "hklm" is compared
// as "HKLM".
constexpr RootName kRootNames[] = {
    {u"HKEY_LOCAL_MACHINE", platform::RegistryRoot::kLocalMachine},
    {u"HKLM", platform::RegistryRoot::kLocalMachine},
    {u"HKEY_CURRENT_USER", platform::RegistryRoot::kCurrentUser},
    {u"HKCU", platform::RegistryRoot::kCurrentUser},
};

char16_t AsciiUpper(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

bool SameRootName(std::u16string_view typed, std::u16string_view name) {
  if (typed.size() != name.size()) {
    return false;
  }
  for (size_t i = 0; i < typed.size(); ++i) {
    if (AsciiUpper(typed[i]) != name[i]) {
      return false;
    }
  }
  return true;
}

// An empty subkey is the root itself and passes; otherwise a leading, trailing or doubled
// backslash means a key without a name.
bool HasEmptyKeyName(std::u16string_view subkey) {
  if (subkey.empty()) {
    return false;
  }
  return subkey.front() == u'\\' || subkey.back() == u'\\' ||
         subkey.find(u"\\\\") != std::u16string_view::npos;
}

}  // namespace

std::optional<KeyPath> ParseKeyPath(std::u16string_view text) {
  const size_t separator = text.find(u'\\');
  const std::u16string_view root_name = text.substr(0, separator);
  const std::u16string_view subkey =
      separator == std::u16string_view::npos ? std::u16string_view() : text.substr(separator + 1);
  if (separator != std::u16string_view::npos && subkey.empty()) {
    return std::nullopt;
  }
  if (HasEmptyKeyName(subkey)) {
    return std::nullopt;
  }
  for (const RootName& candidate : kRootNames) {
    if (SameRootName(root_name, candidate.name)) {
      return KeyPath{candidate.root, std::u16string(subkey)};
    }
  }
  return std::nullopt;
}

std::u16string KeyPathText(const KeyPath& key) {
  std::u16string text = key.root == platform::RegistryRoot::kLocalMachine ? u"HKEY_LOCAL_MACHINE"
                                                                          : u"HKEY_CURRENT_USER";
  if (!key.subkey.empty()) {
    text += u'\\';
    text += key.subkey;
  }
  return text;
}

KeyPath Subkey(const KeyPath& key, std::u16string_view name) {
  KeyPath child = key;
  // Directly below a root the name stands alone, as a leading backslash would mean an empty key
  // name.
  if (!child.subkey.empty()) {
    child.subkey += u'\\';
  }
  child.subkey += name;
  return child;
}

}  // namespace pelmorand::registry_tool
