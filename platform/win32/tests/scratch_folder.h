// A fresh folder of its own for each test, removed with everything in it afterwards, so tests
// can run in parallel.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace platform::win32 {

class ScratchFolder {
 public:
  ScratchFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (unsigned attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          base / ("pelmorand-" + std::to_string(GetCurrentProcessId()) + "-" +
                  std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
      if (CreateDirectoryW(candidate.c_str(), nullptr)) {
        path_ = candidate;
      }
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool created() const { return !path_.empty(); }
  std::filesystem::path PathOf(const std::string& name) const { return path_ / name; }
  // The path in the program's own text, with "\" between its parts.
  std::u16string WidePathOf(const std::string& name) const {
    const std::wstring wide = PathOf(name).make_preferred().wstring();
    return std::u16string(wide.begin(), wide.end());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::win32
