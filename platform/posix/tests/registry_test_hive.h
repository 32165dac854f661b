// A fresh hive in a private temporary folder for each test, and keys that close themselves.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/posix/registry_hive.h"
#include "platform/registry.h"

namespace platform::testing {

class ScopedKey {
 public:
  ScopedKey() = default;
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  ~ScopedKey() {
    if (key_ != nullptr) {
      RegistryCloseKey(key_);
    }
  }

  RegistryKey* out() { return &key_; }
  RegistryKey get() const { return key_; }

 private:
  RegistryKey key_ = nullptr;
};

class TemporaryHiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmorand-registry-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    hive_path_ = folder_ / "registry.db";
    UseRegistryHive(hive_path_);
  }

  void TearDown() override {
    UseRegistryHive("");
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  std::filesystem::path hive_path_;
};

}  // namespace platform::testing
