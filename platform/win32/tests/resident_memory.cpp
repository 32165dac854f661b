// Windows counts a process's memory as its working set, through psapi.
#include "platform/tests/resident_memory.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

namespace platform::tests {

size_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
             ? counters.WorkingSetSize
             : 0;
}

}  // namespace platform::tests
