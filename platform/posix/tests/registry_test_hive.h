// A fresh hive in a scratch folder for each test, and keys that close themselves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/registry_hive.h"
#include "platform/registry.h"
#include "platform/tests/registry_place.h"
#include "tests/support/scratch_folder.h"

namespace platform::testing {

using tests::ScopedKey;

class TemporaryHiveTest : public ::testing::Test {
  // First, so that it goes last: no key of the test may still be open when its hive goes.
  pelmorand::test::ScratchFolder scratch_;

 protected:
  void SetUp() override { UseRegistryHive(hive_path_); }

  void TearDown() override { UseRegistryHive(""); }

  const std::filesystem::path folder_ = scratch_.path();
  const std::filesystem::path hive_path_ = folder_ / "registry.db";
};

}  // namespace platform::testing
