// Texts for the data file's tests, the bytes the file must then hold, and what the folder holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "state/data_file.h"

namespace pelmorand::test_support {

// The whole text in one piece, as an answer that arrives in one read is stored.
inline bool WriteInOnePiece(const StringValue& folder, const StringValue& text) {
  DataFileWriter writer(folder);
  writer.Append(text.View());
  return writer.Commit();
}

// Larger than one write of the data file and than the small limits the failure tests set.
inline std::u16string LargeText() {
  std::u16string text;
  for (int i = 0; i < 100000; ++i) {
    text += static_cast<char16_t>(u'A' + i % 26);
  }
  return text;
}

inline std::vector<uint8_t> LittleEndianBytes(const std::u16string& text) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// The names in the folder: the data file's new files are gone once the writer is.
inline std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace pelmorand::test_support
