// Runs against both platform layers: keys opened, created, enumerated and deleted below the two
// roots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/registry.h"
#include "platform/tests/registry_place.h"

namespace platform::tests {
namespace {

constexpr int32_t kFileNotFound = Result(error_code::kFileNotFound);
// ERROR_KEY_DELETED: the key a handle names was deleted after it was opened.
constexpr uint32_t kKeyDeleted = 1018;

class RegistryKeys : public RegistryPlace {
 protected:
  void SetMarker(RegistryRoot root, std::u16string_view below, const char16_t* name) {
    ScopedKey key;
    ASSERT_EQ(RegistryCreateKey(root, Path(below).c_str(), key.out()), 0);
    const uint8_t byte = 1;
    ASSERT_EQ(RegistrySetValue(key.get(), name, registry_type::kBinary, &byte, 1), 0);
  }

  bool HasValue(RegistryRoot root, std::u16string_view below, const char16_t* name) const {
    ScopedKey key;
    return RegistryOpenKey(root, Path(below).c_str(), key.out()) == 0 &&
           RegistryQueryValue(key.get(), name, nullptr, nullptr, nullptr) == 0;
  }
};

TEST_F(RegistryKeys, OpeningAMissingKeyFailsAndCreatesNothing) {
  RegistryKey key = reinterpret_cast<RegistryKey>(1);
  SetLastError(0);
  EXPECT_EQ(RegistryOpenKey(kRoot, Path(u"Pelmorand").c_str(), &key), kFileNotFound);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(LastError(), error_code::kFileNotFound);
  EXPECT_FALSE(KeyExists(u"Pelmorand"));
}

TEST_F(RegistryKeys, CreateMakesEveryKeyOnThePathAndALeadingBackslashIsIgnored) {
  {
    ScopedKey owner;
    ASSERT_EQ(RegistryCreateKey(kRoot, (u"\\" + Path(u"ControlPanel\\Owner")).c_str(), owner.out()),
              0);
    const uint8_t byte = 1;
    ASSERT_EQ(RegistrySetValue(owner.get(), u"Name", registry_type::kBinary, &byte, 1), 0);
  }
  EXPECT_TRUE(KeyExists(u"ControlPanel"));
  for (const std::u16string& path :
       {Path(u"ControlPanel\\Owner"), u"\\" + Path(u"controlpanel\\OWNER")}) {
    ScopedKey owner;
    ASSERT_EQ(RegistryOpenKey(kRoot, path.c_str(), owner.out()), 0);
    EXPECT_EQ(RegistryQueryValue(owner.get(), u"name", nullptr, nullptr, nullptr), 0);
  }
  ScopedKey again;
  ASSERT_EQ(RegistryCreateKey(kRoot, Path(u"CONTROLPANEL\\owner").c_str(), again.out()), 0);
  EXPECT_EQ(RegistryQueryValue(again.get(), u"Name", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Subkeys(u""), (std::vector<std::u16string>{u"ControlPanel"}));
}

TEST_F(RegistryKeys, TheTwoRootsAreSeparateAndAnEmptyPathNamesTheRoot) {
  SetMarker(kOtherRoot, u"", u"updtype");
  EXPECT_TRUE(HasValue(kOtherRoot, u"", u"updtype"));
  EXPECT_FALSE(HasValue(kRoot, u"", u"updtype"));
  SetMarker(kRoot, u"Below", u"top");
  EXPECT_FALSE(KeyExists(u"Below", kOtherRoot));

  for (const char16_t* path : {static_cast<const char16_t*>(nullptr), u"", u"\\"}) {
    SCOPED_TRACE(path == nullptr ? -1 : static_cast<int>(std::u16string_view(path).size()));
    ScopedKey root;
    ASSERT_EQ(RegistryOpenKey(kRoot, path, root.out()), 0);
    char16_t name[16];
    bool found = false;
    for (uint32_t index = 0; !found; ++index) {
      uint32_t length = 16;
      const int32_t result = RegistryEnumSubkey(root.get(), index, name, &length);
      if (result == Result(error_code::kNoMoreItems)) {
        break;
      }
      found = result == 0 && std::u16string(name, length) == u"Software";
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(RegistryKeys, PathsWithAnEmptyKeyNameAreRefused) {
  for (const std::u16string& path : {Path(u"a\\\\b"), Path(u"a\\"), u"\\\\" + Path(u"a")}) {
    ScopedKey key;
    EXPECT_EQ(RegistryCreateKey(kRoot, path.c_str(), key.out()),
              Result(error_code::kInvalidParameter));
    EXPECT_EQ(key.get(), nullptr);
  }
  EXPECT_EQ(Subkeys(u""), std::vector<std::u16string>{});
}

TEST_F(RegistryKeys, SubkeysEnumerateInNameOrderWithTheirOwnCase) {
  for (const char16_t* below :
       {u"Top\\delta", u"Top\\Alpha", u"Top\\charlie\\Deeper", u"Top\\BRAVO"}) {
    ScopedKey key;
    ASSERT_EQ(RegistryCreateKey(kRoot, Path(below).c_str(), key.out()), 0);
  }
  EXPECT_EQ(Subkeys(u"Top"),
            (std::vector<std::u16string>{u"Alpha", u"BRAVO", u"charlie", u"delta"}));

  ScopedKey top;
  ASSERT_EQ(RegistryOpenKey(kRoot, Path(u"Top").c_str(), top.out()), 0);
  char16_t name[6];
  uint32_t length = 6;
  EXPECT_EQ(RegistryEnumSubkey(top.get(), 2, name, &length), Result(error_code::kMoreData));
  length = 6;
  EXPECT_EQ(RegistryEnumSubkey(top.get(), 1, name, &length), 0);
  EXPECT_EQ(std::u16string(name, length), u"BRAVO");
}

TEST_F(RegistryKeys, DeleteTreeRemovesTheKeyAndAllBelowItOnly) {
  SetMarker(kRoot, u"Pelmorand\\Cities\\Rome", u"id");
  SetMarker(kRoot, u"Pelmorand", u"updtype");
  SetMarker(kRoot, u"PelmorandOther", u"kept");
  SetMarker(kOtherRoot, u"Pelmorand", u"kept");

  EXPECT_EQ(RegistryDeleteTree(kRoot, Path(u"PELMORAND").c_str()), 0);
  EXPECT_FALSE(KeyExists(u"Pelmorand"));
  EXPECT_FALSE(KeyExists(u"Pelmorand\\Cities\\Rome"));
  EXPECT_TRUE(HasValue(kRoot, u"PelmorandOther", u"kept"));
  EXPECT_TRUE(HasValue(kOtherRoot, u"Pelmorand", u"kept"));
  EXPECT_EQ(RegistryDeleteTree(kRoot, Path(u"Pelmorand").c_str()), kFileNotFound);

  SetMarker(kRoot, u"Pelmorand\\Cities\\Rome", u"other");
  EXPECT_FALSE(HasValue(kRoot, u"Pelmorand\\Cities\\Rome", u"id"));
  EXPECT_FALSE(HasValue(kRoot, u"Pelmorand", u"updtype"));
}

TEST_F(RegistryKeys, ARootIsNeverEmptied) {
  SetMarker(kRoot, u"", u"kept");
  for (RegistryRoot root : {kRoot, kOtherRoot}) {
    for (const char16_t* path : {static_cast<const char16_t*>(nullptr), u"", u"\\"}) {
      SetLastError(0);
      EXPECT_EQ(RegistryDeleteTree(root, path), Result(error_code::kAccessDenied));
      EXPECT_EQ(LastError(), error_code::kAccessDenied);
    }
  }
  EXPECT_TRUE(HasValue(kRoot, u"", u"kept"));
}

TEST_F(RegistryKeys, WritingToAKeyDeletedMeanwhileStoresNothing) {
  ScopedKey key;
  ASSERT_EQ(RegistryCreateKey(kRoot, Path(u"Pelmorand").c_str(), key.out()), 0);
  ASSERT_EQ(RegistryDeleteTree(kRoot, Path(u"Pelmorand").c_str()), 0);
  const uint8_t byte = 1;
  SetLastError(0);
  EXPECT_EQ(RegistrySetValue(key.get(), u"updtype", registry_type::kBinary, &byte, 1),
            Result(kKeyDeleted));
  EXPECT_EQ(LastError(), kKeyDeleted);
  EXPECT_FALSE(KeyExists(u"Pelmorand"));
}

}  // namespace
}  // namespace platform::tests
