// Program files where only Linux can show the case: a FIFO and a device in a program file's place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files.h"
#include "state/program_files.h"
#include "state/tests/process_limits.h"
#include "state/tests/test_support.h"
#include "tests/support/posix/hang_guard.h"

namespace pelmorand {
namespace {

using test::HangGuard;
using test_support::TemporaryFolder;

// A FIFO would keep the reader waiting for a writer and /dev/zero would never end a token:
// both are taken for a missing file.
TEST(OpenProgramFileTest, WhatIsNoRegularFileGivesTheInvalidHandleAtOnce) {
  TemporaryFolder folder;
  ASSERT_EQ(mkfifo(folder.File("adrs.cfg").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", folder.File("updc.lst"));

  const HangGuard guard(30);
  EXPECT_EQ(OpenProgramFileIn(folder.Folder(), kServerAddressFile), platform::kInvalidFileHandle);
  EXPECT_EQ(OpenProgramFileIn(folder.Folder(), kCityListFile), platform::kInvalidFileHandle);
}

}  // namespace
}  // namespace pelmorand
