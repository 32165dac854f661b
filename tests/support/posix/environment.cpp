#include "tests/support/environment.h"

#include <stdlib.h>

namespace pelmorand::test {

void SetEnvironmentVariable(const char* name, const char* value) {
  setenv(name, value, 1);
}

}  // namespace pelmorand::test
