#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/posix/tests/scratch_folder.h"
#include "platform/posix/text_encoding.h"

namespace platform::posix {
namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class Files : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.created()); }

  ScratchFolder folder;
};

TEST(ProgramFileName, NamesTheRunningExecutable) {
  char16_t buffer[1024];
  const uint32_t length = ProgramFileName(buffer, 1024);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, 1024u);
  EXPECT_EQ(buffer[0], u'/');
  const std::optional<std::string> path = PathBytesFromUtf16(std::u16string_view(buffer, length));
  ASSERT_TRUE(path.has_value());
  struct stat named {};
  struct stat running {};
  ASSERT_EQ(stat(path->c_str(), &named), 0);
  ASSERT_EQ(stat("/proc/self/exe", &running), 0);
  EXPECT_EQ(named.st_dev, running.st_dev);
  EXPECT_EQ(named.st_ino, running.st_ino);
}

TEST(ProgramFileName, CutsAPathThatDoesNotFitAndSaysSo) {
  char16_t whole[1024];
  const uint32_t length = ProgramFileName(whole, 1024);
  ASSERT_GT(length, 4u);

  std::vector<char16_t> exact(length + 1, u'x');
  SetLastError(error_code::kSuccess);
  EXPECT_EQ(ProgramFileName(exact.data(), length + 1), length);
  EXPECT_EQ(std::u16string(exact.data()), std::u16string(whole));
  EXPECT_EQ(LastError(), error_code::kSuccess);

  for (uint32_t capacity : {length, 5u, 1u}) {
    std::vector<char16_t> cut(capacity, u'x');
    EXPECT_EQ(ProgramFileName(cut.data(), capacity), capacity);
    EXPECT_EQ(LastError(), error_code::kInsufficientBuffer);
    EXPECT_EQ(std::u16string(cut.data()), std::u16string(whole, capacity - 1));
  }
}

TEST_F(Files, WrittenBytesReadBackOneByOneUntilTheEnd) {
  const std::u16string path = folder.WidePathOf("updc.dat");
  const std::string bytes("a\0\xFF*z", 5);

  const FileHandle writer = CreateFileForWriting(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  EXPECT_TRUE(fcntl(static_cast<int>(writer), F_GETFD) & FD_CLOEXEC);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, bytes.data(), 5, &written));
  EXPECT_EQ(written, 5u);
  EXPECT_TRUE(FlushFileToDisk(writer));
  EXPECT_TRUE(CloseFile(writer));

  const FileHandle reader = OpenFileForReading(path.c_str());
  ASSERT_NE(reader, kInvalidFileHandle);
  EXPECT_TRUE(fcntl(static_cast<int>(reader), F_GETFD) & FD_CLOEXEC);
  std::string read;
  char byte = 0;
  uint32_t count = 0;
  while (ReadFromFile(reader, &byte, 1, &count) && count == 1) {
    read.push_back(byte);
  }
  EXPECT_EQ(read, bytes);
  EXPECT_TRUE(ReadFromFile(reader, &byte, 1, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(CloseFile(reader));
}

TEST_F(Files, CreatingReplacesALongerFileWhole) {
  WriteBytes(folder.PathOf("updc.dat"), std::string(100, 'o'));
  const std::u16string path = folder.WidePathOf("updc.dat");
  const FileHandle writer = CreateFileForWriting(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, "new", 3, &written));
  EXPECT_TRUE(CloseFile(writer));
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
}

TEST_F(Files, ReaderAndWriterOfOneFileFindEachOtherOut) {
  WriteBytes(folder.PathOf("adrs.cfg"), "host*path*");
  const std::u16string path = folder.WidePathOf("adrs.cfg");

  const FileHandle reader = OpenFileForReading(path.c_str());
  ASSERT_NE(reader, kInvalidFileHandle);
  const FileHandle secondReader = OpenFileForReading(path.c_str());
  EXPECT_NE(secondReader, kInvalidFileHandle);
  EXPECT_EQ(CreateFileForWriting(path.c_str()), kInvalidFileHandle);
  EXPECT_EQ(LastError(), error_code::kSharingViolation);
  EXPECT_EQ(ReadBytes(folder.PathOf("adrs.cfg")), "host*path*");
  CloseFile(secondReader);
  CloseFile(reader);

  const FileHandle writer = CreateFileForWriting(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  EXPECT_EQ(OpenFileForReading(path.c_str()), kInvalidFileHandle);
  EXPECT_EQ(LastError(), error_code::kSharingViolation);
  CloseFile(writer);
}

TEST_F(Files, ReplacingPutsTheNewFileInPlace) {
  WriteBytes(folder.PathOf("updc.dat"), "old");
  WriteBytes(folder.PathOf("updc.dat.new"), "new");
  EXPECT_TRUE(ReplaceFileAtomically(folder.WidePathOf("updc.dat.new").c_str(),
                                    folder.WidePathOf("updc.dat").c_str()));
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("updc.dat.new")));
}

TEST_F(Files, RemovingDeletesTheFile) {
  WriteBytes(folder.PathOf("gone"), "x");
  EXPECT_TRUE(RemoveFile(folder.WidePathOf("gone").c_str()));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("gone")));
}

struct FailureCase {
  const char* name;
  // Answers whether the call failed as a failure should look (invalid handle or false).
  std::function<bool(const ScratchFolder&)> call;
  uint32_t error;
};

bool OpenFails(const std::u16string& path) {
  return OpenFileForReading(path.c_str()) == kInvalidFileHandle;
}
bool CreateFails(const std::u16string& path) {
  return CreateFileForWriting(path.c_str()) == kInvalidFileHandle;
}

class FileFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(FileFailures, GiveTheWindowsErrorNumber) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.created());
  WriteBytes(folder.PathOf("file"), "x");
  std::filesystem::create_directory(folder.PathOf("folder"));
  SetLastError(error_code::kSuccess);
  EXPECT_TRUE(GetParam().call(folder));
  EXPECT_EQ(LastError(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileFailures,
    testing::Values(
        FailureCase{"OpenMissingFile",
                    [](const ScratchFolder& f) { return OpenFails(f.WidePathOf("none")); },
                    error_code::kFileNotFound},
        FailureCase{"OpenInMissingFolder",
                    [](const ScratchFolder& f) { return OpenFails(f.WidePathOf("none/file")); },
                    error_code::kPathNotFound},
        FailureCase{"OpenBelowAFile",
                    [](const ScratchFolder& f) { return OpenFails(f.WidePathOf("file/x")); },
                    error_code::kPathNotFound},
        FailureCase{"OpenAFolder",
                    [](const ScratchFolder& f) { return OpenFails(f.WidePathOf("folder")); },
                    error_code::kAccessDenied},
        FailureCase{"OpenEmptyPath", [](const ScratchFolder&) { return OpenFails(u""); },
                    error_code::kPathNotFound},
        FailureCase{"OpenUnencodablePath",
                    [](const ScratchFolder&) { return OpenFails(u"/tmp/\xD800"); },
                    error_code::kInvalidName},
        FailureCase{"CreateInMissingFolder",
                    [](const ScratchFolder& f) { return CreateFails(f.WidePathOf("none/file")); },
                    error_code::kPathNotFound},
        FailureCase{"CreateOverAFolder",
                    [](const ScratchFolder& f) { return CreateFails(f.WidePathOf("folder")); },
                    error_code::kAccessDenied},
        FailureCase{"CreateNullPath",
                    [](const ScratchFolder&) {
                      return CreateFileForWriting(nullptr) == kInvalidFileHandle;
                    },
                    error_code::kInvalidParameter},
        FailureCase{
            "RemoveMissingFile",
            [](const ScratchFolder& f) { return !RemoveFile(f.WidePathOf("none").c_str()); },
            error_code::kFileNotFound},
        FailureCase{
            "RemoveInMissingFolder",
            [](const ScratchFolder& f) { return !RemoveFile(f.WidePathOf("none/file").c_str()); },
            error_code::kPathNotFound},
        FailureCase{
            "RemoveAFolder",
            [](const ScratchFolder& f) { return !RemoveFile(f.WidePathOf("folder").c_str()); },
            error_code::kAccessDenied},
        FailureCase{"ReplaceFromMissingFile",
                    [](const ScratchFolder& f) {
                      return !ReplaceFileAtomically(f.WidePathOf("none").c_str(),
                                                    f.WidePathOf("file").c_str());
                    },
                    error_code::kFileNotFound},
        FailureCase{"ReplaceIntoMissingFolder",
                    [](const ScratchFolder& f) {
                      return !ReplaceFileAtomically(f.WidePathOf("file").c_str(),
                                                    f.WidePathOf("none/file").c_str());
                    },
                    error_code::kPathNotFound}),
    [](const testing::TestParamInfo<FailureCase>& row) { return row.param.name; });

TEST_F(Files, HandlesThatAreNotOpenAreInvalid) {
  char byte = 0;
  uint32_t count = 7;
  EXPECT_FALSE(ReadFromFile(kInvalidFileHandle, &byte, 1, &count));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(CloseFile(kInvalidFileHandle));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);

  const FileHandle closed = CreateFileForWriting(folder.WidePathOf("closed").c_str());
  ASSERT_NE(closed, kInvalidFileHandle);
  ASSERT_TRUE(CloseFile(closed));
  EXPECT_FALSE(WriteToFile(closed, "x", 1, &count));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
  EXPECT_FALSE(CloseFile(closed));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
}

TEST_F(Files, ReadingAHandleOpenedForWritingIsDenied) {
  const FileHandle writer = CreateFileForWriting(folder.WidePathOf("out").c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  char byte = 0;
  uint32_t count = 0;
  EXPECT_FALSE(ReadFromFile(writer, &byte, 1, &count));
  EXPECT_EQ(LastError(), error_code::kAccessDenied);
  CloseFile(writer);
}

TEST(FullDisk, WriteAnswersDiskFull) {
  if (access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "no /dev/full";
  }
  const FileHandle full = CreateFileForWriting(u"/dev/full");
  ASSERT_NE(full, kInvalidFileHandle);
  uint32_t written = 9;
  EXPECT_FALSE(WriteToFile(full, "data", 4, &written));
  EXPECT_EQ(LastError(), error_code::kDiskFull);
  EXPECT_EQ(written, 0u);
  CloseFile(full);
}

}  // namespace
}  // namespace platform::posix
