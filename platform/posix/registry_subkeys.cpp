#include "platform/error.h"
#include "platform/posix/registry_key_object.h"
#include "platform/posix/registry_key_paths.h"
#include "platform/posix/registry_names.h"

namespace platform {
namespace {

using registry_database::Hive;
using registry_database::ResultFromSqlite;
using registry_database::Statement;
using registry_database::WriteTransaction;

// The key goes with everything below it, through the cascading foreign keys.
int DeleteKey(const Hive& hive, int64_t id) {
  Statement remove(hive, "DELETE FROM registry_keys WHERE id = ?1");
  remove.Bind(1, id);
  return remove.Step();
}

uint32_t DeleteTree(const Hive& hive, RegistryRoot root, const std::vector<std::u16string>& names) {
  WriteTransaction transaction(hive);
  if (transaction.begin_result() != SQLITE_OK) {
    return ResultFromSqlite(transaction.begin_result());
  }
  int64_t id = 0;
  const uint32_t found =
      registry_key_paths::Find(hive, registry_key_paths::RootId(root), names, &id);
  if (found != error_code::kSuccess) {
    return found;
  }
  const int removed = DeleteKey(hive, id);
  if (removed != SQLITE_DONE) {
    return ResultFromSqlite(removed);
  }
  return ResultFromSqlite(transaction.Commit());
}

}  // namespace

int32_t RegistryEnumSubkey(RegistryKey key, uint32_t index, char16_t* name, uint32_t* nameLength) {
  const RegistryKeyObject* object = registry_handles::Find(key);
  if (object == nullptr) {
    return RegistryAnswer(error_code::kInvalidHandle);
  }
  if (name == nullptr || nameLength == nullptr) {
    return RegistryAnswer(error_code::kInvalidParameter);
  }
  std::lock_guard lock(object->hive->mutex());
  Statement subkey(*object->hive,
                   "SELECT name FROM registry_keys WHERE parent = ?1 "
                   "ORDER BY folded LIMIT 1 OFFSET ?2");
  subkey.Bind(1, object->id);
  subkey.Bind(2, int64_t{index});
  const int found = subkey.Step();
  if (found == SQLITE_DONE) {
    return RegistryAnswer(error_code::kNoMoreItems);
  }
  if (found != SQLITE_ROW) {
    return RegistryAnswer(ResultFromSqlite(found));
  }
  return RegistryAnswer(registry_names::CopyName(registry_names::NameFromStored(subkey.BytesAt(0)),
                                                 name, nameLength));
}

int32_t RegistryDeleteTree(RegistryRoot root, const char16_t* subkey) {
  if (!registry_key_paths::IsRoot(root)) {
    return RegistryAnswer(error_code::kInvalidHandle);
  }
  std::vector<std::u16string> names;
  if (!registry_names::SplitKeyPath(subkey, &names)) {
    return RegistryAnswer(error_code::kInvalidParameter);
  }
  // As on Windows, where a root is the machine's or the user's whole registry.
  if (names.empty()) {
    return RegistryAnswer(error_code::kAccessDenied);
  }
  std::shared_ptr<Hive> hive;
  uint32_t result = registry_database::SharedHive(&hive);
  if (result == error_code::kSuccess) {
    std::lock_guard lock(hive->mutex());
    result = DeleteTree(*hive, root, names);
  }
  return RegistryAnswer(result);
}

}  // namespace platform
