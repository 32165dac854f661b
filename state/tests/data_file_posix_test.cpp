// What of the data file only Linux can show: file size limits, links, FIFOs and modes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "state/data_file.h"
#include "state/tests/data_file_texts.h"
#include "state/tests/process_limits.h"
#include "state/tests/test_support.h"
#include "tests/support/posix/hang_guard.h"

namespace pelmorand {
namespace {

using test::HangGuard;
using test_support::FileSizeLimit;
using test_support::InChildBoundByFileModes;
using test_support::LargeText;
using test_support::LittleEndianBytes;
using test_support::Names;
using test_support::PermissiveUmask;
using test_support::TemporaryFolder;
using test_support::WriteInOnePiece;

// Well below the size of the text that LargeText() gives, as UTF-16.
constexpr rlim_t kSmallFileLimit = 64 * 1024;

bool Exists(const std::filesystem::path& path) {
  return std::filesystem::exists(std::filesystem::symlink_status(path));
}

// Whether this process has a file in `folder` open, named or not.
bool HasAFileOpenIn(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.parent_path() == folder) {
      return true;
    }
  }
  return false;
}

// Ways in which the new data file cannot be written that hold for root as well.
TEST(DataFileFailureTest, FailedWriteKeepsTheOldFileAndAnswersFalse) {
  const std::string old = "old data, byte for byte\r\n";
  struct Obstacle {
    const char* what;
    void (*place)(const TemporaryFolder&);
  };
  const Obstacle obstacles[] = {
      {"the write fails", [](const TemporaryFolder&) {}},
      // Written through, the link would cut the old data short before the write failed.
      {"the temporary is a hard link to the data file and the write fails",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_hard_link(folder.File("updc.dat"), folder.File("updc.dat.tmp"));
       }},
  };
  for (const Obstacle& obstacle : obstacles) {
    SCOPED_TRACE(obstacle.what);
    TemporaryFolder folder;
    folder.WriteBytes("updc.dat", old);
    obstacle.place(folder);

    {
      const FileSizeLimit limit(kSmallFileLimit);
      EXPECT_FALSE(WriteInOnePiece(folder.Folder(), StringValue(LargeText().c_str())));
    }
    const std::vector<uint8_t> kept = folder.ReadBytes("updc.dat");
    EXPECT_TRUE(std::string(kept.begin(), kept.end()) == old)
        << "the old data file now holds " << kept.size() << " other bytes";
    EXPECT_EQ(Names(folder.path()), std::set<std::string>{"updc.dat"});
  }
}

// A write that fails part-way still counts the text, so that the run tells a failed store from an
// answer without data; every later piece is dropped and the commit fails.
TEST(DataFileFailureTest, WriteFailedPartWayFailsTheCommitWithTheTextStillCounted) {
  TemporaryFolder folder;
  folder.WriteBytes("updc.dat", "old data");
  const FileSizeLimit limit(kSmallFileLimit);
  DataFileWriter writer(folder.Folder());
  writer.Append(LargeText());
  writer.Append(u"more");
  EXPECT_EQ(writer.Length(), LargeText().size() + 4);
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"updc.dat"});
  const std::vector<uint8_t> kept = folder.ReadBytes("updc.dat");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old data");
}

TEST(DataFileFailureTest, FailedWriteLeavesNoTemporaryBehind) {
  TemporaryFolder folder;
  {
    const FileSizeLimit limit(kSmallFileLimit);
    EXPECT_FALSE(WriteInOnePiece(folder.Folder(), StringValue(LargeText().c_str())));
  }
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{});
}

// Whatever has the temporary's name when the data comes is removed, and the data is written
// into a file of its own: nothing the name led to changes, and nothing keeps the write waiting.
TEST(DataFilePlantedTemporaryTest, LinkOrFifoIsReplacedAndWhatItLedToIsUntouched) {
  const std::string victim = "a file the user can write";
  struct Planted {
    const char* what;
    void (*place)(const TemporaryFolder&);
  };
  const Planted planted[] = {
      {"a symbolic link to another file",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_symlink(folder.File("victim"), folder.File("updc.dat.tmp"));
       }},
      {"a link that leads nowhere",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_symlink(folder.File("nowhere"), folder.File("updc.dat.tmp"));
       }},
      {"a FIFO",
       [](const TemporaryFolder& folder) {
         ASSERT_EQ(mkfifo(folder.File("updc.dat.tmp").c_str(), 0644), 0);
       }},
  };
  for (const Planted& plant : planted) {
    SCOPED_TRACE(plant.what);
    TemporaryFolder folder;
    folder.WriteBytes("updc.dat", "old data");
    folder.WriteBytes("victim", victim);
    plant.place(folder);

    const HangGuard guard(30);
    ASSERT_TRUE(WriteInOnePiece(folder.Folder(), StringValue(u"new")));
    EXPECT_EQ(folder.ReadBytes("updc.dat"), LittleEndianBytes(u"new"));
    const std::vector<uint8_t> untouched = folder.ReadBytes("victim");
    EXPECT_EQ(std::string(untouched.begin(), untouched.end()), victim);
    EXPECT_FALSE(Exists(folder.File("nowhere")));
    EXPECT_FALSE(Exists(folder.File("updc.dat.tmp")));
  }
}

// A data file the user may not write is one that cannot be created: it is refused before a new
// file is made for the text, and stays as it was.
TEST(DataFileReadOnlyTest, IsLeftAloneAndNoNewFileIsMadeForIt) {
  TemporaryFolder folder;
  folder.WriteBytes("updc.dat", "old data");
  ASSERT_EQ(chmod(folder.File("updc.dat").c_str(), 0444), 0);
  enum : int { kRefused, kNewFileMade, kCommitted };

  const int outcome = InChildBoundByFileModes([&folder] {
    DataFileWriter writer(folder.Folder());
    writer.Append(u"new data");
    if (HasAFileOpenIn(folder.path())) {
      return kNewFileMade;
    }
    return writer.Commit() ? kCommitted : kRefused;
  });

  EXPECT_EQ(outcome, kRefused);
  const std::vector<uint8_t> kept = folder.ReadBytes("updc.dat");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old data");
  struct stat status {};
  ASSERT_EQ(stat(folder.File("updc.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0444u);
}

TEST(DataFileModeTest, IsNotWritableByOthersUnderAPermissiveUmask) {
  TemporaryFolder folder;
  folder.WriteBytes("updc.dat.tmp", "left by a killed run");
  std::filesystem::permissions(folder.File("updc.dat.tmp"), std::filesystem::perms::all);
  {
    const PermissiveUmask umask;
    ASSERT_TRUE(WriteInOnePiece(folder.Folder(), StringValue(u"data")));
  }
  struct stat status {};
  ASSERT_EQ(stat(folder.File("updc.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

}  // namespace
}  // namespace pelmorand
