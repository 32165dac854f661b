#include "platform/posix/registry_database.h"

#include "platform/error.h"

namespace platform::registry_database {

Statement::Statement(const Hive& hive, const char* sql) {
  failure_ = sqlite3_prepare_v2(hive.connection(), sql, -1, &statement_, nullptr);
}

void Statement::Bind(int index, int64_t number) {
  if (failure_ == SQLITE_OK) {
    failure_ = sqlite3_bind_int64(statement_, index, number);
  }
}

void Statement::Bind(int index, std::string_view bytes) {
  if (failure_ != SQLITE_OK) {
    return;
  }
  if (bytes.empty()) {
    failure_ = sqlite3_bind_zeroblob(statement_, index, 0);
  } else {
    failure_ = sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  }
}

int Statement::Step() {
  if (failure_ != SQLITE_OK) {
    return failure_;
  }
  return sqlite3_step(statement_);
}

std::string_view Statement::BytesAt(int column) const {
  const void* bytes = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  if (bytes == nullptr || size <= 0) {
    return {};
  }
  return {static_cast<const char*>(bytes), static_cast<size_t>(size)};
}

WriteTransaction::WriteTransaction(const Hive& hive) : connection_(hive.connection()) {
  begin_result_ = sqlite3_exec(connection_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  open_ = begin_result_ == SQLITE_OK;
}

WriteTransaction::~WriteTransaction() {
  if (open_) {
    sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

int WriteTransaction::Commit() {
  const int result = sqlite3_exec(connection_, "COMMIT", nullptr, nullptr, nullptr);
  open_ = sqlite3_get_autocommit(connection_) == 0;
  return result;
}

uint32_t ResultFromSqlite(int sqlite_result) {
  switch (sqlite_result & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return error_code::kSuccess;
    case SQLITE_NOMEM:
      return error_code::kNotEnoughMemory;
    case SQLITE_FULL:
      return error_code::kDiskFull;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
      return error_code::kAccessDenied;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return error_code::kSharingViolation;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return kRegistryCorrupt;
    default:
      return kRegistryIoFailed;
  }
}

}  // namespace platform::registry_database
