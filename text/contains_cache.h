// The one-entry cache of the case-ignoring StringValue::Contains: the last string searched that
// way and its upper-case copy, kept for the whole run.
#pragma once

#include <cstdint>

namespace pelmorand::text {

// How many times the cache has taken in a new string and upper-cased it since the program
// started; repeated searches in the same text leave it unchanged.
uint64_t ContainsCacheFills();

}  // namespace pelmorand::text
