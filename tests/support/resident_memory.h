// How much of this process's memory is resident now, for tests that hold the program to taking
// memory only for what it uses.
#pragma once

#include <cstdint>

namespace pelmorand::test {

// Bytes of this process resident in memory (the working set on Win32).
uint64_t ResidentBytes();

}  // namespace pelmorand::test
