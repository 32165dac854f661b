#include "tests/support/resident_memory.h"

#include <windows.h>
// Needs windows.h before it.
#include <psapi.h>

namespace pelmorand::test {

uint64_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    return 0;
  }
  return counters.WorkingSetSize;
}

}  // namespace pelmorand::test
