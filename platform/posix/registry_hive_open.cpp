#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "platform/error.h"
#include "platform/posix/registry_database.h"
#include "platform/posix/registry_wait_budget.h"

namespace platform::registry_database {
namespace {

// A hive whose user_version is still 0 has no schema yet. Names are blobs of UTF-16 units (see
// registry_names.h); ids in registry_values grow, so ordering by id is creation order, and an
// update in place keeps a value's position.
constexpr char kSchema[] =
    "CREATE TABLE registry_keys ("
    "  id INTEGER PRIMARY KEY,"
    "  parent INTEGER REFERENCES registry_keys (id) ON DELETE CASCADE,"
    "  name BLOB NOT NULL,"
    "  folded BLOB NOT NULL,"
    "  UNIQUE (parent, folded));"
    "CREATE TABLE registry_values ("
    "  id INTEGER PRIMARY KEY,"
    "  key_id INTEGER NOT NULL REFERENCES registry_keys (id) ON DELETE CASCADE,"
    "  name BLOB NOT NULL,"
    "  folded BLOB NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE (key_id, folded));"
    "CREATE INDEX registry_values_in_order ON registry_values (key_id);"
    "INSERT INTO registry_keys (id, parent, name, folded) VALUES (1, NULL, x'', x''),"
    "  (2, NULL, x'', x'');"
    "PRAGMA user_version = 1;";

uint32_t ResultFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return error_code::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return error_code::kDiskFull;
    case ENOMEM:
      return error_code::kNotEnoughMemory;
    default:
      return error_code::kPathNotFound;
  }
}

// New folders are private, as the XDG data folder should be.
uint32_t CreateFoldersAbove(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      return ResultFromErrno(errno);
    }
  }
  return error_code::kSuccess;
}

// The hive holds the user's settings and session identifier: readable by its owner alone,
// whatever the umask. SQLite gives its journal files the mode of the database file.
uint32_t CreateHiveFile(const std::string& path) {
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) {
    return errno == EEXIST ? error_code::kSuccess : ResultFromErrno(errno);
  }
  const bool private_mode = fchmod(file, 0600) == 0;
  const int error = errno;
  close(file);
  return private_mode ? error_code::kSuccess : ResultFromErrno(error);
}

int ReadSchemaVersion(const Hive& hive, int64_t* version) {
  Statement statement(hive, "PRAGMA user_version");
  const int result = statement.Step();
  *version = result == SQLITE_ROW ? statement.IntegerAt(0) : 0;
  return result == SQLITE_ROW ? SQLITE_OK : result;
}

// SQLite answers a change of journal mode that meets another process's lock with SQLITE_BUSY at
// once, without the busy handler: two processes that open a new hive together meet here, so the
// wait the handler would make is made here, from the same budget.
int UseWriteAheadLog(const Hive& hive) {
  for (int attempts = 0;; ++attempts) {
    const int result =
        sqlite3_exec(hive.connection(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if ((result & 0xFF) != SQLITE_BUSY || WaitWithinBudget(nullptr, attempts) == 0) {
      return result;
    }
  }
}

// WAL lets readers go on while another process writes. The mode is set before the schema so
// that a creator killed in between leaves a hive that the next opener completes.
int CreateSchema(const Hive& hive) {
  int result = UseWriteAheadLog(hive);
  if (result != SQLITE_OK) {
    return result;
  }
  WriteTransaction transaction(hive);
  if (transaction.begin_result() != SQLITE_OK) {
    return transaction.begin_result();
  }
  int64_t version = 0;
  result = ReadSchemaVersion(hive, &version);
  if (result != SQLITE_OK || version != 0) {
    return result;
  }
  result = sqlite3_exec(hive.connection(), kSchema, nullptr, nullptr, nullptr);
  return result == SQLITE_OK ? transaction.Commit() : result;
}

// SQLite would otherwise take room for twenty pages of cache at every open and touch each one,
// a dozen page faults, where a run reads a handful of the hive's pages. Without the up-front
// room, each page is allocated when it is first read.
void ConfigureLibraryOnce() {
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0); });
}

}  // namespace

uint32_t OpenHive(const std::string& path, std::unique_ptr<Hive>* hive) {
  uint32_t created = CreateFoldersAbove(path);
  if (created == error_code::kSuccess) {
    created = CreateHiveFile(path);
  }
  if (created != error_code::kSuccess) {
    return created;
  }
  ConfigureLibraryOnce();
  sqlite3* connection = nullptr;
  int result = sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
  auto opened = std::make_unique<Hive>(connection, path);
  if (result != SQLITE_OK) {
    return ResultFromSqlite(result);
  }
  sqlite3_extended_result_codes(connection, 1);
  sqlite3_busy_handler(connection, WaitWithinBudget, nullptr);
  // In WAL mode, synchronous NORMAL keeps every committed write through a crash or kill of the
  // process and never corrupts the hive; a power cut may lose the last writes, as the lazy
  // flushing of the Windows registry may. FULL would add a disk flush to every write.
  result = sqlite3_exec(connection, "PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL",
                        nullptr, nullptr, nullptr);
  int64_t version = 0;
  if (result == SQLITE_OK) {
    result = ReadSchemaVersion(*opened, &version);
  }
  if (result == SQLITE_OK && version == 0) {
    result = CreateSchema(*opened);
  }
  if (result != SQLITE_OK) {
    return ResultFromSqlite(result);
  }
  *hive = std::move(opened);
  return error_code::kSuccess;
}

}  // namespace platform::registry_database
