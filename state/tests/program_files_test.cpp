#include "state/program_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "state/tests/process_limits.h"
#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

using test_support::HangGuard;
using test_support::TemporaryFolder;
using test_support::Text;

TEST(FolderOfPathTest, CutsAtTheLastSeparator) {
  EXPECT_EQ(Text(FolderOfPath(u"/Program Files/Guide/upd.exe")), u"/Program Files/Guide");
}

TEST(FolderOfPathTest, ExecutableInTheRootHasTheEmptyFolder) {
  const StringValue folder = FolderOfPath(u"/upd");
  ASSERT_NE(folder.Buffer(), nullptr);
  EXPECT_EQ(folder.Length(), 0u);
  EXPECT_EQ(Text(ProgramFilePathIn(folder, kDataFile)), u"/updc.dat");
}

TEST(FolderOfPathTest, PathWithoutSeparatorHasNoFolder) {
  EXPECT_EQ(FolderOfPath(u"upd.exe").Buffer(), nullptr);
  EXPECT_EQ(ProgramFilePathIn(FolderOfPath(u"upd.exe"), kDataFile).Buffer(), nullptr);
}

TEST(ProgramFilePathTest, FileNameFollowsTheFolderWithThePlatformSeparator) {
  const StringValue folder(u"/Program Files/Guide");
  EXPECT_EQ(Text(ProgramFilePathIn(folder, kDataFile)), u"/Program Files/Guide/updc.dat");
  EXPECT_EQ(Text(ProgramFilePathIn(folder, kServerAddressFile)), u"/Program Files/Guide/adrs.cfg");
  EXPECT_EQ(Text(ProgramFilePathIn(folder, kCityListFile)), u"/Program Files/Guide/updc.lst");
}

TEST(ProgramFilePathTest, PathMustFitTheRoomOfAFullPath) {
  // "/updc.dat" adds nine characters; 1023 fit beside the terminator.
  const std::u16string fits(kPathRoom - 1 - 9, u'f');
  const std::u16string tooLong(kPathRoom - 9, u'f');
  EXPECT_EQ(ProgramFilePathIn(StringValue(fits.c_str()), kDataFile).Length(), kPathRoom - 1);
  EXPECT_EQ(ProgramFilePathIn(StringValue(tooLong.c_str()), kDataFile).Buffer(), nullptr);
}

TEST(ProgramFolderTest, IsTheFolderOfTheRunningExecutable) {
  char16_t executable[kPathRoom] = {};
  ASSERT_GT(platform::ProgramFileName(executable, kPathRoom), 0u);

  const StringValue folder = ProgramFolder();
  ASSERT_NE(folder.Buffer(), nullptr);
  EXPECT_EQ(Text(folder) + u"/state_tests", std::u16string(executable));
  EXPECT_EQ(Text(ProgramFilePath(kDataFile)), Text(folder) + u"/updc.dat");
}

TEST(OpenProgramFileTest, OpensAnExistingFileForReading) {
  TemporaryFolder folder;
  folder.WriteBytes("adrs.cfg", "x");

  const platform::FileHandle file = OpenProgramFileIn(folder.Folder(), kServerAddressFile);
  ASSERT_NE(file, platform::kInvalidFileHandle);
  char byte = 0;
  uint32_t bytesRead = 0;
  EXPECT_TRUE(platform::ReadFromFile(file, &byte, 1, &bytesRead));
  EXPECT_EQ(byte, 'x');
  platform::CloseFile(file);
}

TEST(OpenProgramFileTest, MissingFileOrFolderGivesTheInvalidHandle) {
  TemporaryFolder folder;
  EXPECT_EQ(OpenProgramFileIn(folder.Folder(), kCityListFile), platform::kInvalidFileHandle);
  EXPECT_EQ(OpenProgramFileIn(StringValue(), kCityListFile), platform::kInvalidFileHandle);
}

// A FIFO would keep the reader waiting for a writer and /dev/zero would never end a token:
// both are taken for a missing file.
TEST(OpenProgramFileTest, WhatIsNoRegularFileGivesTheInvalidHandleAtOnce) {
  TemporaryFolder folder;
  ASSERT_EQ(mkfifo(folder.File("adrs.cfg").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", folder.File("updc.lst"));

  const HangGuard guard;
  EXPECT_EQ(OpenProgramFileIn(folder.Folder(), kServerAddressFile), platform::kInvalidFileHandle);
  EXPECT_EQ(OpenProgramFileIn(folder.Folder(), kCityListFile), platform::kInvalidFileHandle);
}

}  // namespace
}  // namespace pelmorand
