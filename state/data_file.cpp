#include "state/data_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>

#include "platform/files.h"
#include "state/program_files.h"
#include "text/text_length.h"

namespace pelmorand {
namespace {

// The file holds the text's own bytes: the hosts this program runs on keep char16_t
// little-endian, as the file is.
static_assert(std::endian::native == std::endian::little);

// Units written per call: the byte count of a whole text can pass what one call takes.
constexpr size_t kUnitsPerWrite = size_t{1} << 28;

bool WriteLittleEndian(platform::FileHandle file, std::u16string_view text) {
  while (!text.empty()) {
    const size_t units = std::min(text.size(), kUnitsPerWrite);
    const auto bytes = static_cast<uint32_t>(units * sizeof(char16_t));
    uint32_t written = 0;
    if (!platform::WriteToFile(file, text.data(), bytes, &written) || written != bytes) {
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
  const std::u16string_view content(text.Buffer(),
                                    text::LengthWithin(text.Buffer(), text.Length()));
  // Whatever has the temporary's name, a run's leftover or a link planted there, goes, and the
  // temporary is then created anew: never written through a name that was already there.
  platform::RemoveFile(temporary.Buffer());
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
