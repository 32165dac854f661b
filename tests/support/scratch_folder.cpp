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

}  // namespace pelmorand::test
