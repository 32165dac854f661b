/*
 * Checks how a program file's path is made from an executable's path and how the file is then
 * opened. The folder is cut off at the last separator, a file name is joined to it, and the joined
 * path is opened for reading. A null buffer means no folder or no path, while an empty text is a
 * real folder, the root, so the tests tell the two apart.
 */
#include "state/program_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

using test_support::TemporaryFolder;
using test_support::Text;

// A path written with "/" as it reads on this platform.
std::u16string Native(std::u16string path) {
  // Changes nothing where the separator is "/" already.
  std::replace(path.begin(), path.end(), u'/', platform::kPathSeparator);
  return path;
}

TEST(FolderOfPathTest, CutsAtTheLastSeparator) {
  EXPECT_EQ(Text(FolderOfPath(Native(u"/Program Files/Guide/upd.exe").c_str())),
            Native(u"/Program Files/Guide"));
}

TEST(FolderOfPathTest, ExecutableInTheRootHasTheEmptyFolder) {
  // The only separator is at index 0, so the cut leaves no characters; joined with a file name,
  // that still gives a path in the root.
  const StringValue folder = FolderOfPath(Native(u"/upd").c_str());
  ASSERT_NE(folder.Buffer(), nullptr);
  EXPECT_EQ(folder.Length(), 0u);
  EXPECT_EQ(Text(ProgramFilePathIn(folder, kDataFile)), Native(u"/updc.dat"));
}

TEST(FolderOfPathTest, PathWithoutSeparatorHasNoFolder) {
  EXPECT_EQ(FolderOfPath(u"upd.exe").Buffer(), nullptr);
  // A null folder must not pass for an empty one, or the file would be looked for in the root.
  EXPECT_EQ(ProgramFilePathIn(FolderOfPath(u"upd.exe"), kDataFile).Buffer(), nullptr);
}

TEST(ProgramFilePathTest, FileNameFollowsTheFolderWithThePlatformSeparator) {
  const StringValue folder(Native(u"/Program Files/Guide").c_str());
  EXPECT_EQ(Text(ProgramFilePathIn(folder, kDataFile)), Native(u"/Program Files/Guide/updc.dat"));
  EXPECT_EQ(Text(ProgramFilePathIn(folder, kServerAddressFile)),
            Native(u"/Program Files/Guide/adrs.cfg"));
  EXPECT_EQ(Text(ProgramFilePathIn(folder, kCityListFile)),
            Native(u"/Program Files/Guide/updc.lst"));
}

TEST(ProgramFilePathTest, PathMustFitTheRoomOfAFullPath) {
  // "/updc.dat" adds nine characters; 1023 fit beside the terminator.
  const std::u16string fits(kPathRoom - 1 - 9, u'f');
  // One character more than above: 1015 + 9 = 1024 leaves no place for the terminator, and the
  // answer is no path at all, not a shortened one.
  const std::u16string tooLong(kPathRoom - 9, u'f');
  EXPECT_EQ(ProgramFilePathIn(StringValue(fits.c_str()), kDataFile).Length(), kPathRoom - 1);
  EXPECT_EQ(ProgramFilePathIn(StringValue(tooLong.c_str()), kDataFile).Buffer(), nullptr);
}

TEST(ProgramFolderTest, IsTheFolderOfTheRunningExecutable) {
  char16_t executable[kPathRoom] = {};
  ASSERT_GT(platform::ProgramFileName(executable, kPathRoom), 0u);

  const StringValue folder = ProgramFolder();
  ASSERT_NE(folder.Buffer(), nullptr);
  // The name must be that of the running test program, so renaming the program alone fails here.
  EXPECT_EQ(Text(folder) + Native(u"/") + PELMORAND_STATE_TESTS_NAME, std::u16string(executable));
  EXPECT_EQ(Text(ProgramFilePath(kDataFile)), Text(folder) + Native(u"/updc.dat"));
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

}  // namespace
}  // namespace pelmorand
