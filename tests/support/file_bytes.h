// A file's whole content as bytes, written and read back without any text translation.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pelmorand::test {

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace pelmorand::test
