#include "state/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/tests/per_platform.h"
#include "state/tests/data_file_texts.h"
#include "state/tests/test_support.h"
#include "tests/support/runs_as_root.h"

namespace pelmorand {
namespace {

using test::RunsAsRoot;
using test_support::LargeText;
using test_support::LittleEndianBytes;
using test_support::TemporaryFolder;
using test_support::WriteInOnePiece;

std::set<std::string> Names(const TemporaryFolder& folder) {
  return test_support::Names(folder.path());
}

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
  EXPECT_EQ(Names(folder_), std::set<std::string>{"updc.dat"});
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
  EXPECT_EQ(Names(folder_), std::set<std::string>{"updc.dat"});
}

// An answer that fails part-way is never committed: what it wrote goes, the old file stays.
TEST_F(DataFileTest, WriterLeftUncommittedRemovesItsTemporaryAndKeepsTheOldFile) {
  folder_.WriteBytes("updc.dat", "old data");
  {
    DataFileWriter writer(folder_.Folder());
    writer.Append(LargeText());
  }
  EXPECT_EQ(Names(folder_), std::set<std::string>{"updc.dat"});
  const std::vector<uint8_t> kept = folder_.ReadBytes("updc.dat");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old data");
}

// Leftovers of killed runs go whatever the answer brings; one that brings no text creates no
// data file.
TEST_F(DataFileTest, TextThatStartsWithZeroCreatesNoFileButLeftoversGo) {
  folder_.WriteBytes("updc.dat.tmp", "left by a killed run of an earlier version");
  folder_.WriteBytes("updc.dat.tmp.4242.0", "left by a killed run");
  {
    DataFileWriter writer(folder_.Folder());
    writer.Append(std::u16string_view(u"\0data", 5));
    EXPECT_EQ(writer.Length(), 0u);
  }
  EXPECT_EQ(Names(folder_), std::set<std::string>{});
}

// Only names of the data file's own new files go: a folder is no leftover, and names that merely
// look alike belong to others.
TEST_F(DataFileTest, WhatIsNoLeftoverStays) {
  std::filesystem::create_directory(folder_.File("updc.dat.tmp"));
  folder_.WriteBytes("updc.dat.tmp/keep", "");
  folder_.WriteBytes("updc.dat.old", "the user's copy");
  folder_.WriteBytes("updc.lst.tmp", "another program's");

  ASSERT_TRUE(Write(u"new"));
  EXPECT_EQ(Names(folder_),
            (std::set<std::string>{"updc.dat", "updc.dat.old", "updc.dat.tmp", "updc.lst.tmp"}));
  EXPECT_TRUE(std::filesystem::exists(folder_.File("updc.dat.tmp/keep")));
}

TEST(DataFileFailureTest, DataFileThatCannotBeReplacedStaysAndAnswersFalse) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.File("updc.dat"));
  folder.WriteBytes("updc.dat/keep", "");

  EXPECT_FALSE(WriteInOnePiece(folder.Folder(), StringValue(u"new data")));
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});
  EXPECT_TRUE(std::filesystem::exists(folder.File("updc.dat/keep")));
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
    EXPECT_EQ(Names(folder), (std::set<std::string>{"updc.dat", "victim"}));
  }
}

// A data file without write permission (on Windows, with the read-only attribute) counts as one
// that cannot be created, and stays as it was: on Windows whoever runs the updater, on Linux
// for every user but root, who may write any file.
TEST_F(DataFileTest, ReadOnlyDataFileIsLeftAloneForAUserItBinds) {
  constexpr auto kWrite = std::filesystem::perms::owner_write |
                          std::filesystem::perms::group_write |
                          std::filesystem::perms::others_write;
  folder_.WriteBytes("updc.dat", "old data");
  std::filesystem::permissions(folder_.File("updc.dat"), kWrite,
                               std::filesystem::perm_options::remove);
  const bool bound = platform::tests::PerPlatform<bool>{!RunsAsRoot(), true}.here();

  EXPECT_EQ(Write(u"new"), !bound);
  const std::vector<uint8_t> inPlace = folder_.ReadBytes("updc.dat");
  if (bound) {
    EXPECT_EQ(std::string(inPlace.begin(), inPlace.end()), "old data");
  } else {
    EXPECT_EQ(inPlace, LittleEndianBytes(u"new"));
  }
  EXPECT_EQ(Names(folder_), std::set<std::string>{"updc.dat"});
  std::filesystem::permissions(folder_.File("updc.dat"), kWrite,
                               std::filesystem::perm_options::add);
}

TEST_F(DataFileTest, FolderThatIsNoFolderAnswersFalse) {
  folder_.WriteBytes("plain", "a file, not a folder");
  const StringValue notAFolder = TemporaryFolder::Widen(folder_.File("plain").string());

  EXPECT_FALSE(WriteInOnePiece(notAFolder, StringValue(u"data")));
  EXPECT_FALSE(WriteInOnePiece(StringValue(), StringValue(u"data")));
}

}  // namespace
}  // namespace pelmorand
