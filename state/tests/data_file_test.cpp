#include "state/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "state/tests/process_limits.h"
#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

using test_support::FileSizeLimit;
using test_support::HangGuard;
using test_support::PermissiveUmask;
using test_support::TemporaryFolder;

// Well below the size of the text that LargeText() gives, as UTF-16.
constexpr rlim_t kSmallFileLimit = 64 * 1024;

std::u16string LargeText() {
  std::u16string text;
  for (int i = 0; i < 100000; ++i) {
    text += static_cast<char16_t>(u'A' + i % 26);
  }
  return text;
}

bool Exists(const std::filesystem::path& path) {
  return std::filesystem::exists(std::filesystem::symlink_status(path));
}

std::vector<uint8_t> LittleEndianBytes(const std::u16string& text) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

class DataFileTest : public ::testing::Test {
 protected:
  bool Write(const std::u16string& text) {
    return WriteDataFileIn(folder_.Folder(), StringValue(text.c_str()));
  }

  TemporaryFolder folder_;
};

TEST_F(DataFileTest, TenCharactersMakeTwentyBytesLowByteFirst) {
  ASSERT_TRUE(Write(u"\u20AC and data"));

  const std::vector<uint8_t> bytes = folder_.ReadBytes("updc.dat");
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(bytes[0], 0xAC);
  EXPECT_EQ(bytes[1], 0x20);
  EXPECT_EQ(bytes, LittleEndianBytes(u"\u20AC and data"));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("updc.dat.tmp")));
}

TEST_F(DataFileTest, LongerOldFileIsReplacedWhole) {
  folder_.WriteBytes("updc.dat", std::string(5000, 'o'));

  ASSERT_TRUE(Write(u"new"));
  EXPECT_EQ(folder_.ReadBytes("updc.dat"), LittleEndianBytes(u"new"));
}

TEST_F(DataFileTest, TextLargerThanOneWriteArrivesWholeAndInOrder) {
  const std::u16string text = LargeText();
  ASSERT_TRUE(Write(text));
  EXPECT_EQ(folder_.ReadBytes("updc.dat"), LittleEndianBytes(text));
}

TEST_F(DataFileTest, TextEndsAtItsFirstZero) {
  StringValue text(u"ab");
  text.AppendChar(u'\0');
  text.AppendChar(u'c');
  ASSERT_EQ(text.Length(), 4u);

  ASSERT_TRUE(WriteDataFileIn(folder_.Folder(), text));
  EXPECT_EQ(folder_.ReadBytes("updc.dat"), LittleEndianBytes(u"ab"));
}

// Ways in which the new data file cannot be written that hold for root as well.
TEST(DataFileFailureTest, FailedWriteKeepsTheOldFileAndAnswersFalse) {
  const std::string old = "old data, byte for byte\r\n";
  struct Obstacle {
    const char* what;
    void (*place)(const TemporaryFolder&);
    bool writeFails;
  };
  const Obstacle obstacles[] = {
      {"the write fails", [](const TemporaryFolder&) {}, true},
      // Written through, the link would cut the old data short before the write failed.
      {"the temporary is a hard link to the data file and the write fails",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_hard_link(folder.File("updc.dat"), folder.File("updc.dat.tmp"));
       },
       true},
      {"the temporary file cannot be created",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_directory(folder.File("updc.dat.tmp"));
         folder.WriteBytes("updc.dat.tmp/keep", "");
       },
       false},
  };
  for (const Obstacle& obstacle : obstacles) {
    SCOPED_TRACE(obstacle.what);
    TemporaryFolder folder;
    folder.WriteBytes("updc.dat", old);
    obstacle.place(folder);

    if (obstacle.writeFails) {
      const FileSizeLimit limit(kSmallFileLimit);
      EXPECT_FALSE(WriteDataFileIn(folder.Folder(), StringValue(LargeText().c_str())));
    } else {
      EXPECT_FALSE(WriteDataFileIn(folder.Folder(), StringValue(u"new data")));
    }
    const std::vector<uint8_t> kept = folder.ReadBytes("updc.dat");
    EXPECT_TRUE(std::string(kept.begin(), kept.end()) == old)
        << "the old data file now holds " << kept.size() << " other bytes";
  }
}

TEST_F(DataFileTest, FailedWriteLeavesNoTemporaryBehind) {
  {
    const FileSizeLimit limit(kSmallFileLimit);
    EXPECT_FALSE(Write(LargeText()));
  }
  EXPECT_FALSE(Exists(folder_.File("updc.dat.tmp")));
}

// Whatever has the temporary's name when the data comes is removed, and the data is written
// into a file of its own: nothing the name led to changes, and nothing keeps the write waiting.
TEST(DataFilePlantedTemporaryTest, IsReplacedAndWhatItLedToIsUntouched) {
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
      {"a hard link to the data file",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_hard_link(folder.File("updc.dat"), folder.File("updc.dat.tmp"));
       }},
      {"a hard link to another file",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_hard_link(folder.File("victim"), folder.File("updc.dat.tmp"));
       }},
      {"a longer file left by a run that was killed",
       [](const TemporaryFolder& folder) {
         folder.WriteBytes("updc.dat.tmp", std::string(100000, 'l'));
       }},
  };
  for (const Planted& plant : planted) {
    SCOPED_TRACE(plant.what);
    TemporaryFolder folder;
    folder.WriteBytes("updc.dat", "old data");
    folder.WriteBytes("victim", victim);
    plant.place(folder);

    const HangGuard guard;
    ASSERT_TRUE(WriteDataFileIn(folder.Folder(), StringValue(u"new")));
    EXPECT_EQ(folder.ReadBytes("updc.dat"), LittleEndianBytes(u"new"));
    const std::vector<uint8_t> untouched = folder.ReadBytes("victim");
    EXPECT_EQ(std::string(untouched.begin(), untouched.end()), victim);
    EXPECT_FALSE(Exists(folder.File("nowhere")));
    EXPECT_FALSE(Exists(folder.File("updc.dat.tmp")));
  }
}

TEST_F(DataFileTest, IsNotWritableByOthersUnderAPermissiveUmask) {
  folder_.WriteBytes("updc.dat.tmp", "left by a killed run");
  std::filesystem::permissions(folder_.File("updc.dat.tmp"), std::filesystem::perms::all);
  {
    const PermissiveUmask umask;
    ASSERT_TRUE(Write(u"data"));
  }
  struct stat status {};
  ASSERT_EQ(stat(folder_.File("updc.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST_F(DataFileTest, FolderThatIsNoFolderAnswersFalse) {
  folder_.WriteBytes("plain", "a file, not a folder");
  const StringValue notAFolder = TemporaryFolder::Widen(folder_.File("plain").string());

  EXPECT_FALSE(WriteDataFileIn(notAFolder, StringValue(u"data")));
  EXPECT_FALSE(WriteDataFileIn(StringValue(), StringValue(u"data")));
}

}  // namespace
}  // namespace pelmorand
