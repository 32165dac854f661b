#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/posix/registry_database.h"
#include "platform/posix/tests/registry_test_hive.h"
#include "platform/registry.h"

namespace platform::testing {
namespace {

constexpr int32_t kFileNotFound = static_cast<int32_t>(error_code::kFileNotFound);

class RegistryKeysTest : public TemporaryHiveTest {
 protected:
  static void SetMarker(RegistryRoot root, const char16_t* path, const char16_t* name) {
    ScopedKey key;
    ASSERT_EQ(RegistryCreateKey(root, path, key.out()), 0);
    const uint8_t byte = 1;
    ASSERT_EQ(RegistrySetValue(key.get(), name, registry_type::kBinary, &byte, 1), 0);
  }

  static bool HasValue(RegistryRoot root, const char16_t* path, const char16_t* name) {
    ScopedKey key;
    return RegistryOpenKey(root, path, key.out()) == 0 &&
           RegistryQueryValue(key.get(), name, nullptr, nullptr, nullptr) == 0;
  }

  static bool KeyExists(RegistryRoot root, const char16_t* path) {
    ScopedKey key;
    return RegistryOpenKey(root, path, key.out()) == 0;
  }

  static std::vector<std::u16string> Subkeys(RegistryRoot root, const char16_t* path) {
    ScopedKey key;
    EXPECT_EQ(RegistryOpenKey(root, path, key.out()), 0);
    std::vector<std::u16string> names;
    for (uint32_t index = 0;; ++index) {
      char16_t name[64];
      uint32_t length = 64;
      const int32_t result = RegistryEnumSubkey(key.get(), index, name, &length);
      if (result != 0) {
        EXPECT_EQ(result, static_cast<int32_t>(error_code::kNoMoreItems));
        return names;
      }
      names.emplace_back(name, length);
    }
  }
};

TEST_F(RegistryKeysTest, OpeningAMissingKeyFailsAndCreatesNothing) {
  RegistryKey key = reinterpret_cast<RegistryKey>(1);
  SetLastError(0);
  EXPECT_EQ(RegistryOpenKey(RegistryRoot::kLocalMachine, u"Pelmorand", &key), kFileNotFound);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(LastError(), error_code::kFileNotFound);
  EXPECT_FALSE(KeyExists(RegistryRoot::kLocalMachine, u"Pelmorand"));
}

TEST_F(RegistryKeysTest, CreateMakesEveryMissingKeyOnThePath) {
  SetMarker(RegistryRoot::kCurrentUser, u"\\ControlPanel\\Owner", u"Name");
  EXPECT_TRUE(KeyExists(RegistryRoot::kCurrentUser, u"ControlPanel"));
  EXPECT_TRUE(HasValue(RegistryRoot::kCurrentUser, u"ControlPanel\\Owner", u"Name"));
  EXPECT_TRUE(HasValue(RegistryRoot::kCurrentUser, u"\\controlpanel\\OWNER", u"name"));

  ScopedKey again;
  ASSERT_EQ(RegistryCreateKey(RegistryRoot::kCurrentUser, u"CONTROLPANEL\\owner", again.out()), 0);
  EXPECT_EQ(RegistryQueryValue(again.get(), u"Name", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Subkeys(RegistryRoot::kCurrentUser, u""),
            (std::vector<std::u16string>{u"ControlPanel"}));
}

TEST_F(RegistryKeysTest, TheTwoRootsAreSeparate) {
  SetMarker(RegistryRoot::kLocalMachine, u"Pelmorand", u"updtype");
  EXPECT_TRUE(HasValue(RegistryRoot::kLocalMachine, u"Pelmorand", u"updtype"));
  EXPECT_FALSE(KeyExists(RegistryRoot::kCurrentUser, u"Pelmorand"));
  SetMarker(RegistryRoot::kCurrentUser, nullptr, u"top");
  EXPECT_TRUE(HasValue(RegistryRoot::kCurrentUser, u"", u"top"));
  EXPECT_FALSE(HasValue(RegistryRoot::kLocalMachine, u"", u"top"));
}

TEST_F(RegistryKeysTest, PathsWithAnEmptyKeyNameAreRefused) {
  for (const char16_t* path : {u"a\\\\b", u"a\\", u"\\\\a"}) {
    ScopedKey key;
    EXPECT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, path, key.out()),
              static_cast<int32_t>(error_code::kInvalidParameter));
    EXPECT_EQ(key.get(), nullptr);
  }
  EXPECT_EQ(Subkeys(RegistryRoot::kLocalMachine, u""), std::vector<std::u16string>{});
}

TEST_F(RegistryKeysTest, SubkeysEnumerateInNameOrderWithTheirOwnCase) {
  for (const char16_t* path :
       {u"Top\\delta", u"Top\\Alpha", u"Top\\charlie\\Deeper", u"Top\\BRAVO"}) {
    ScopedKey key;
    ASSERT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, path, key.out()), 0);
  }
  EXPECT_EQ(Subkeys(RegistryRoot::kLocalMachine, u"Top"),
            (std::vector<std::u16string>{u"Alpha", u"BRAVO", u"charlie", u"delta"}));

  ScopedKey top;
  ASSERT_EQ(RegistryOpenKey(RegistryRoot::kLocalMachine, u"Top", top.out()), 0);
  char16_t name[6];
  uint32_t length = 6;
  EXPECT_EQ(RegistryEnumSubkey(top.get(), 2, name, &length),
            static_cast<int32_t>(error_code::kMoreData));
  EXPECT_EQ(RegistryEnumSubkey(top.get(), 1, name, &length), 0);
  EXPECT_EQ(std::u16string(name), u"BRAVO");
}

TEST_F(RegistryKeysTest, DeleteTreeRemovesTheKeyAndAllBelowItOnly) {
  SetMarker(RegistryRoot::kLocalMachine, u"Pelmorand\\Cities\\Rome", u"id");
  SetMarker(RegistryRoot::kLocalMachine, u"Pelmorand", u"updtype");
  SetMarker(RegistryRoot::kLocalMachine, u"PelmorandOther", u"kept");
  SetMarker(RegistryRoot::kCurrentUser, u"Pelmorand", u"kept");

  EXPECT_EQ(RegistryDeleteTree(RegistryRoot::kLocalMachine, u"PELMORAND"), 0);
  EXPECT_FALSE(KeyExists(RegistryRoot::kLocalMachine, u"Pelmorand"));
  EXPECT_TRUE(HasValue(RegistryRoot::kLocalMachine, u"PelmorandOther", u"kept"));
  EXPECT_TRUE(HasValue(RegistryRoot::kCurrentUser, u"Pelmorand", u"kept"));
  EXPECT_EQ(RegistryDeleteTree(RegistryRoot::kLocalMachine, u"Pelmorand"), kFileNotFound);

  SetMarker(RegistryRoot::kLocalMachine, u"Pelmorand\\Cities\\Rome", u"other");
  EXPECT_FALSE(HasValue(RegistryRoot::kLocalMachine, u"Pelmorand\\Cities\\Rome", u"id"));
}

TEST_F(RegistryKeysTest, DeleteTreeOfARootEmptiesIt) {
  SetMarker(RegistryRoot::kLocalMachine, u"", u"top");
  SetMarker(RegistryRoot::kLocalMachine, u"A\\B", u"deep");
  SetMarker(RegistryRoot::kCurrentUser, u"A", u"kept");
  EXPECT_EQ(RegistryDeleteTree(RegistryRoot::kLocalMachine, u""), 0);
  EXPECT_FALSE(HasValue(RegistryRoot::kLocalMachine, u"", u"top"));
  EXPECT_EQ(Subkeys(RegistryRoot::kLocalMachine, u""), std::vector<std::u16string>{});
  EXPECT_TRUE(HasValue(RegistryRoot::kCurrentUser, u"A", u"kept"));
}

TEST_F(RegistryKeysTest, WritingToAKeyDeletedMeanwhileStoresNothing) {
  ScopedKey key;
  ASSERT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, u"Pelmorand", key.out()), 0);
  ASSERT_EQ(RegistryDeleteTree(RegistryRoot::kLocalMachine, u"Pelmorand"), 0);
  const uint8_t byte = 1;
  EXPECT_EQ(RegistrySetValue(key.get(), u"updtype", registry_type::kBinary, &byte, 1),
            static_cast<int32_t>(registry_database::kKeyDeleted));
  EXPECT_EQ(LastError(), registry_database::kKeyDeleted);
  EXPECT_FALSE(KeyExists(RegistryRoot::kLocalMachine, u"Pelmorand"));
}

}  // namespace
}  // namespace platform::testing
