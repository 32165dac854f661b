// The memory the test process holds in RAM now, as its system counts it; 0 when unknown. Each
// platform's tests bring their own (resident_memory.cpp).
#pragma once

#include <cstddef>

namespace platform::tests {

size_t ResidentBytes();

}  // namespace platform::tests
