// Setting a variable of the process's environment, where the program's getenv sees it.
#pragma once

namespace pelmorand::test {

void SetEnvironmentVariable(const char* name, const char* value);

}  // namespace pelmorand::test
