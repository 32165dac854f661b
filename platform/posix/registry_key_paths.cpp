#include "platform/posix/registry_key_paths.h"

#include "platform/error.h"
#include "platform/posix/registry_names.h"

namespace platform::registry_key_paths {
namespace {

using registry_database::Hive;
using registry_database::ResultFromSqlite;
using registry_database::Statement;
using registry_database::WriteTransaction;

constexpr char kFindChild[] = "SELECT id FROM registry_keys WHERE parent = ?1 AND folded = ?2";

// Walks down as far as the keys exist; `found` is how many of `names` were found.
int WalkExisting(const Hive& hive, const std::vector<std::u16string>& names, int64_t* id,
                 size_t* found) {
  Statement find_child(hive, kFindChild);
  for (*found = 0; *found < names.size(); ++*found) {
    find_child.Reset();
    find_child.Bind(1, *id);
    find_child.Bind(2, registry_names::FoldedName(names[*found]));
    const int result = find_child.Step();
    if (result != SQLITE_ROW) {
      return result == SQLITE_DONE ? SQLITE_OK : result;
    }
    *id = find_child.IntegerAt(0);
  }
  return SQLITE_OK;
}

}  // namespace

bool IsRoot(RegistryRoot root) {
  return root == RegistryRoot::kLocalMachine || root == RegistryRoot::kCurrentUser;
}

int64_t RootId(RegistryRoot root) {
  return root == RegistryRoot::kLocalMachine ? registry_database::kLocalMachineId
                                             : registry_database::kCurrentUserId;
}

uint32_t Find(const Hive& hive, int64_t start, const std::vector<std::u16string>& names,
              int64_t* id) {
  size_t found = 0;
  *id = start;
  const int result = WalkExisting(hive, names, id, &found);
  if (result != SQLITE_OK) {
    return ResultFromSqlite(result);
  }
  return found == names.size() ? error_code::kSuccess : error_code::kFileNotFound;
}

uint32_t Create(const Hive& hive, int64_t start, const std::vector<std::u16string>& names,
                int64_t* id) {
  // Most creations open a key that exists: found without the write lock, they neither wait for
  // another process's write nor make one wait.
  const uint32_t existing = Find(hive, start, names, id);
  if (existing != error_code::kFileNotFound) {
    return existing;
  }
  WriteTransaction transaction(hive);
  if (transaction.begin_result() != SQLITE_OK) {
    return ResultFromSqlite(transaction.begin_result());
  }
  size_t found = 0;
  *id = start;
  int result = WalkExisting(hive, names, id, &found);
  if (result != SQLITE_OK) {
    return ResultFromSqlite(result);
  }
  if (found == names.size()) {
    return error_code::kSuccess;
  }
  Statement insert(hive,
                   "INSERT INTO registry_keys (parent, name, folded) VALUES (?1, ?2, ?3) "
                   "RETURNING id");
  for (size_t i = found; i < names.size(); ++i) {
    insert.Reset();
    insert.Bind(1, *id);
    insert.Bind(2, registry_names::StoredName(names[i]));
    insert.Bind(3, registry_names::FoldedName(names[i]));
    result = insert.Step();
    if (result != SQLITE_ROW) {
      return ResultFromSqlite(result);
    }
    *id = insert.IntegerAt(0);
  }
  insert.Reset();
  return ResultFromSqlite(transaction.Commit());
}

}  // namespace platform::registry_key_paths
