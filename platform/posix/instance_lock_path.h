// Where the lock files of named mutexes live: $XDG_RUNTIME_DIR/pelmorand/<name>.lock, or
// $HOME/.local/state/pelmorand/<name>.lock without a runtime folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// The folder, for the runtime folder `runtimeFolder` (the value of XDG_RUNTIME_DIR, or null) and
// the user's home `home` (the value of HOME, or null); nothing, with the last error
// kPathNotFound, when neither is an absolute path.
std::optional<std::string> InstanceLockFolder(const char* runtimeFolder, const char* home);

// The lock file of `name` in `folder`; nothing, with the last error kInvalidName, for a name that
// cannot be a file name.
std::optional<std::string> InstanceLockPath(const std::string& folder, std::u16string_view name);

// Creates the folder (0700), and the folders above it that are missing, when missing. Fails, with
// the last error set, when it is not a folder of this user's or others may write into it, since
// anyone else could then take or fake the locks in it.
bool PrepareInstanceLockFolder(const std::string& folder);

}  // namespace platform::posix
