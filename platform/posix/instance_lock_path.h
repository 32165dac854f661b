// Where the lock files of named mutexes lie. The lock keeps a second run off the program's
// shared state, the registry hive and the program folder, so it follows that state and nothing
// of the session a run was started from: it lies beside the hive, in the hive's own folder, as
// `<hive>.<name>.<program folder>.lock`, the program folder given by its device and inode
// numbers in hex (`<device>-<inode>`).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// The lock file of `name` for the hive that the registry uses and the folder of the running
// program, through the folders where each really lies, so that every path to the same hive and
// folder leads to the same lock. Nothing, with the last error set, when there is no hive
// location (kPathNotFound), the hive's folder or the program's cannot be found, or `name`
// cannot be part of a file name (kInvalidName).
std::optional<std::string> InstanceLockPath(std::u16string_view name);

// Creates the hive's folder, and the folders above it that are missing, each private to the user
// as the registry makes them; the registry opens the hive only later. False, with the last error
// set, when that fails.
bool PrepareHiveFolder();

// True when the lock file's folder is a folder of this user's that nobody else may write into;
// else false, with the last error kAccessDenied, since anyone else who could write there could
// take or fake the lock.
bool IsPrivateLockFolder(const std::string& lockPath);

}  // namespace platform::posix
