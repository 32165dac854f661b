// The hive as an SQLite database: the process's connection to it, statements and transactions
// that clean up after themselves, and SQLite results translated into Windows result numbers.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::registry_database {

// Registry failures that have no counterpart among the general error numbers.
inline constexpr uint32_t kRegistryCorrupt = 1015;
inline constexpr uint32_t kRegistryIoFailed = 1016;
inline constexpr uint32_t kKeyDeleted = 1018;

// The key ids of the two roots.
inline constexpr int64_t kLocalMachineId = 1;
inline constexpr int64_t kCurrentUserId = 2;

// One connection to a hive file. Every use holds its mutex, so that statements of different
// threads never end up in each other's transactions.
class Hive {
 public:
  Hive(sqlite3* connection, std::string path) : connection_(connection), path_(std::move(path)) {}
  Hive(const Hive&) = delete;
  Hive& operator=(const Hive&) = delete;
  ~Hive();

  sqlite3* connection() const { return connection_; }
  std::mutex& mutex() { return mutex_; }
  const std::string& path() const { return path_; }

  // A prepared statement for `sql` that nobody else is using: the one kept from an earlier use of
  // the same text when it is free, so that each text is compiled once per connection. Null when
  // it cannot be prepared (*result says why).
  sqlite3_stmt* TakeStatement(const char* sql, int* result) const;
  // Hands a statement from TakeStatement back, reset and with its bindings cleared.
  void ReturnStatement(const char* sql, sqlite3_stmt* statement) const;

 private:
  struct KeptStatement {
    sqlite3_stmt* statement = nullptr;
    bool in_use = false;
  };

  sqlite3* connection_;
  std::string path_;
  std::mutex mutex_;
  // Keyed by the text's address: the statements are string literals.
  mutable std::unordered_map<const char*, KeptStatement> statements_;
};

// Opens the hive file at `path`, creating its folders and the file itself (mode 0600) when
// missing; answers a Windows result number.
uint32_t OpenHive(const std::string& path, std::unique_ptr<Hive>* hive);

// The process's connection to the hive at RegistryHivePath(). It is opened on first use and
// kept for the next calls (opening a hive costs far more than a read or a write) as long as
// the path names the same file and the process is the one that opened it.
uint32_t SharedHive(std::shared_ptr<Hive>* hive);

// Lets go of the kept connection; keys still open go on using it until they are closed.
void ReleaseSharedHive();

class Statement {
 public:
  // `sql` must outlive the hive (a string literal).
  Statement(const Hive& hive, const char* sql);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  void Bind(int index, int64_t number);
  // A zero-length blob, never NULL, when `bytes` is empty.
  void Bind(int index, std::string_view bytes);

  // SQLITE_ROW, SQLITE_DONE or the failure (also a failed preparation or binding).
  int Step();
  void Reset() { sqlite3_reset(statement_); }

  int64_t IntegerAt(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string_view BytesAt(int column) const;

 private:
  const Hive& hive_;
  const char* sql_;
  sqlite3_stmt* statement_ = nullptr;
  int failure_ = SQLITE_OK;
};

// A write transaction: BEGIN IMMEDIATE takes the write lock up front, so a writer waits for
// other writers (within the wait budget) instead of failing half-way. Rolled back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(const Hive& hive);
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  ~WriteTransaction();

  int begin_result() const { return begin_result_; }
  int Commit();

 private:
  sqlite3* connection_;
  int begin_result_;
  bool open_;
};

// The Windows result number for an SQLite result (0 for SQLITE_OK, SQLITE_ROW, SQLITE_DONE).
uint32_t ResultFromSqlite(int sqlite_result);

}  // namespace platform::registry_database
