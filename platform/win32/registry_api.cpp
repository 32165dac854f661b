#include "platform/win32/registry_api.h"

#include <string_view>

#include "platform/error.h"

namespace platform::win32::registry_api {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kLocalMachine:
      return HKEY_LOCAL_MACHINE;
    case RegistryRoot::kCurrentUser:
      return HKEY_CURRENT_USER;
  }
  return nullptr;
}

std::optional<std::u16string> ApiKeyPath(const char16_t* path) {
  std::u16string_view rest = path == nullptr ? std::u16string_view() : std::u16string_view(path);
  if (rest.starts_with(u'\\')) {
    rest.remove_prefix(1);
  }
  // Every step of a path must name a key; a path with an empty name is refused as on the
  // program's other platform, rather than left to however the API reads it.
  if (rest.starts_with(u'\\') || rest.ends_with(u'\\') || rest.find(u"\\\\") != rest.npos) {
    return std::nullopt;
  }
  return std::u16string(rest);
}

int32_t Answer(LSTATUS result) {
  if (result != ERROR_SUCCESS) {
    SetLastError(static_cast<uint32_t>(result));
  }
  return static_cast<int32_t>(result);
}

}  // namespace platform::win32::registry_api
