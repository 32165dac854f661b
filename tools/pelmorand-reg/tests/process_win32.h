// Starting a program as a process of its own and waiting for it, as a command line would.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pelmorand::registry_tool {

// The folder of the running test program, where the build puts the tool beside it.
std::filesystem::path ThisProgramFolder();

// Runs `program` (a path, or a name the system looks for on its search path) with `arguments`,
// its standard output and error going to `out` and `errors` (inheritable handles, or null), and
// answers its exit code; -1 when it cannot start or does not end within a generous bound.
int RunAndWait(const std::wstring& program, const std::vector<std::wstring>& arguments, HANDLE out,
               HANDLE errors);

}  // namespace pelmorand::registry_tool
