// A fresh, empty folder for one test under the system's temporary folder, removed with
// everything in it when the test ends.
#pragma once

#include <filesystem>

namespace pelmorand::test {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pelmorand::test
