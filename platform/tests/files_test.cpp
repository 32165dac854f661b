// Runs against both platform layers: files read and replaced by path, and the running program's
// path.
#include "platform/files.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/tests/per_platform.h"
#include "tests/support/file_bytes.h"
#include "tests/support/runs_as_root.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

using pelmorand::test::ReadBytes;
using pelmorand::test::RunsAsRoot;
using pelmorand::test::ScratchFolder;
using pelmorand::test::WriteBytes;
using tests::PerPlatform;

// Bytes that differ all through, so that a byte served from the wrong place shows.
std::string VaryingBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 16);
  }
  return bytes;
}

int ThisProcess() {
#ifdef _WIN32
  return _getpid();
#else
  return getpid();
#endif
}

// Where the system's own reading of the file stands, past what the handle's buffer holds.
int64_t SystemFilePosition(FileHandle file) {
#ifdef _WIN32
  LARGE_INTEGER position{};
  return SetFilePointerEx(reinterpret_cast<HANDLE>(file), {}, &position, FILE_CURRENT)
             ? position.QuadPart
             : -1;
#else
  return lseek(static_cast<int>(file), 0, SEEK_CUR);
#endif
}

// How the names of this process's replacements of updc.dat begin, where they have names.
std::string OwnReplacementPrefix() {
  return "updc.dat.tmp." + std::to_string(ThisProcess()) + ".";
}

constexpr char kOwnReplacement[] = "<a replacement of this process's>";

// The names in the folder, one of this process's replacements shown as kOwnReplacement: its
// number depends on what the process did before.
std::set<std::string> Names(const ScratchFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    names.insert(name.rfind(OwnReplacementPrefix(), 0) == 0 ? kOwnReplacement : name);
  }
  return names;
}

TEST(ProgramFileName, NamesTheRunningExecutableByItsFullPath) {
  char16_t buffer[1024];
  const uint32_t length = ProgramFileName(buffer, 1024);
  ASSERT_GT(length, 3u);
  ASSERT_LT(length, 1024u);
  const std::u16string path(buffer, length);
  const std::filesystem::path named(path);
  EXPECT_TRUE(named.is_absolute());
  EXPECT_EQ(path.find_first_of(PerPlatform<std::u16string_view>{u"", u"/"}.here()),
            std::u16string::npos)
      << "only the system's own separator";
  EXPECT_EQ(named.filename().string(),
            (PerPlatform<std::string>{"platform_files_tests", "platform_files_tests.exe"}.here()));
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

class Files : public testing::Test {
 protected:
  ScratchFolder folder;
};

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

// Whatever already has a name beside the file, the very names this process's next replacements
// would take included, is left as it was: the replacement is written through none of them.
TEST_F(Files, AReplacementIsWrittenThroughNoNameThatExists) {
  const std::u16string path = folder.WidePathOf("updc.dat");
  // A first replacement shows the number the next ones take, where they have names.
  const FileHandle probe = CreateReplacementFile(path.c_str());
  ASSERT_NE(probe, kInvalidFileHandle);
  unsigned next = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(OwnReplacementPrefix(), 0) == 0) {
      next = std::stoul(name.substr(OwnReplacementPrefix().size())) + 1;
    }
  }
  CloseFile(probe);
  const std::string takenByAFolder = OwnReplacementPrefix() + std::to_string(next);
  const std::string takenByAFile = OwnReplacementPrefix() + std::to_string(next + 1);
  WriteBytes(folder.PathOf("updc.dat.tmp"), "old");
  std::filesystem::create_directory(folder.PathOf(takenByAFolder));
  WriteBytes(folder.PathOf(takenByAFile), "another's");

  const FileHandle writer = CreateReplacementFile(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, "new", 3, &written));
  EXPECT_TRUE(CommitReplacementFile(writer, path.c_str()));

  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat.tmp")), "old");
  EXPECT_EQ(ReadBytes(folder.PathOf(takenByAFile)), "another's");
  EXPECT_TRUE(std::filesystem::is_directory(folder.PathOf(takenByAFolder)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 4);
}

// Windows names the replacement while it is written (and removes it with its handle however the
// process ends); Linux gives it no name where the file system allows. Either way a reader finds
// the old file until the commit, and a replacement closed uncommitted leaves nothing.
TEST_F(Files, AReplacementIsSeenUnderNoNameOfTheFileUntilCommitted) {
  const PerPlatform<std::set<std::string>> whileWritten{{"updc.dat"},
                                                        {"updc.dat", kOwnReplacement}};
  WriteBytes(folder.PathOf("updc.dat"), "old");
  const std::u16string path = folder.WidePathOf("updc.dat");

  const FileHandle dropped = CreateReplacementFile(path.c_str());
  ASSERT_NE(dropped, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(dropped, "dropped", 7, &written));
  EXPECT_EQ(Names(folder), whileWritten.here());
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "old");
  EXPECT_TRUE(CloseFile(dropped));
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "old");

  const FileHandle kept = CreateReplacementFile(path.c_str());
  ASSERT_NE(kept, kInvalidFileHandle);
  EXPECT_TRUE(WriteToFile(kept, "new", 3, &written));
  EXPECT_EQ(Names(folder), whileWritten.here());
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "old");
  EXPECT_TRUE(CommitReplacementFile(kept, path.c_str()));
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
}

// A reader sees the old file or the new one. Windows refuses to replace a file that a reader
// holds open, and the replacement goes; Linux replaces the name, and the reader keeps the file
// it opened. Once the reader is gone, both replace it.
TEST_F(Files, ReplacingAFileAReaderHoldsOpen) {
  struct Answer {
    bool committed;
    uint32_t error;
    const char* inPlace;
  };
  const PerPlatform<Answer> whileRead{{true, error_code::kSuccess, "new"},
                                      {false, error_code::kAccessDenied, "old"}};
  WriteBytes(folder.PathOf("updc.dat"), "old");
  const std::u16string path = folder.WidePathOf("updc.dat");
  const FileHandle reader = OpenFileForReading(path.c_str());
  ASSERT_NE(reader, kInvalidFileHandle);
  const FileHandle secondReader = OpenFileForReading(path.c_str());
  EXPECT_NE(secondReader, kInvalidFileHandle) << "readers share the file";
  CloseFile(secondReader);

  const FileHandle early = CreateReplacementFile(path.c_str());
  ASSERT_NE(early, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(early, "new", 3, &written));
  SetLastError(error_code::kSuccess);
  const bool committed = CommitReplacementFile(early, path.c_str());
  const uint32_t error = LastError();
  EXPECT_EQ(committed, whileRead.here().committed);
  if (!committed) {
    EXPECT_EQ(error, whileRead.here().error);
  }
  char bytes[8] = {};
  uint32_t count = 0;
  EXPECT_TRUE(ReadFromFile(reader, bytes, sizeof bytes, &count));
  EXPECT_EQ(std::string(bytes, count), "old") << "a reader keeps the file it opened";
  CloseFile(reader);
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), whileRead.here().inPlace);
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});

  const FileHandle later = CreateReplacementFile(path.c_str());
  ASSERT_NE(later, kInvalidFileHandle);
  EXPECT_TRUE(WriteToFile(later, "newer", 5, &written));
  EXPECT_TRUE(CommitReplacementFile(later, path.c_str()));
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "newer");
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});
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
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(living, "new", 3, &written));
  EXPECT_TRUE(CommitReplacementFile(living, path.c_str()));
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"updc.dat", "updc.dat.old", "updc.dat.tmp.1.1"}));
}

// What the running user may not write: a file without write permission, which on Windows is
// one with the read-only attribute. The attribute holds for every user (even where Wine lets root
// write the file all the same); on Linux root may write any file. A folder is no file, and
// nothing by the name is none.
TEST_F(Files, ReadOnlyFilesAreThoseTheUserMayNotWrite) {
  constexpr auto kWrite = std::filesystem::perms::owner_write |
                          std::filesystem::perms::group_write |
                          std::filesystem::perms::others_write;
  WriteBytes(folder.PathOf("plain"), "x");
  WriteBytes(folder.PathOf("read-only"), "x");
  std::filesystem::permissions(folder.PathOf("read-only"), kWrite,
                               std::filesystem::perm_options::remove);
  std::filesystem::create_directory(folder.PathOf("folder"));
  std::filesystem::permissions(folder.PathOf("folder"), kWrite,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(IsReadOnlyFile(folder.WidePathOf("read-only").c_str()),
            (PerPlatform<bool>{!RunsAsRoot(), true}.here()));
  EXPECT_FALSE(IsReadOnlyFile(folder.WidePathOf("plain").c_str()));
  EXPECT_FALSE(IsReadOnlyFile(folder.WidePathOf("folder").c_str()));
  EXPECT_FALSE(IsReadOnlyFile(folder.WidePathOf("none").c_str()));
  EXPECT_FALSE(IsReadOnlyFile(folder.WidePathOf("none/file").c_str()));
  EXPECT_EQ(ReadBytes(folder.PathOf("read-only")), "x");
  std::filesystem::permissions(folder.PathOf("read-only"), kWrite,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(folder.PathOf("folder"), kWrite, std::filesystem::perm_options::add);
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
  EXPECT_EQ(SystemFilePosition(reader), 64 * 1024);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(ReadFromFile(reader, &byte, 1, &count));
  }
  EXPECT_EQ(SystemFilePosition(reader), 64 * 1024);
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

  // The next reader may take the closed one's handle value (on Linux, the lowest free
  // descriptor number, it does), but none of its read-ahead.
  CloseFile(one);
  const FileHandle again = OpenFileForReading(folder.WidePathOf("second").c_str());
  ASSERT_NE(again, kInvalidFileHandle);
  if (!tests::kWin32) {
    EXPECT_EQ(again, one);
  }
  // Room for all that is asked for, past the file's end too: the system may check the whole
  // room before it reads (qemu-user does, and fails the read when the room runs into memory
  // the program does not have).
  std::string fromAgain(10 + 200000, '\0');
  EXPECT_TRUE(ReadFromFile(again, fromAgain.data(), 10, &count));
  EXPECT_TRUE(ReadFromFile(again, fromAgain.data() + 10, 200000, &count));
  EXPECT_EQ(count, second.size() - 10);
  fromAgain.resize(10 + count);
  EXPECT_TRUE(fromAgain == second);
  CloseFile(again);
  CloseFile(other);
}

// Devices are no files to read: one would never end, another never answer.
TEST(FilesThatAreNone, DevicesAreRefusedAsMissingFiles) {
  const PerPlatform<std::vector<std::u16string>> devices{{u"/dev/zero", u"/dev/null"},
                                                         {u"NUL", u"\\\\.\\NUL"}};
  for (const std::u16string& device : devices.here()) {
    SCOPED_TRACE(testing::PrintToString(device));
    SetLastError(error_code::kSuccess);
    const FileHandle opened = OpenFileForReading(device.c_str());
    const uint32_t error = LastError();
    EXPECT_EQ(opened, kInvalidFileHandle);
    EXPECT_EQ(error, error_code::kFileNotFound);
  }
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
        FailureCase{"CreateInMissingFolder",
                    [](const ScratchFolder& f) { return CreateFails(f.WidePathOf("none/file")); },
                    error_code::kPathNotFound},
        FailureCase{"CreateNullPath",
                    [](const ScratchFolder&) {
                      return CreateReplacementFile(nullptr) == kInvalidFileHandle;
                    },
                    error_code::kInvalidParameter},
        FailureCase{"CreateBelowAFile",
                    [](const ScratchFolder& f) { return CreateFails(f.WidePathOf("file/x")); },
                    error_code::kPathNotFound},
        FailureCase{
            "CommitIntoMissingFolder",
            [](const ScratchFolder& f) { return CommitFails(f, f.WidePathOf("none/file")); },
            error_code::kPathNotFound},
        FailureCase{"CommitOverAFolder",
                    [](const ScratchFolder& f) { return CommitFails(f, f.WidePathOf("folder")); },
                    error_code::kAccessDenied},
        FailureCase{
            "CommitEmptyPath",
            [](const ScratchFolder& f) { return CommitFails(f, std::u16string()); },
            PerPlatform<uint32_t>{error_code::kPathNotFound, error_code::kInvalidName}.here()}),
    [](const testing::TestParamInfo<FailureCase>& row) { return row.param.name; });

TEST_F(Files, HandlesThatAreNotOpenAreInvalid) {
  char byte = 0;
  uint32_t count = 7;
  const bool readInvalid = ReadFromFile(kInvalidFileHandle, &byte, 1, &count);
  const uint32_t readError = LastError();
  EXPECT_FALSE(readInvalid);
  EXPECT_EQ(readError, error_code::kInvalidHandle);
  EXPECT_EQ(count, 0u);
  const bool closedInvalid = CloseFile(kInvalidFileHandle);
  const uint32_t closeInvalidError = LastError();
  EXPECT_FALSE(closedInvalid);
  EXPECT_EQ(closeInvalidError, error_code::kInvalidHandle);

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
}  // namespace platform
