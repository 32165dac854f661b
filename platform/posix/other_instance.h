// Another running instance of this program, found through the lock file of its named mutex,
// which names the process that holds it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace platform::posix {

// The process named by a lock file's content: decimal digits ended by a line feed.
std::optional<pid_t> ParseLockHolder(std::string_view content);

// The other process that holds the lock of `name` and runs this same program.
std::optional<pid_t> FindOtherInstance(std::u16string_view name);

// Whether `process` is alive and runs the executable this process runs.
bool IsRunningThisProgram(pid_t process);

// Asks that instance to come forward, without waiting and without any risk to it.
bool AskOtherInstanceForward(pid_t process);

}  // namespace platform::posix
