// Files where only Windows has the means to show a case: a named pipe by a file's name.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/error.h"
#include "platform/files.h"

namespace platform {
namespace {

// A pipe is no file to read, though it opens like one.
TEST(WindowsFiles, ReadingRefusesANamedPipe) {
  const std::wstring name =
      L"\\\\.\\pipe\\pelmorand-files-test-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE pipe =
      CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 64, 64, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const std::u16string path(name.begin(), name.end());
  SetLastError(error_code::kSuccess);
  const FileHandle opened = OpenFileForReading(path.c_str());
  const uint32_t error = LastError();
  EXPECT_EQ(opened, kInvalidFileHandle);
  EXPECT_EQ(error, error_code::kFileNotFound);
  CloseHandle(pipe);
}

}  // namespace
}  // namespace platform
