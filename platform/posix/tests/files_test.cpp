#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

// A call that would wait forever ends the test process by SIGALRM instead of hanging the suite.
class HangGuard {
 public:
  HangGuard() { alarm(20); }
  ~HangGuard() { alarm(0); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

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
  // qemu-user, which runs the aarch64 build's tests, answers the link's text with this program
  // but leaves stat() to the kernel, for which the running file is the emulator.
  struct stat linked {};
  ASSERT_EQ(stat(std::filesystem::read_symlink("/proc/self/exe").c_str(), &linked), 0);
  if (linked.st_dev != running.st_dev || linked.st_ino != running.st_ino) {
    GTEST_SKIP() << "run by a user-mode emulator: the kernel's /proc/self/exe is the emulator";
  }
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

  const FileHandle writer = CreateReplacementFile(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  EXPECT_TRUE(fcntl(static_cast<int>(writer), F_GETFD) & FD_CLOEXEC);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, bytes.data(), 5, &written));
  EXPECT_EQ(written, 5u);
  EXPECT_TRUE(FlushFileToDisk(writer));
  EXPECT_TRUE(CommitReplacementFile(writer, path.c_str()));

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

TEST_F(Files, CreatedFileIsNoMoreThanReadableByOthersWhateverTheUmask) {
  const mode_t previous = umask(0);
  const FileHandle writer = CreateReplacementFile(folder.WidePathOf("updc.dat").c_str());
  umask(previous);
  ASSERT_NE(writer, kInvalidFileHandle);
  ASSERT_TRUE(CommitReplacementFile(writer, folder.WidePathOf("updc.dat").c_str()));
  struct stat status {};
  ASSERT_EQ(stat(folder.PathOf("updc.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// Whatever has a name beside the file, one a replacement might once have had included, is left as
// it was, and nothing it leads to is touched: the replacement is written through none of them.
TEST_F(Files, AReplacementIsWrittenThroughNoNameThatExists) {
  WriteBytes(folder.PathOf("victim"), "victim's bytes");
  WriteBytes(folder.PathOf("updc.dat.tmp"), "old");
  std::filesystem::create_symlink(folder.PathOf("victim"), folder.PathOf("updc.dat.tmp.0"));
  std::filesystem::create_symlink(folder.PathOf("nowhere"), folder.PathOf("updc.dat.tmp.1"));
  ASSERT_EQ(mkfifo(folder.PathOf("updc.dat.tmp.2").c_str(), 0644), 0);
  std::filesystem::create_directory(folder.PathOf("updc.dat.tmp.3"));

  const HangGuard guard;
  const FileHandle writer = CreateReplacementFile(folder.WidePathOf("updc.dat").c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, "new", 3, &written));
  EXPECT_TRUE(CommitReplacementFile(writer, folder.WidePathOf("updc.dat").c_str()));

  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
  EXPECT_EQ(ReadBytes(folder.PathOf("victim")), "victim's bytes");
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat.tmp")), "old");
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("nowhere")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.PathOf("updc.dat.tmp.0")));
  EXPECT_TRUE(std::filesystem::is_fifo(folder.PathOf("updc.dat.tmp.2")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.PathOf("updc.dat.tmp.3")));
}

TEST_F(Files, ReadingFollowsALinkToARegularFile) {
  WriteBytes(folder.PathOf("adrs.cfg"), "host*");
  std::filesystem::create_symlink(folder.PathOf("adrs.cfg"), folder.PathOf("link"));
  const FileHandle reader = OpenFileForReading(folder.WidePathOf("link").c_str());
  ASSERT_NE(reader, kInvalidFileHandle);
  char bytes[8] = {};
  uint32_t count = 0;
  EXPECT_TRUE(ReadFromFile(reader, bytes, sizeof bytes, &count));
  EXPECT_EQ(std::string(bytes, count), "host*");
  CloseFile(reader);
}

// A FIFO would wait for a writer and /dev/zero never ends: neither is a file to read.
TEST_F(Files, ReadingRefusesWhatIsNoRegularFileWithoutWaiting) {
  ASSERT_EQ(mkfifo(folder.PathOf("fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink(folder.PathOf("fifo"), folder.PathOf("link to fifo"));
  std::filesystem::create_symlink("/dev/zero", folder.PathOf("link to zero"));

  for (const char* name : {"fifo", "link to fifo", "link to zero"}) {
    SCOPED_TRACE(name);
    SetLastError(error_code::kSuccess);
    const HangGuard guard;
    EXPECT_EQ(OpenFileForReading(folder.WidePathOf(name).c_str()), kInvalidFileHandle);
    EXPECT_EQ(LastError(), error_code::kFileNotFound);
  }
  const HangGuard guard;
  EXPECT_EQ(OpenFileForReading(u"/dev/zero"), kInvalidFileHandle);
  EXPECT_EQ(LastError(), error_code::kFileNotFound);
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

  // The next reader takes the closed one's descriptor number, but none of its read-ahead.
  CloseFile(one);
  const FileHandle again = OpenFileForReading(folder.WidePathOf("second").c_str());
  ASSERT_NE(again, kInvalidFileHandle);
  EXPECT_EQ(again, one);
  // Room for all that is asked for, past the file's end too: the system may check the whole
  // room before it reads (qemu-user does, and fails the read when the room runs into memory
  // the program does not have).
  std::string fromAgain(10 + 200000, '\0');
  EXPECT_TRUE(ReadFromFile(again, fromAgain.data(), 10, &count));
  EXPECT_TRUE(ReadFromFile(again, fromAgain.data() + 10, 200000, &count));
  EXPECT_EQ(count, second.size() - 10);
  fromAgain.resize(second.size());
  EXPECT_TRUE(fromAgain == second);
  CloseFile(again);
  CloseFile(other);
}

// Linux gives the replacement no name: while it is written the folder holds nothing new, and
// readers of the file find the old content until the commit.
TEST_F(Files, AReplacementIsNowhereToBeSeenUntilCommitted) {
  const std::u16string path = folder.WidePathOf("updc.dat");
  WriteBytes(folder.PathOf("updc.dat"), "old");
  const FileHandle writer = CreateReplacementFile(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, "new", 3, &written));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
  const FileHandle reader = OpenFileForReading(path.c_str());
  ASSERT_NE(reader, kInvalidFileHandle);
  const FileHandle secondReader = OpenFileForReading(path.c_str());
  EXPECT_NE(secondReader, kInvalidFileHandle);
  CloseFile(secondReader);

  EXPECT_TRUE(CommitReplacementFile(writer, path.c_str()));
  char bytes[8] = {};
  uint32_t count = 0;
  EXPECT_TRUE(ReadFromFile(reader, bytes, sizeof bytes, &count));
  EXPECT_EQ(std::string(bytes, count), "old") << "a reader keeps the file it opened";
  CloseFile(reader);
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(Files, AReplacementClosedUncommittedLeavesNothing) {
  WriteBytes(folder.PathOf("updc.dat"), "old");
  const FileHandle writer = CreateReplacementFile(folder.WidePathOf("updc.dat").c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, "new", 3, &written));
  EXPECT_TRUE(CloseFile(writer));
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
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
        FailureCase{"CommitNullPath",
                    [](const ScratchFolder& f) { return CommitFails(f, std::u16string()); },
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

  const FileHandle closed = CreateReplacementFile(folder.WidePathOf("closed").c_str());
  ASSERT_NE(closed, kInvalidFileHandle);
  ASSERT_TRUE(CloseFile(closed));
  EXPECT_FALSE(WriteToFile(closed, "x", 1, &count));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
  EXPECT_FALSE(CloseFile(closed));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
}

TEST_F(Files, ReadingAHandleOpenedForWritingIsDenied) {
  const FileHandle writer = CreateReplacementFile(folder.WidePathOf("out").c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  char byte = 0;
  uint32_t count = 0;
  EXPECT_FALSE(ReadFromFile(writer, &byte, 1, &count));
  EXPECT_EQ(LastError(), error_code::kAccessDenied);
  CloseFile(writer);
}

// A descriptor is a handle here; the layer itself creates only new files, never /dev/full.
TEST(FullDisk, WriteAnswersDiskFull) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) {
    GTEST_SKIP() << "no /dev/full";
  }
  uint32_t written = 9;
  EXPECT_FALSE(WriteToFile(full, "data", 4, &written));
  EXPECT_EQ(LastError(), error_code::kDiskFull);
  EXPECT_EQ(written, 0u);
  CloseFile(full);
}

}  // namespace
}  // namespace platform::posix
