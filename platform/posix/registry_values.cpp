#include <cstring>
#include <string_view>

#include "platform/error.h"
#include "platform/posix/registry_key_object.h"
#include "platform/posix/registry_names.h"
#include "platform/posix/registry_value_at_index.h"

namespace platform {
namespace {

using registry_database::ResultFromSqlite;
using registry_database::Statement;

std::u16string_view ValueName(const char16_t* name) {
  return name == nullptr ? std::u16string_view() : std::u16string_view(name);
}

// Delivers a value's type and data to the caller's optional outputs: with no data room the
// size alone; with too little room kMoreData and the size needed, the data left untouched.
uint32_t DeliverData(int64_t type, std::string_view bytes, uint32_t* type_out, uint8_t* data,
                     uint32_t* data_size) {
  if (type_out != nullptr) {
    *type_out = static_cast<uint32_t>(type);
  }
  if (data_size == nullptr) {
    return error_code::kSuccess;
  }
  const uint32_t room = *data_size;
  *data_size = static_cast<uint32_t>(bytes.size());
  if (data == nullptr) {
    return error_code::kSuccess;
  }
  if (bytes.size() > room) {
    return error_code::kMoreData;
  }
  if (!bytes.empty()) {
    std::memcpy(data, bytes.data(), bytes.size());
  }
  return error_code::kSuccess;
}

}  // namespace

int32_t RegistryEnumValue(RegistryKey key, uint32_t index, char16_t* name, uint32_t* nameLength,
                          uint32_t* type, uint8_t* data, uint32_t* dataSize) {
  RegistryKeyObject* object = registry_handles::Find(key);
  if (object == nullptr) {
    return RegistryAnswer(error_code::kInvalidHandle);
  }
  if (name == nullptr || nameLength == nullptr || (data != nullptr && dataSize == nullptr)) {
    return RegistryAnswer(error_code::kInvalidParameter);
  }
  std::lock_guard lock(object->hive->mutex());
  const registry_values::ValueAtIndex value(*object, index);
  if (value.result() == SQLITE_DONE) {
    return RegistryAnswer(error_code::kNoMoreItems);
  }
  if (value.result() != SQLITE_ROW) {
    return RegistryAnswer(ResultFromSqlite(value.result()));
  }
  const std::string_view bytes = value.data();
  if (data != nullptr && bytes.size() > *dataSize) {
    *dataSize = static_cast<uint32_t>(bytes.size());
    return RegistryAnswer(error_code::kMoreData);
  }
  const uint32_t copied =
      registry_names::CopyName(registry_names::NameFromStored(value.name()), name, nameLength);
  if (copied != error_code::kSuccess) {
    return RegistryAnswer(copied);
  }
  return RegistryAnswer(DeliverData(value.type(), bytes, type, data, dataSize));
}

int32_t RegistryQueryValue(RegistryKey key, const char16_t* name, uint32_t* type, uint8_t* data,
                           uint32_t* dataSize) {
  const RegistryKeyObject* object = registry_handles::Find(key);
  if (object == nullptr) {
    return RegistryAnswer(error_code::kInvalidHandle);
  }
  if (data != nullptr && dataSize == nullptr) {
    return RegistryAnswer(error_code::kInvalidParameter);
  }
  std::lock_guard lock(object->hive->mutex());
  Statement value(*object->hive,
                  "SELECT type, data FROM registry_values WHERE key_id = ?1 AND folded = ?2");
  value.Bind(1, object->id);
  value.Bind(2, registry_names::FoldedName(ValueName(name)));
  const int found = value.Step();
  if (found == SQLITE_DONE) {
    return RegistryAnswer(error_code::kFileNotFound);
  }
  if (found != SQLITE_ROW) {
    return RegistryAnswer(ResultFromSqlite(found));
  }
  return RegistryAnswer(DeliverData(value.IntegerAt(0), value.BytesAt(1), type, data, dataSize));
}

int32_t RegistrySetValue(RegistryKey key, const char16_t* name, uint32_t type, const uint8_t* data,
                         uint32_t dataSize) {
  const RegistryKeyObject* object = registry_handles::Find(key);
  if (object == nullptr) {
    return RegistryAnswer(error_code::kInvalidHandle);
  }
  if (data == nullptr && dataSize != 0) {
    return RegistryAnswer(error_code::kInvalidParameter);
  }
  std::lock_guard lock(object->hive->mutex());
  // Replacing in place keeps the value's id, hence its place in the enumeration, and the
  // letter case it was created with.
  Statement store(*object->hive,
                  "INSERT INTO registry_values (key_id, name, folded, type, data) "
                  "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (key_id, folded) "
                  "DO UPDATE SET type = excluded.type, data = excluded.data");
  store.Bind(1, object->id);
  store.Bind(2, registry_names::StoredName(ValueName(name)));
  store.Bind(3, registry_names::FoldedName(ValueName(name)));
  store.Bind(4, int64_t{type});
  store.Bind(5, std::string_view(reinterpret_cast<const char*>(data), dataSize));
  const int stored = store.Step();
  if (stored == SQLITE_CONSTRAINT_FOREIGNKEY) {
    return RegistryAnswer(registry_database::kKeyDeleted);
  }
  return RegistryAnswer(ResultFromSqlite(stored));
}

int32_t RegistryDeleteValue(RegistryKey key, const char16_t* name) {
  const RegistryKeyObject* object = registry_handles::Find(key);
  if (object == nullptr) {
    return RegistryAnswer(error_code::kInvalidHandle);
  }
  std::lock_guard lock(object->hive->mutex());
  Statement remove(*object->hive, "DELETE FROM registry_values WHERE key_id = ?1 AND folded = ?2");
  remove.Bind(1, object->id);
  remove.Bind(2, registry_names::FoldedName(ValueName(name)));
  const int removed = remove.Step();
  if (removed != SQLITE_DONE) {
    return RegistryAnswer(ResultFromSqlite(removed));
  }
  const bool existed = sqlite3_changes(object->hive->connection()) > 0;
  return RegistryAnswer(existed ? error_code::kSuccess : error_code::kFileNotFound);
}

}  // namespace platform
