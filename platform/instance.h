// The named object that keeps a second instance of the program from running.
#pragma once

namespace platform {

struct NamedMutexObject;
using NamedMutex = NamedMutexObject*;

// Creates the named mutex, not owned. When the name is already taken by a living process the
// last error is kAlreadyExists. The name stays taken until the process ends (the program never
// closes it), also when the process is killed.
NamedMutex CreateNamedMutex(const char16_t* name);

}  // namespace platform
