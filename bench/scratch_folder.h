// A folder of its own for a benchmark that writes files, removed with its content at the end.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "text/string_value.h"

namespace pelmorand::bench {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("pelmorand-bench-" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& Path() const { return path_; }

  // The folder as the program's own file functions take it. Temporary folders have ASCII names.
  StringValue Text() const {
    const std::string narrow = path_.string();
    return StringValue(std::u16string(narrow.begin(), narrow.end()).c_str());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace pelmorand::bench
