// Linux's count of a process's memory is in /proc, which Windows does not have.
#include "platform/tests/resident_memory.h"

#include <unistd.h>

#include <fstream>

namespace platform::tests {

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t totalPages = 0;
  size_t residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) {
    return 0;
  }
  return residentPages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace platform::tests
