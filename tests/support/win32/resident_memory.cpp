#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include "tests/support/resident_memory.h"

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
