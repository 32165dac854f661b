#include "tests/support/scratch_folder.h"

#include <random>
#include <string>
#include <system_error>

namespace pelmorand::test {

// A random name that another process (tests run in parallel) has not taken: creating the folder
// is the test, since create_directory answers false for one that already exists.
ScratchFolder::ScratchFolder() {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  do {
    path_ = base / ("pelmorand-test-" + std::to_string(random()) + std::to_string(random()));
  } while (!std::filesystem::create_directory(path_));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::PathOf(std::string_view name) const {
  return (path_ / name).make_preferred();
}

// The temporary folder's path and the tests' names are ASCII or UTF-8, which is how the layer
// reads a path's bytes on Linux.
std::u16string ScratchFolder::WidePathOf(std::string_view name) const {
  return PathOf(name).u16string();
}

}  // namespace pelmorand::test
