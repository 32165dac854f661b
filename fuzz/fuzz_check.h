// A broken expectation inside a fuzz target: said on standard error, then an abort, which both
// libFuzzer and the corpus replay report as a failure with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace pelmorand::fuzz {

inline void Check(bool holds, const char* expectation) {
  if (!holds) {
    std::fprintf(stderr, "fuzz check failed: %s\n", expectation);
    std::abort();
  }
}

}  // namespace pelmorand::fuzz
