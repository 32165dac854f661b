#include "state/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "state/tests/data_file_texts.h"
#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

using test_support::LargeText;
using test_support::LittleEndianBytes;
using test_support::TemporaryFolder;
using test_support::WriteInOnePiece;

class DataFileTest : public ::testing::Test {
 protected:
  bool Write(const std::u16string& text) {
    return WriteInOnePiece(folder_.Folder(), StringValue(text.c_str()));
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

  ASSERT_TRUE(WriteInOnePiece(folder_.Folder(), text));
  EXPECT_EQ(folder_.ReadBytes("updc.dat"), LittleEndianBytes(u"ab"));
}

TEST_F(DataFileTest, PiecesArriveInOrderAndTheFirstZeroInAnyOfThemEndsTheText) {
  folder_.WriteBytes("updc.dat", "old data");
  DataFileWriter writer(folder_.Folder());
  writer.Append(u"ab");
  writer.Append(u"");
  writer.Append(std::u16string_view(u"cd\0e", 4));
  writer.Append(u"after the end");
  EXPECT_EQ(writer.Length(), 4u);
  // Nothing is in the data file's place before the commit.
  const std::vector<uint8_t> old = folder_.ReadBytes("updc.dat");
  EXPECT_EQ(std::string(old.begin(), old.end()), "old data");

  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(folder_.ReadBytes("updc.dat"), LittleEndianBytes(u"abcd"));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("updc.dat.tmp")));
}

// An answer that fails part-way is never committed: what it wrote goes, the old file stays.
TEST_F(DataFileTest, WriterLeftUncommittedRemovesItsTemporaryAndKeepsTheOldFile) {
  folder_.WriteBytes("updc.dat", "old data");
  {
    DataFileWriter writer(folder_.Folder());
    writer.Append(LargeText());
    EXPECT_TRUE(std::filesystem::exists(folder_.File("updc.dat.tmp")));
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.File("updc.dat.tmp")));
  const std::vector<uint8_t> kept = folder_.ReadBytes("updc.dat");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old data");
}

// A leftover of a killed run stays until there is data to write: an answer that brings none
// touches no file.
TEST_F(DataFileTest, TextThatStartsWithZeroKeepsNothingAndTouchesNoFile) {
  folder_.WriteBytes("updc.dat.tmp", "left by a killed run");
  {
    DataFileWriter writer(folder_.Folder());
    writer.Append(std::u16string_view(u"\0data", 5));
    EXPECT_EQ(writer.Length(), 0u);
  }
  const std::vector<uint8_t> left = folder_.ReadBytes("updc.dat.tmp");
  EXPECT_EQ(std::string(left.begin(), left.end()), "left by a killed run");
  EXPECT_FALSE(std::filesystem::exists(folder_.File("updc.dat")));
}

TEST(DataFileFailureTest, TemporaryThatCannotBeCreatedKeepsTheOldFileAndAnswersFalse) {
  TemporaryFolder folder;
  folder.WriteBytes("updc.dat", "old data");
  std::filesystem::create_directory(folder.File("updc.dat.tmp"));
  folder.WriteBytes("updc.dat.tmp/keep", "");

  EXPECT_FALSE(WriteInOnePiece(folder.Folder(), StringValue(u"new data")));
  const std::vector<uint8_t> kept = folder.ReadBytes("updc.dat");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old data");
}

// Whatever has the temporary's name when the data comes is removed, and the data is written into
// a file of its own: nothing the name led to changes.
TEST(DataFilePlantedTemporaryTest, LeftoverOrHardLinkIsReplacedAndWhatItLedToIsUntouched) {
  const std::string victim = "a file the user can write";
  struct Planted {
    const char* what;
    void (*place)(const TemporaryFolder&);
  };
  const Planted planted[] = {
      {"a longer file left by a run that was killed",
       [](const TemporaryFolder& folder) {
         folder.WriteBytes("updc.dat.tmp", std::string(100000, 'l'));
       }},
      {"a hard link to the data file",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_hard_link(folder.File("updc.dat"), folder.File("updc.dat.tmp"));
       }},
      {"a hard link to another file",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_hard_link(folder.File("victim"), folder.File("updc.dat.tmp"));
       }},
  };
  for (const Planted& plant : planted) {
    SCOPED_TRACE(plant.what);
    TemporaryFolder folder;
    folder.WriteBytes("updc.dat", "old data");
    folder.WriteBytes("victim", victim);
    plant.place(folder);

    ASSERT_TRUE(WriteInOnePiece(folder.Folder(), StringValue(u"new")));
    EXPECT_EQ(folder.ReadBytes("updc.dat"), LittleEndianBytes(u"new"));
    const std::vector<uint8_t> untouched = folder.ReadBytes("victim");
    EXPECT_EQ(std::string(untouched.begin(), untouched.end()), victim);
    EXPECT_FALSE(std::filesystem::exists(folder.File("updc.dat.tmp")));
  }
}

TEST_F(DataFileTest, FolderThatIsNoFolderAnswersFalse) {
  folder_.WriteBytes("plain", "a file, not a folder");
  const StringValue notAFolder = TemporaryFolder::Widen(folder_.File("plain").string());

  EXPECT_FALSE(WriteInOnePiece(notAFolder, StringValue(u"data")));
  EXPECT_FALSE(WriteInOnePiece(StringValue(), StringValue(u"data")));
}

}  // namespace
}  // namespace pelmorand
