#include "state/data_file.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/files.h"
#include "state/program_files.h"

namespace pelmorand {
namespace {

// Units converted to bytes and written per call, so a large text needs no second copy.
constexpr size_t kUnitsPerWrite = 32768;

bool WriteLittleEndian(platform::FileHandle file, std::u16string_view text) {
  uint8_t bytes[2 * kUnitsPerWrite];
  while (!text.empty()) {
    const size_t units = std::min(text.size(), kUnitsPerWrite);
    for (size_t i = 0; i < units; ++i) {
      bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    const uint32_t count = static_cast<uint32_t>(2 * units);
    uint32_t written = 0;
    if (!platform::WriteToFile(file, bytes, count, &written) || written != count) {
      return false;
    }
    text.remove_prefix(units);
  }
  return true;
}

bool WriteWholeFile(const StringValue& path, std::u16string_view text) {
  const platform::FileHandle file = platform::CreateFileForWriting(path.Buffer());
  if (file == platform::kInvalidFileHandle) {
    return false;
  }
  const bool written = WriteLittleEndian(file, text) && platform::FlushFileToDisk(file);
  return platform::CloseFile(file) && written;
}

}  // namespace

bool WriteDataFileIn(const StringValue& folder, const StringValue& text) {
  const StringValue path = ProgramFilePathIn(folder, kDataFile);
  const StringValue temporary = ProgramFilePathIn(folder, kDataFileTemporary);
  if (path.Buffer() == nullptr || temporary.Buffer() == nullptr) {
    return false;
  }
  std::u16string_view content = text.View();
  content = content.substr(0, content.find(u'\0'));
  if (WriteWholeFile(temporary, content) &&
      platform::ReplaceFileAtomically(temporary.Buffer(), path.Buffer())) {
    return true;
  }
  platform::RemoveFile(temporary.Buffer());
  return false;
}

bool WriteDataFile(const StringValue& text) {
  return WriteDataFileIn(ProgramFolder(), text);
}

}  // namespace pelmorand
