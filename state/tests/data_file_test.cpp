#include "state/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

using test_support::TemporaryFolder;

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
  std::u16string text;
  for (int i = 0; i < 100000; ++i) {
    text += static_cast<char16_t>(u'A' + i % 26);
  }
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
  };
  const Obstacle obstacles[] = {
      {"the disk is full",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_symlink("/dev/full", folder.File("updc.dat.tmp"));
       }},
      {"the temporary file cannot be created",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_directory(folder.File("updc.dat.tmp"));
         folder.WriteBytes("updc.dat.tmp/keep", "");
       }},
  };
  for (const Obstacle& obstacle : obstacles) {
    SCOPED_TRACE(obstacle.what);
    TemporaryFolder folder;
    folder.WriteBytes("updc.dat", old);
    obstacle.place(folder);

    EXPECT_FALSE(WriteDataFileIn(folder.Folder(), StringValue(u"new data")));
    const std::vector<uint8_t> kept = folder.ReadBytes("updc.dat");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), old);
  }
}

TEST_F(DataFileTest, FullDiskLeavesNoTemporaryBehind) {
  std::filesystem::create_symlink("/dev/full", folder_.File("updc.dat.tmp"));

  EXPECT_FALSE(Write(u"new data"));
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::symlink_status(folder_.File("updc.dat.tmp"))));
}

TEST_F(DataFileTest, FolderThatIsNoFolderAnswersFalse) {
  folder_.WriteBytes("plain", "a file, not a folder");
  const StringValue notAFolder = TemporaryFolder::Widen(folder_.File("plain").string());

  EXPECT_FALSE(WriteDataFileIn(notAFolder, StringValue(u"data")));
  EXPECT_FALSE(WriteDataFileIn(StringValue(), StringValue(u"data")));
}

}  // namespace
}  // namespace pelmorand
