#include "tests/support/environment.h"

#include <stdlib.h>

namespace pelmorand::test {

// The C runtime keeps its own copy of the environment, which is what getenv reads; the system's
// SetEnvironmentVariableW would not reach it.
void SetEnvironmentVariable(const char* name, const char* value) {
  _putenv_s(name, value);
}

}  // namespace pelmorand::test
