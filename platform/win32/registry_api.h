// What the files behind registry.h share: the roots, key handles and names in the form the
// registry API takes them, and the answer that also sets the thread's last error.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace platform::win32::registry_api {

// A key travels through the program as the API's own handle.
inline HKEY ToHkey(RegistryKey key) {
  return reinterpret_cast<HKEY>(key);
}
inline RegistryKey FromHkey(HKEY key) {
  return reinterpret_cast<RegistryKey>(key);
}

// The program's UTF-16 text is what the API's wide characters are on this platform.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline const wchar_t* ApiName(const char16_t* name) {
  return reinterpret_cast<const wchar_t*>(name);
}
inline wchar_t* ApiName(char16_t* name) {
  return reinterpret_cast<wchar_t*>(name);
}

// The predefined key of `root`; null for a value that is no root.
HKEY RootKey(RegistryRoot root);

// `path` as the API takes it: without the leading "\" the program may write, which the API
// refuses. Nullopt when a key name on the way is empty ("a\\b", "a\").
std::optional<std::u16string> ApiKeyPath(const char16_t* path);

// Sets the thread's last error when `result` is a failure, and answers it.
int32_t Answer(LSTATUS result);

}  // namespace platform::win32::registry_api
