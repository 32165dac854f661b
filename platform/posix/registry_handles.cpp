#include <mutex>
#include <unordered_set>

#include "platform/error.h"
#include "platform/posix/registry_key_object.h"

namespace platform {
namespace registry_handles {
namespace {

std::mutex open_keys_mutex;
std::unordered_set<RegistryKeyObject*> open_keys;

}  // namespace

RegistryKey Adopt(std::unique_ptr<RegistryKeyObject> object) {
  std::lock_guard lock(open_keys_mutex);
  open_keys.insert(object.get());
  return object.release();
}

RegistryKeyObject* Find(RegistryKey key) {
  std::lock_guard lock(open_keys_mutex);
  return open_keys.contains(key) ? key : nullptr;
}

std::unique_ptr<RegistryKeyObject> Release(RegistryKey key) {
  std::lock_guard lock(open_keys_mutex);
  if (open_keys.erase(key) == 0) {
    return nullptr;
  }
  return std::unique_ptr<RegistryKeyObject>(key);
}

}  // namespace registry_handles

int32_t RegistryAnswer(uint32_t result) {
  if (result != error_code::kSuccess) {
    SetLastError(result);
  }
  return static_cast<int32_t>(result);
}

}  // namespace platform
