#include "platform/error.h"
#include "platform/posix/registry_key_object.h"
#include "platform/posix/registry_key_paths.h"
#include "platform/posix/registry_names.h"

namespace platform {
namespace {

using registry_database::Hive;
using PathOperation = uint32_t (*)(const Hive&, int64_t, const std::vector<std::u16string>&,
                                   int64_t*);

int32_t OpenWith(PathOperation operation, RegistryRoot root, const char16_t* subkey,
                 RegistryKey* key) {
  if (key == nullptr) {
    return RegistryAnswer(error_code::kInvalidParameter);
  }
  *key = nullptr;
  if (!registry_key_paths::IsRoot(root)) {
    return RegistryAnswer(error_code::kInvalidHandle);
  }
  std::vector<std::u16string> names;
  if (!registry_names::SplitKeyPath(subkey, &names)) {
    return RegistryAnswer(error_code::kInvalidParameter);
  }
  auto object = std::make_unique<RegistryKeyObject>();
  uint32_t result = registry_database::SharedHive(&object->hive);
  if (result == error_code::kSuccess) {
    std::lock_guard lock(object->hive->mutex());
    result = operation(*object->hive, registry_key_paths::RootId(root), names, &object->id);
  }
  if (result == error_code::kSuccess) {
    *key = registry_handles::Adopt(std::move(object));
  }
  return RegistryAnswer(result);
}

}  // namespace

int32_t RegistryOpenKey(RegistryRoot root, const char16_t* subkey, RegistryKey* key) {
  return OpenWith(registry_key_paths::Find, root, subkey, key);
}

int32_t RegistryCreateKey(RegistryRoot root, const char16_t* subkey, RegistryKey* key) {
  return OpenWith(registry_key_paths::Create, root, subkey, key);
}

int32_t RegistryCloseKey(RegistryKey key) {
  const bool was_open = registry_handles::Release(key) != nullptr;
  return RegistryAnswer(was_open ? error_code::kSuccess : error_code::kInvalidHandle);
}

}  // namespace platform
