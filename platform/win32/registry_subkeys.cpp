#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/win32/registry_api.h"

namespace platform {

using win32::registry_api::Answer;

int32_t RegistryEnumSubkey(RegistryKey key, uint32_t index, char16_t* name, uint32_t* nameLength) {
  if (name == nullptr || nameLength == nullptr) {
    return Answer(ERROR_INVALID_PARAMETER);
  }
  DWORD length = *nameLength;
  const LSTATUS result =
      RegEnumKeyExW(win32::registry_api::ToHkey(key), index, win32::registry_api::ApiName(name),
                    &length, nullptr, nullptr, nullptr, nullptr);
  *nameLength = length;
  return Answer(result);
}

int32_t RegistryDeleteTree(RegistryRoot root, const char16_t* subkey) {
  const HKEY rootKey = win32::registry_api::RootKey(root);
  if (rootKey == nullptr) {
    return Answer(ERROR_INVALID_HANDLE);
  }
  const std::optional<std::u16string> path = win32::registry_api::ApiKeyPath(subkey);
  if (!path) {
    return Answer(ERROR_INVALID_PARAMETER);
  }
  // Here a root is the whole machine's or the whole user's registry, not a store of the
  // program's own: emptying one is never what a caller can mean.
  if (path->empty()) {
    return Answer(ERROR_ACCESS_DENIED);
  }
  return Answer(RegDeleteTreeW(rootKey, win32::registry_api::ApiName(path->c_str())));
}

}  // namespace platform
