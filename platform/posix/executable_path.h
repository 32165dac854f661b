// The running program's own file.
#pragma once

#include <string>

namespace platform::posix {

// The target of /proc/self/exe, which names the executable even when it was started through a
// link or a relative path; empty, with errno set, on failure.
std::string ExecutablePath();

}  // namespace platform::posix
