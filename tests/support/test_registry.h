// The program's registry keys, empty for one test: HKLM\Pelmorand and HKCU\ControlPanel\Owner
// hold nothing when the test starts and nothing it stored outlives it.
//   POSIX: a hive of the test's own in a scratch folder, so that tests may run side by side.
//   Win32: the system's registry itself (under Wine, the build tree's own prefix): both keys are
//   deleted before and after, so tests that use them must not run at the same time in one
//   prefix; their suites take the CTest resource lock "program_registry".
#pragma once

#include <memory>

namespace pelmorand::test {

class TestRegistry {
 public:
  TestRegistry();
  ~TestRegistry();
  TestRegistry(const TestRegistry&) = delete;
  TestRegistry& operator=(const TestRegistry&) = delete;

 private:
  struct Place;
  std::unique_ptr<Place> place_;
};

}  // namespace pelmorand::test
