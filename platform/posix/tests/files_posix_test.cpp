// Files where only Linux has the means to show a case: FIFOs and links by a file's name, file
// modes under the umask, descriptors kept from started programs, /proc and /dev/full.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/posix/text_encoding.h"
#include "tests/support/file_bytes.h"
#include "tests/support/posix/hang_guard.h"
#include "tests/support/scratch_folder.h"

namespace platform::posix {
namespace {

using pelmorand::test::HangGuard;
using pelmorand::test::ReadBytes;
using pelmorand::test::ScratchFolder;
using pelmorand::test::WriteBytes;

class LinuxFiles : public testing::Test {
 protected:
  ScratchFolder folder;
};

// The same file as the kernel's link to the running program, not merely one of its name.
TEST(LinuxProgramFileName, IsTheFileTheKernelRuns) {
  char16_t buffer[1024];
  const uint32_t length = ProgramFileName(buffer, 1024);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, 1024u);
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

// A program the updater starts inherits none of its files.
TEST_F(LinuxFiles, DescriptorsAreClosedOnExec) {
  const std::u16string path = folder.WidePathOf("updc.dat");
  const FileHandle writer = CreateReplacementFile(path.c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  EXPECT_TRUE(fcntl(static_cast<int>(writer), F_GETFD) & FD_CLOEXEC);
  ASSERT_TRUE(CommitReplacementFile(writer, path.c_str()));
  const FileHandle reader = OpenFileForReading(path.c_str());
  ASSERT_NE(reader, kInvalidFileHandle);
  EXPECT_TRUE(fcntl(static_cast<int>(reader), F_GETFD) & FD_CLOEXEC);
  CloseFile(reader);
}

TEST_F(LinuxFiles, CreatedFileIsNoMoreThanReadableByOthersWhateverTheUmask) {
  const mode_t previous = umask(0);
  const FileHandle writer = CreateReplacementFile(folder.WidePathOf("updc.dat").c_str());
  umask(previous);
  ASSERT_NE(writer, kInvalidFileHandle);
  ASSERT_TRUE(CommitReplacementFile(writer, folder.WidePathOf("updc.dat").c_str()));
  struct stat status {};
  ASSERT_EQ(stat(folder.PathOf("updc.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// Links and a FIFO by the names a replacement might once have had are left as they were, and
// nothing a link leads to is touched or made: the replacement is written through none of them.
TEST_F(LinuxFiles, AReplacementIsWrittenThroughNoLinkOrFifo) {
  WriteBytes(folder.PathOf("victim"), "victim's bytes");
  std::filesystem::create_symlink(folder.PathOf("victim"), folder.PathOf("updc.dat.tmp.0"));
  std::filesystem::create_symlink(folder.PathOf("nowhere"), folder.PathOf("updc.dat.tmp.1"));
  ASSERT_EQ(mkfifo(folder.PathOf("updc.dat.tmp.2").c_str(), 0644), 0);

  const HangGuard guard;
  const FileHandle writer = CreateReplacementFile(folder.WidePathOf("updc.dat").c_str());
  ASSERT_NE(writer, kInvalidFileHandle);
  uint32_t written = 0;
  EXPECT_TRUE(WriteToFile(writer, "new", 3, &written));
  EXPECT_TRUE(CommitReplacementFile(writer, folder.WidePathOf("updc.dat").c_str()));

  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
  EXPECT_EQ(ReadBytes(folder.PathOf("victim")), "victim's bytes");
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("nowhere")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.PathOf("updc.dat.tmp.0")));
  EXPECT_TRUE(std::filesystem::is_fifo(folder.PathOf("updc.dat.tmp.2")));
}

TEST_F(LinuxFiles, ReadingFollowsALinkToARegularFile) {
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

// A FIFO would wait for a writer, and a link may lead to one or to a device: none is a file.
TEST_F(LinuxFiles, ReadingRefusesWhatIsNoRegularFileWithoutWaiting) {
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
}

// A Linux name is bytes, and a lone surrogate has none.
TEST(LinuxFileNames, AnUnencodablePathIsAnInvalidName) {
  SetLastError(error_code::kSuccess);
  EXPECT_EQ(OpenFileForReading(u"/tmp/\xD800"), kInvalidFileHandle);
  EXPECT_EQ(LastError(), error_code::kInvalidName);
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
