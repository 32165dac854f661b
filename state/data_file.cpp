#include "state/data_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "state/program_files.h"
#include "text/text_length.h"

namespace pelmorand {
namespace {

// The file holds the text's own bytes: the hosts this program runs on keep char16_t
// little-endian, as the file is.
static_assert(std::endian::native == std::endian::little);

// Units written per call: the byte count of a large piece can pass what one call takes.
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

// The characters before the first zero; LengthWithin counts at most a 32-bit length at a time.
size_t UnitsBeforeZero(std::u16string_view text) {
  size_t counted = 0;
  while (counted < text.size()) {
    const auto limit = static_cast<uint32_t>(std::min<size_t>(text.size() - counted, UINT32_MAX));
    const uint32_t found = text::LengthWithin(text.data() + counted, limit);
    counted += found;
    if (found < limit) {
      break;
    }
  }
  return counted;
}

}  // namespace

DataFileWriter::DataFileWriter() : DataFileWriter(ProgramFolder()) {}

DataFileWriter::DataFileWriter(const StringValue& folder)
    : path_(ProgramFilePathIn(folder, kDataFile)) {
  failed_ = path_.Buffer() == nullptr;
  if (!failed_) {
    platform::RemoveLeftoverReplacements(path_.Buffer());
  }
}

DataFileWriter::~DataFileWriter() {
  Abandon();
}

void DataFileWriter::Append(std::u16string_view text) {
  if (ended_) {
    return;
  }
  const size_t kept = UnitsBeforeZero(text);
  ended_ = kept < text.size();
  if (kept == 0) {
    return;
  }
  length_ += kept;
  if (!failed_ && (!Open() || !WriteLittleEndian(file_, text.substr(0, kept)))) {
    failed_ = true;
  }
}

bool DataFileWriter::Commit() {
  if (failed_ || !Open() || !platform::FlushFileToDisk(file_)) {
    Abandon();
    return false;
  }
  const platform::FileHandle file = std::exchange(file_, platform::kInvalidFileHandle);
  if (platform::CommitReplacementFile(file, path_.Buffer())) {
    ended_ = true;
    return true;
  }
  failed_ = true;
  return false;
}

// A read-only data file is refused before anything is written, so that no new file is made
// for it.
bool DataFileWriter::Open() {
  if (file_ != platform::kInvalidFileHandle) {
    return true;
  }
  if (failed_ || platform::IsReadOnlyFile(path_.Buffer())) {
    return false;
  }
  file_ = platform::CreateReplacementFile(path_.Buffer());
  return file_ != platform::kInvalidFileHandle;
}

// Closed uncommitted, the new file goes.
void DataFileWriter::Abandon() {
  failed_ = true;
  if (file_ != platform::kInvalidFileHandle) {
    platform::CloseFile(file_);
    file_ = platform::kInvalidFileHandle;
  }
}

}  // namespace pelmorand
