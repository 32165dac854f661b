// A fresh, empty folder for one test under the system's temporary folder, removed with
// everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pelmorand::test {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // `name` in the folder; a "/" in it parts folders, and becomes "\" on Windows.
  std::filesystem::path PathOf(std::string_view name) const;
  // The same path in the program's own text, as the platform layer takes it.
  std::u16string WidePathOf(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace pelmorand::test
