#include "platform/posix/registry_database.h"

#include "platform/error.h"

namespace platform::registry_database {

Hive::~Hive() {
  for (const auto& [sql, kept] : statements_) {
    sqlite3_finalize(kept.statement);
  }
  sqlite3_close(connection_);
}

sqlite3_stmt* Hive::TakeStatement(const char* sql, int* result) const {
  *result = SQLITE_OK;
  const auto kept = statements_.find(sql);
  if (kept != statements_.end() && !kept->second.in_use) {
    kept->second.in_use = true;
    return kept->second.statement;
  }
  sqlite3_stmt* statement = nullptr;
  *result =
      sqlite3_prepare_v3(connection_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (*result != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  if (kept == statements_.end()) {
    statements_.emplace(sql, KeptStatement{statement, true});
  }
  return statement;
}

void Hive::ReturnStatement(const char* sql, sqlite3_stmt* statement) const {
  // A reset statement holds no lock and no transaction open.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  const auto kept = statements_.find(sql);
  if (kept != statements_.end() && kept->second.statement == statement) {
    kept->second.in_use = false;
  } else {
    sqlite3_finalize(statement);
  }
}

Statement::Statement(const Hive& hive, const char* sql) : hive_(hive), sql_(sql) {
  statement_ = hive.TakeStatement(sql, &failure_);
}

Statement::~Statement() {
  if (statement_ != nullptr) {
    hive_.ReturnStatement(sql_, statement_);
  }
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
