// A place of its own in the registry for each case, the same path on both layers: a key of a
// random name below Software\PelmorandTests, deleted with all below it from both roots when the
// case ends. Under Wine the registry is the prefix's own, shared by every test program that runs
// at the same time, so the random name keeps cases apart; on POSIX the case also gets a fresh
// hive in a scratch folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/registry.h"
#ifndef _WIN32
#include "platform/posix/registry_hive.h"
#include "tests/support/scratch_folder.h"
#endif

namespace platform::tests {

constexpr int32_t Result(uint32_t code) {
  return static_cast<int32_t>(code);
}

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

class RegistryPlace : public testing::Test {
#ifndef _WIN32
  // First, so that it goes last: no key of the case may still be open when its hive goes.
  pelmorand::test::ScratchFolder scratch_;
#endif

 protected:
  static constexpr RegistryRoot kRoot = RegistryRoot::kCurrentUser;
  static constexpr RegistryRoot kOtherRoot = RegistryRoot::kLocalMachine;

  void SetUp() override {
#ifndef _WIN32
    UseRegistryHive((scratch_.path() / "registry.db").string());
#endif
    base_ = u"Software\\PelmorandTests\\" + RandomKeyName();
    ASSERT_EQ(RegistryCreateKey(kRoot, base_.c_str(), key_.out()), 0);
  }

  void TearDown() override {
    for (RegistryRoot root : {kRoot, kOtherRoot}) {
      const int32_t deleted = RegistryDeleteTree(root, base_.c_str());
      EXPECT_TRUE(deleted == 0 || deleted == Result(error_code::kFileNotFound)) << deleted;
    }
#ifndef _WIN32
    UseRegistryHive("");
#endif
  }

  // The path of `below` under the case's own key.
  std::u16string Path(std::u16string_view below) const {
    return below.empty() ? base_ : base_ + u"\\" + std::u16string(below);
  }

  bool KeyExists(std::u16string_view below, RegistryRoot root = kRoot) const {
    ScopedKey key;
    return RegistryOpenKey(root, Path(below).c_str(), key.out()) == 0;
  }

  // The direct subkeys of the key at `path`, in the order the registry gives them.
  static std::vector<std::u16string> SubkeysAt(RegistryRoot root, const std::u16string& path) {
    ScopedKey key;
    EXPECT_EQ(RegistryOpenKey(root, path.c_str(), key.out()), 0);
    std::vector<std::u16string> names;
    for (uint32_t index = 0;; ++index) {
      char16_t name[256];
      uint32_t length = 256;
      const int32_t result = RegistryEnumSubkey(key.get(), index, name, &length);
      if (result != 0) {
        EXPECT_EQ(result, Result(error_code::kNoMoreItems));
        return names;
      }
      names.emplace_back(name, length);
    }
  }

  std::vector<std::u16string> Subkeys(std::u16string_view below) const {
    return SubkeysAt(kRoot, Path(below));
  }

  // Every value name of `key` in enumeration order, with room for any of them.
  static std::vector<std::u16string> ValueNames(RegistryKey key) {
    std::vector<std::u16string> names;
    for (uint32_t index = 0;; ++index) {
      char16_t name[256];
      uint32_t length = 256;
      const int32_t result =
          RegistryEnumValue(key, index, name, &length, nullptr, nullptr, nullptr);
      if (result != 0) {
        EXPECT_EQ(result, Result(error_code::kNoMoreItems));
        return names;
      }
      names.emplace_back(name, length);
    }
  }

  std::u16string base_;
  ScopedKey key_;

 private:
  static std::u16string RandomKeyName() {
    std::random_device source;
    std::u16string name = u"Test";
    for (int i = 0; i < 4; ++i) {
      const uint32_t bits = source();
      for (int shift = 0; shift < 32; shift += 4) {
        name.push_back(u"0123456789ABCDEF"[(bits >> shift) & 0xF]);
      }
    }
    return name;
  }
};

}  // namespace platform::tests
