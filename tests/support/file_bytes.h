// A file's whole content as bytes, written and read back without any text translation.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace pelmorand::test {

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Read in blocks, and to the end rather than to a size, so that files of /proc read whole too:
// read a character at a time, the data files of megabytes that some tests compare took seconds
// each under qemu. Empty for a file that cannot be opened.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return std::move(bytes).str();
}

}  // namespace pelmorand::test
