#pragma once

#ifndef _WIN32
#include <unistd.h>
#endif

namespace pelmorand::test {

// Linux lets root write a file whatever its mode says; Windows has no such user.
inline bool RunsAsRoot() {
#ifdef _WIN32
  return false;
#else
  return geteuid() == 0;
#endif
}

}  // namespace pelmorand::test
