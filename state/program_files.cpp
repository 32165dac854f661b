#include "state/program_files.h"

#include <string>

namespace pelmorand {

StringValue FolderOfPath(const StringValue& modulePath) {
  const std::u16string_view path = modulePath.View();
  const size_t cut = path.rfind(platform::kPathSeparator);
  if (cut == std::u16string_view::npos) {
    return StringValue();
  }
  return StringValue(std::u16string(path.substr(0, cut)).c_str());
}

StringValue ProgramFolder() {
  char16_t modulePath[kPathRoom] = {};
  const uint32_t length = platform::ProgramFileName(modulePath, kPathRoom);
  // A path cut to fit the room would name some other folder.
  if (length == 0 || length >= kPathRoom) {
    return StringValue();
  }
  return FolderOfPath(StringValue(modulePath));
}

StringValue ProgramFilePathIn(const StringValue& folder, const char16_t* fileName) {
  if (folder.Buffer() == nullptr) {
    return StringValue();
  }
  std::u16string path(folder.View());
  if (fileName[0] == u'\\') {
    path += platform::kPathSeparator;
    ++fileName;
  }
  path += fileName;
  if (path.size() >= kPathRoom) {
    return StringValue();
  }
  return StringValue(path.c_str());
}

StringValue ProgramFilePath(const char16_t* fileName) {
  return ProgramFilePathIn(ProgramFolder(), fileName);
}

platform::FileHandle OpenProgramFileIn(const StringValue& folder, const char16_t* fileName) {
  const StringValue path = ProgramFilePathIn(folder, fileName);
  if (path.Buffer() == nullptr) {
    return platform::kInvalidFileHandle;
  }
  return platform::OpenFileForReading(path.Buffer());
}

platform::FileHandle OpenProgramFile(const char16_t* fileName) {
  return OpenProgramFileIn(ProgramFolder(), fileName);
}

}  // namespace pelmorand
