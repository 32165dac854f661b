#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/win32/registry_api.h"

namespace platform {
namespace {

using win32::registry_api::Answer;
using win32::registry_api::ApiKeyPath;
using win32::registry_api::ApiName;

constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

// A key the user may only read (HKEY_LOCAL_MACHINE without administrator rights) still serves
// the reads through a read-only handle; writes through it then fail with "access denied".
LSTATUS OpenExisting(HKEY root, const wchar_t* path, HKEY* key) {
  const LSTATUS result = RegOpenKeyExW(root, path, 0, kReadWrite, key);
  if (result != ERROR_ACCESS_DENIED) {
    return result;
  }
  return RegOpenKeyExW(root, path, 0, KEY_READ, key) == ERROR_SUCCESS ? ERROR_SUCCESS : result;
}

LSTATUS CreateOrOpen(HKEY root, const wchar_t* path, HKEY* key) {
  const LSTATUS result = RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         kReadWrite, nullptr, key, nullptr);
  if (result != ERROR_ACCESS_DENIED) {
    return result;
  }
  return RegOpenKeyExW(root, path, 0, KEY_READ, key) == ERROR_SUCCESS ? ERROR_SUCCESS : result;
}

using KeyOperation = LSTATUS (*)(HKEY, const wchar_t*, HKEY*);

int32_t OpenWith(KeyOperation operation, RegistryRoot root, const char16_t* subkey,
                 RegistryKey* key) {
  if (key == nullptr) {
    return Answer(ERROR_INVALID_PARAMETER);
  }
  *key = nullptr;
  const HKEY rootKey = win32::registry_api::RootKey(root);
  if (rootKey == nullptr) {
    return Answer(ERROR_INVALID_HANDLE);
  }
  const std::optional<std::u16string> path = ApiKeyPath(subkey);
  if (!path) {
    return Answer(ERROR_INVALID_PARAMETER);
  }
  HKEY opened = nullptr;
  const LSTATUS result = operation(rootKey, ApiName(path->c_str()), &opened);
  if (result == ERROR_SUCCESS) {
    *key = win32::registry_api::FromHkey(opened);
  }
  return Answer(result);
}

}  // namespace

int32_t RegistryOpenKey(RegistryRoot root, const char16_t* subkey, RegistryKey* key) {
  return OpenWith(OpenExisting, root, subkey, key);
}

int32_t RegistryCreateKey(RegistryRoot root, const char16_t* subkey, RegistryKey* key) {
  return OpenWith(CreateOrOpen, root, subkey, key);
}

int32_t RegistryCloseKey(RegistryKey key) {
  return Answer(RegCloseKey(win32::registry_api::ToHkey(key)));
}

}  // namespace platform
