// Texts the tests serve as update data, and the data file each must leave behind.
#pragma once

#include <string>
#include <string_view>

namespace pelmorand::test {

// The text of the data file an earlier update left, for the tests that look whether a run keeps it.
inline constexpr char kOldText[] = "old data of the last update";

// The data file for a response of single-byte characters below 0x80: UTF-16 little-endian, no
// byte-order mark, no terminator.
inline std::string DataFileBytes(std::string_view text) {
  std::string bytes(2 * text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = text[i];
  }
  return bytes;
}

// `size` characters of city lines that each carry `label`, so that texts with different labels
// differ all through and no mix of two of them is either one.
inline std::string LabelledText(std::string_view label, size_t size) {
  std::string text;
  for (size_t line = 0; text.size() < size; ++line) {
    text += std::string(label) + ";Velmora;" + std::to_string(line) + ";45.0712;12.8834;harbour\n";
  }
  text.resize(size);
  return text;
}

}  // namespace pelmorand::test
