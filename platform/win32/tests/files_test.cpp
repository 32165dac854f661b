#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/win32/tests/scratch_folder.h"

namespace platform::win32 {
namespace {

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Bytes that differ all through, so that a byte served from the wrong place shows.
std::string VaryingBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 16);
  }
  return bytes;
}

class Files : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.created()); }

  ScratchFolder folder;
};

TEST(ProgramFileName, NamesTheRunningExecutableWithBackslashes) {
  char16_t buffer[1024];
  const uint32_t length = ProgramFileName(buffer, 1024);
  ASSERT_GT(length, 3u);
  ASSERT_LT(length, 1024u);
  const std::u16string path(buffer, length);
  EXPECT_EQ(path.substr(1, 2), u":\\");
  EXPECT_EQ(path.find(u'/'), std::u16string::npos);
  EXPECT_EQ(path.substr(path.size() - 4), u".exe");
  const std::filesystem::path named(std::wstring(path.begin(), path.end()));
  EXPECT_EQ(named.filename(), L"platform_files_tests.exe");
  EXPECT_TRUE(std::filesystem::is_regular_file(named));
}

TEST(ProgramFileName, CutsAPathThatDoesNotFitAndSaysSo) {
  char16_t whole[1024];
  const uint32_t length = ProgramFileName(whole, 1024);
  ASSERT_GT(length, 4u);

  std::vector<char16_t> exact(length + 1, u'x');
  SetLastError(error_code::kSuccess);
  const uint32_t exactLength = ProgramFileName(exact.data(), length + 1);
  const uint32_t exactError = LastError();
  EXPECT_EQ(exactLength, length);
  EXPECT_EQ(std::u16string(exact.data()), std::u16string(whole));
  EXPECT_EQ(exactError, error_code::kSuccess);

  for (uint32_t capacity : {length, 5u, 1u}) {
    SCOPED_TRACE(capacity);
    std::vector<char16_t> cut(capacity, u'x');
    const uint32_t cutLength = ProgramFileName(cut.data(), capacity);
    const uint32_t cutError = LastError();
    EXPECT_EQ(cutLength, capacity);
    EXPECT_EQ(cutError, error_code::kInsufficientBuffer);
    EXPECT_EQ(std::u16string(cut.data()), std::u16string(whole, capacity - 1));
  }
}

TEST_F(Files, WrittenBytesReadBackOneByOneUntilTheEnd) {
  const std::u16string path = folder.WidePathOf("updc.dat");
  const std::string bytes("a\0\xFF*z", 5);

  const FileHandle writer = CreateFileForWriting(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, bytes.data(), 5, &written));
  EXPECT_EQ(written, 5u);
  EXPECT_TRUE(FlushFileToDisk(writer));
  EXPECT_TRUE(CloseFile(writer));

  const FileHandle reader = OpenFileForReading(path.c_str());
  ASSERT_NE(reader, kInvalidFileHandle);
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

// Whatever already has the name is left as it was.
TEST_F(Files, CreatingRefusesEveryNameThatExists) {
  WriteBytes(folder.PathOf("file"), "old");
  std::filesystem::create_directory(folder.PathOf("folder"));

  for (const char* name : {"file", "folder"}) {
    SCOPED_TRACE(name);
    SetLastError(error_code::kSuccess);
    const FileHandle created = CreateFileForWriting(folder.WidePathOf(name).c_str());
    const uint32_t error = LastError();
    EXPECT_EQ(created, kInvalidFileHandle);
    EXPECT_EQ(error, error_code::kFileExists);
  }
  EXPECT_EQ(ReadBytes(folder.PathOf("file")), "old");
  EXPECT_TRUE(std::filesystem::is_directory(folder.PathOf("folder")));
}

// NUL is a device and a named pipe a pipe: neither is a file to read.
TEST_F(Files, ReadingRefusesWhatIsNoFileOnDisk) {
  const HANDLE pipe = CreateNamedPipeW(L"\\\\.\\pipe\\pelmorand-files-test", PIPE_ACCESS_DUPLEX,
                                       PIPE_TYPE_BYTE, 1, 64, 64, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  for (const char16_t* path : {u"NUL", u"\\\\.\\NUL", u"\\\\.\\pipe\\pelmorand-files-test"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(path)));
    SetLastError(error_code::kSuccess);
    const FileHandle opened = OpenFileForReading(path);
    const uint32_t error = LastError();
    EXPECT_EQ(opened, kInvalidFileHandle);
    EXPECT_EQ(error, error_code::kFileNotFound);
  }
  CloseHandle(pipe);
}

// Reads of every size, small ones served from the handle's buffer and large ones past it,
// give the file's bytes in order, and the end of the file as it always has.
TEST_F(Files, ReadsOfMixedSizesGiveTheFileInOrderUpToItsEnd) {
  const std::string bytes = VaryingBytes(1024 * 1024 + 17, 7);
  WriteBytes(folder.PathOf("updc.lst"), bytes);
  const FileHandle reader = OpenFileForReading(folder.WidePathOf("updc.lst").c_str());
  ASSERT_NE(reader, kInvalidFileHandle);

  const uint32_t sizes[] = {1, 3, 70000, 1, 65536, 200000, 5, 65535, 2, 131072, 1};
  std::string read;
  std::vector<char> room(200000);
  uint32_t count = 0;
  for (size_t call = 0; read.size() < bytes.size(); ++call) {
    const uint32_t size = sizes[call % std::size(sizes)];
    ASSERT_TRUE(ReadFromFile(reader, room.data(), size, &count));
    ASSERT_EQ(count, std::min<size_t>(size, bytes.size() - read.size())) << "call " << call;
    read.append(room.data(), count);
  }
  EXPECT_TRUE(read == bytes) << "the bytes read differ from the file's";
  for (const uint32_t size : {1u, 100000u}) {
    EXPECT_TRUE(ReadFromFile(reader, room.data(), size, &count));
    EXPECT_EQ(count, 0u);
  }
  CloseFile(reader);
}

// The token reader's one-byte reads are served from the handle's buffer: the file's position
// moves a whole buffer at a time, not a byte per read.
TEST_F(Files, OneByteReadsTakeTheFileABufferAtATime) {
  WriteBytes(folder.PathOf("updc.lst"), VaryingBytes(200000, 3));
  const FileHandle reader = OpenFileForReading(folder.WidePathOf("updc.lst").c_str());
  ASSERT_NE(reader, kInvalidFileHandle);
  char byte = 0;
  uint32_t count = 0;
  ASSERT_TRUE(ReadFromFile(reader, &byte, 1, &count));
  LARGE_INTEGER position{};
  ASSERT_TRUE(SetFilePointerEx(reinterpret_cast<HANDLE>(reader), {}, &position, FILE_CURRENT));
  EXPECT_EQ(position.QuadPart, 64 * 1024);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(ReadFromFile(reader, &byte, 1, &count));
  }
  ASSERT_TRUE(SetFilePointerEx(reinterpret_cast<HANDLE>(reader), {}, &position, FILE_CURRENT));
  EXPECT_EQ(position.QuadPart, 64 * 1024);
  CloseFile(reader);
}

TEST_F(Files, EachReaderKeepsItsOwnPlaceAndANewOneStartsAfresh) {
  const std::string first = VaryingBytes(100000, 1);
  const std::string second = VaryingBytes(100000, 2);
  WriteBytes(folder.PathOf("first"), first);
  WriteBytes(folder.PathOf("second"), second);
  const FileHandle one = OpenFileForReading(folder.WidePathOf("first").c_str());
  const FileHandle other = OpenFileForReading(folder.WidePathOf("second").c_str());
  ASSERT_NE(one, kInvalidFileHandle);
  ASSERT_NE(other, kInvalidFileHandle);
  std::string fromOne;
  std::string fromOther;
  char byte = 0;
  uint32_t count = 0;
  for (int i = 0; i < 70000; ++i) {
    ASSERT_TRUE(ReadFromFile(one, &byte, 1, &count));
    fromOne += byte;
    ASSERT_TRUE(ReadFromFile(other, &byte, 1, &count));
    fromOther += byte;
  }
  EXPECT_TRUE(fromOne == first.substr(0, 70000));
  EXPECT_TRUE(fromOther == second.substr(0, 70000));

  // The next reader may take the closed one's handle value, but none of its read-ahead.
  CloseFile(one);
  const FileHandle again = OpenFileForReading(folder.WidePathOf("second").c_str());
  ASSERT_NE(again, kInvalidFileHandle);
  std::string fromAgain(second.size(), '\0');
  EXPECT_TRUE(ReadFromFile(again, fromAgain.data(), 10, &count));
  EXPECT_TRUE(ReadFromFile(again, fromAgain.data() + 10, 200000, &count));
  EXPECT_EQ(count, second.size() - 10);
  EXPECT_TRUE(fromAgain == second);
  CloseFile(again);
  CloseFile(other);
}

TEST_F(Files, AFileBeingWrittenCannotBeReadUntilTheWriterCloses) {
  const std::u16string path = folder.WidePathOf("updc.dat");
  const FileHandle writer = CreateFileForWriting(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  const FileHandle early = OpenFileForReading(path.c_str());
  const uint32_t error = LastError();
  EXPECT_EQ(early, kInvalidFileHandle);
  EXPECT_EQ(error, error_code::kSharingViolation);
  CloseFile(writer);

  const FileHandle reader = OpenFileForReading(path.c_str());
  EXPECT_NE(reader, kInvalidFileHandle);
  const FileHandle secondReader = OpenFileForReading(path.c_str());
  EXPECT_NE(secondReader, kInvalidFileHandle);
  CloseFile(secondReader);
  CloseFile(reader);
}

// A reader sees the old file or the new one: replacing succeeds when nobody holds the old
// file, and fails, leaving both files whole, while a reader does.
TEST_F(Files, ReplacingGivesTheOldFileOrTheNewOne) {
  WriteBytes(folder.PathOf("updc.dat"), "old");
  WriteBytes(folder.PathOf("updc.dat.tmp"), "new");
  const std::u16string path = folder.WidePathOf("updc.dat");
  const std::u16string temporary = folder.WidePathOf("updc.dat.tmp");

  const FileHandle reader = OpenFileForReading(path.c_str());
  ASSERT_NE(reader, kInvalidFileHandle);
  const bool replacedWhileRead = ReplaceFileAtomically(temporary.c_str(), path.c_str());
  const uint32_t error = LastError();
  EXPECT_FALSE(replacedWhileRead);
  EXPECT_EQ(error, error_code::kAccessDenied);
  char bytes[8] = {};
  uint32_t count = 0;
  EXPECT_TRUE(ReadFromFile(reader, bytes, sizeof bytes, &count));
  EXPECT_EQ(std::string(bytes, count), "old");
  CloseFile(reader);
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat.tmp")), "new");

  EXPECT_TRUE(ReplaceFileAtomically(temporary.c_str(), path.c_str()));
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("updc.dat.tmp")));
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
  const bool failed = GetParam().call(folder);
  const uint32_t error = LastError();
  EXPECT_TRUE(failed);
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileFailures,
    testing::Values(
        FailureCase{"OpenMissingFile",
                    [](const ScratchFolder& f) { return OpenFails(f.WidePathOf("none")); },
                    error_code::kFileNotFound},
        FailureCase{"OpenInMissingFolder",
                    [](const ScratchFolder& f) { return OpenFails(f.WidePathOf("none\\file")); },
                    error_code::kPathNotFound},
        FailureCase{"OpenAFolder",
                    [](const ScratchFolder& f) { return OpenFails(f.WidePathOf("folder")); },
                    error_code::kAccessDenied},
        FailureCase{"OpenEmptyPath", [](const ScratchFolder&) { return OpenFails(u""); },
                    error_code::kPathNotFound},
        FailureCase{"CreateInMissingFolder",
                    [](const ScratchFolder& f) { return CreateFails(f.WidePathOf("none\\file")); },
                    error_code::kPathNotFound},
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
            [](const ScratchFolder& f) { return !RemoveFile(f.WidePathOf("none\\file").c_str()); },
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
                                                    f.WidePathOf("none\\file").c_str());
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
  const bool wrote = WriteToFile(closed, "x", 1, &count);
  const uint32_t writeError = LastError();
  EXPECT_FALSE(wrote);
  EXPECT_EQ(writeError, error_code::kInvalidHandle);
  const bool closedAgain = CloseFile(closed);
  const uint32_t closeError = LastError();
  EXPECT_FALSE(closedAgain);
  EXPECT_EQ(closeError, error_code::kInvalidHandle);
}

TEST_F(Files, ReadingAHandleOpenedForWritingIsDenied) {
  const FileHandle writer = CreateFileForWriting(folder.WidePathOf("out").c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  char byte = 0;
  uint32_t count = 0;
  const bool read = ReadFromFile(writer, &byte, 1, &count);
  const uint32_t error = LastError();
  EXPECT_FALSE(read);
  EXPECT_EQ(error, error_code::kAccessDenied);
  CloseFile(writer);
}

}  // namespace
}  // namespace platform::win32
