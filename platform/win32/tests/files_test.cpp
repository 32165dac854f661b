#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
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

  const FileHandle writer = CreateReplacementFile(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, bytes.data(), 5, &written));
  EXPECT_EQ(written, 5u);
  EXPECT_TRUE(FlushFileToDisk(writer));
  EXPECT_TRUE(CommitReplacementFile(writer, path.c_str()));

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

std::set<std::string> Names(const ScratchFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.PathOf(""))) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Whatever already has a name beside the file is left as it was: the replacement takes a name
// of its own.
TEST_F(Files, AReplacementIsWrittenThroughNoNameThatExists) {
  WriteBytes(folder.PathOf("updc.dat.tmp"), "old");
  std::filesystem::create_directory(
      folder.PathOf("updc.dat.tmp." + std::to_string(GetCurrentProcessId()) + ".0"));
  const std::u16string path = folder.WidePathOf("updc.dat");

  const FileHandle writer = CreateReplacementFile(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, "new", 3, &written));
  EXPECT_TRUE(CommitReplacementFile(writer, path.c_str()));

  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat.tmp")), "old");
  EXPECT_EQ(Names(folder).size(), 3u);
}

// Windows names the replacement while it is written, and removes it with its handle or when
// the process ends however it ends: the mark for deletion is lifted only to rename it.
TEST_F(Files, AReplacementHasANameUntilItIsClosedOrCommitted) {
  WriteBytes(folder.PathOf("updc.dat"), "old");
  const std::u16string path = folder.WidePathOf("updc.dat");
  const FileHandle dropped = CreateReplacementFile(path.c_str());
  ASSERT_NE(dropped, kInvalidFileHandle);
  EXPECT_EQ(Names(folder).size(), 2u);
  EXPECT_TRUE(CloseFile(dropped));
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});

  const FileHandle kept = CreateReplacementFile(path.c_str());
  ASSERT_NE(kept, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(kept, "new", 3, &written));
  EXPECT_TRUE(CommitReplacementFile(kept, path.c_str()));
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
}

TEST_F(Files, ReadOnlyFilesAreThoseWithTheAttribute) {
  WriteBytes(folder.PathOf("plain"), "x");
  WriteBytes(folder.PathOf("read-only"), "x");
  ASSERT_TRUE(SetFileAttributesW(folder.PathOf("read-only").c_str(), FILE_ATTRIBUTE_READONLY));
  std::filesystem::create_directory(folder.PathOf("folder"));
  SetFileAttributesW(folder.PathOf("folder").c_str(), FILE_ATTRIBUTE_READONLY);

  EXPECT_TRUE(IsReadOnlyFile(folder.WidePathOf("read-only").c_str()));
  EXPECT_FALSE(IsReadOnlyFile(folder.WidePathOf("plain").c_str()));
  EXPECT_FALSE(IsReadOnlyFile(folder.WidePathOf("folder").c_str()));
  EXPECT_FALSE(IsReadOnlyFile(folder.WidePathOf("none").c_str()));
  SetFileAttributesW(folder.PathOf("read-only").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A leftover is removed; a replacement still being written is not, nor a folder, nor a name
// that merely looks alike.
TEST_F(Files, LeftoverRemovalSparesLivingWriters) {
  const std::u16string path = folder.WidePathOf("updc.dat");
  WriteBytes(folder.PathOf("updc.dat.tmp"), "left by an earlier version");
  WriteBytes(folder.PathOf("updc.dat.tmp.1.0"), "left by a killed run");
  std::filesystem::create_directory(folder.PathOf("updc.dat.tmp.1.1"));
  WriteBytes(folder.PathOf("updc.dat.old"), "the user's copy");
  const FileHandle living = CreateReplacementFile(path.c_str());
  ASSERT_NE(living, kInvalidFileHandle);
  const std::set<std::string> withTheLiving = Names(folder);

  RemoveLeftoverReplacements(path.c_str());

  std::set<std::string> expected = withTheLiving;
  expected.erase("updc.dat.tmp");
  expected.erase("updc.dat.tmp.1.0");
  EXPECT_EQ(Names(folder), expected);
  CloseFile(living);
  EXPECT_EQ(Names(folder), (std::set<std::string>{"updc.dat.old", "updc.dat.tmp.1.1"}));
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
  // Room for all that is asked: the system may check the whole of it before it reads.
  std::string fromAgain(10 + 200000, '\0');
  EXPECT_TRUE(ReadFromFile(again, fromAgain.data(), 10, &count));
  EXPECT_TRUE(ReadFromFile(again, fromAgain.data() + 10, 200000, &count));
  EXPECT_EQ(count, second.size() - 10);
  fromAgain.resize(10 + count);
  EXPECT_TRUE(fromAgain == second);
  CloseFile(again);
  CloseFile(other);
}

// A reader sees the old file or the new one: the commit succeeds when nobody holds the old file,
// and fails while a reader does, leaving the old file whole and nothing of the replacement.
TEST_F(Files, CommittingGivesTheOldFileOrTheNewOne) {
  WriteBytes(folder.PathOf("updc.dat"), "old");
  const std::u16string path = folder.WidePathOf("updc.dat");
  const FileHandle reader = OpenFileForReading(path.c_str());
  ASSERT_NE(reader, kInvalidFileHandle);
  const FileHandle secondReader = OpenFileForReading(path.c_str());
  EXPECT_NE(secondReader, kInvalidFileHandle);
  CloseFile(secondReader);

  const FileHandle early = CreateReplacementFile(path.c_str());
  ASSERT_NE(early, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(early, "new", 3, &written));
  const bool replacedWhileRead = CommitReplacementFile(early, path.c_str());
  const uint32_t error = LastError();
  EXPECT_FALSE(replacedWhileRead);
  EXPECT_EQ(error, error_code::kAccessDenied);
  char bytes[8] = {};
  uint32_t count = 0;
  EXPECT_TRUE(ReadFromFile(reader, bytes, sizeof bytes, &count));
  EXPECT_EQ(std::string(bytes, count), "old");
  CloseFile(reader);
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});

  const FileHandle later = CreateReplacementFile(path.c_str());
  ASSERT_NE(later, kInvalidFileHandle);
  EXPECT_TRUE(WriteToFile(later, "new", 3, &written));
  EXPECT_TRUE(CommitReplacementFile(later, path.c_str()));
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});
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
  return CreateReplacementFile(path.c_str()) == kInvalidFileHandle;
}

// A replacement made beside "file", committed to `path`.
bool CommitFails(const ScratchFolder& folder, const std::u16string& path) {
  const FileHandle replacement = CreateReplacementFile(folder.WidePathOf("file").c_str());
  return replacement != kInvalidFileHandle && !CommitReplacementFile(replacement, path.c_str());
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
                      return CreateReplacementFile(nullptr) == kInvalidFileHandle;
                    },
                    error_code::kInvalidParameter},
        FailureCase{
            "CommitIntoMissingFolder",
            [](const ScratchFolder& f) { return CommitFails(f, f.WidePathOf("none\\file")); },
            error_code::kPathNotFound},
        FailureCase{"CommitOverAFolder",
                    [](const ScratchFolder& f) { return CommitFails(f, f.WidePathOf("folder")); },
                    error_code::kAccessDenied}),
    [](const testing::TestParamInfo<FailureCase>& row) { return row.param.name; });

TEST_F(Files, HandlesThatAreNotOpenAreInvalid) {
  char byte = 0;
  uint32_t count = 7;
  EXPECT_FALSE(ReadFromFile(kInvalidFileHandle, &byte, 1, &count));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(CloseFile(kInvalidFileHandle));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);

  const FileHandle closed = CreateReplacementFile(folder.WidePathOf("closed").c_str());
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
  const FileHandle writer = CreateReplacementFile(folder.WidePathOf("out").c_str());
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
