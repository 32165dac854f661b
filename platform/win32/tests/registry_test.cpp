// The registry service against the real registry (under Wine in the test build). Every test works
// in a key of its own below HKEY_CURRENT_USER\Software\PelmorandTests, removed afterwards.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/error.h"

namespace platform {
namespace {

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

std::u16string RandomKeyName() {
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

class RegistryTest : public testing::Test {
 protected:
  static constexpr RegistryRoot kRoot = RegistryRoot::kCurrentUser;

  void SetUp() override {
    base_ = u"Software\\PelmorandTests\\" + RandomKeyName();
    ASSERT_EQ(RegistryCreateKey(kRoot, base_.c_str(), key_.out()), 0);
  }

  void TearDown() override {
    EXPECT_EQ(RegistryDeleteTree(kRoot, base_.c_str()), 0);
    ScopedKey gone;
    EXPECT_EQ(RegistryOpenKey(kRoot, base_.c_str(), gone.out()), Result(error_code::kFileNotFound));
  }

  // The path of `below` under the test's own key.
  std::u16string Path(std::u16string_view below) const {
    return below.empty() ? base_ : base_ + u"\\" + std::u16string(below);
  }

  void SetBytes(const char16_t* name, uint32_t type, const std::string& bytes) {
    ASSERT_EQ(
        RegistrySetValue(key_.get(), name, type, reinterpret_cast<const uint8_t*>(bytes.data()),
                         static_cast<uint32_t>(bytes.size())),
        0);
  }

  // Stores the characters of `text` alone, as the program stores its strings; the text's own
  // terminator lies right after them in memory.
  void SetString(const char16_t* name, const std::u16string& text) {
    ASSERT_EQ(RegistrySetValue(key_.get(), name, registry_type::kString,
                               reinterpret_cast<const uint8_t*>(text.c_str()),
                               static_cast<uint32_t>(text.size() * 2)),
              0);
  }

  std::string QueryBytes(const char16_t* name, uint32_t* type) {
    uint32_t size = 0;
    EXPECT_EQ(RegistryQueryValue(key_.get(), name, type, nullptr, &size), 0);
    std::string bytes(size, '\0');
    EXPECT_EQ(
        RegistryQueryValue(key_.get(), name, type, reinterpret_cast<uint8_t*>(bytes.data()), &size),
        0);
    bytes.resize(size);
    return bytes;
  }

  std::vector<std::u16string> ValueNames() {
    std::vector<std::u16string> names;
    for (uint32_t index = 0;; ++index) {
      char16_t name[256];
      uint32_t length = 256;
      const int32_t result =
          RegistryEnumValue(key_.get(), index, name, &length, nullptr, nullptr, nullptr);
      if (result != 0) {
        EXPECT_EQ(result, Result(error_code::kNoMoreItems));
        return names;
      }
      names.emplace_back(name, length);
    }
  }

  std::vector<std::u16string> Subkeys(std::u16string_view below) {
    ScopedKey key;
    EXPECT_EQ(RegistryOpenKey(kRoot, Path(below).c_str(), key.out()), 0);
    std::vector<std::u16string> names;
    for (uint32_t index = 0;; ++index) {
      char16_t name[64];
      uint32_t length = 64;
      const int32_t result = RegistryEnumSubkey(key.get(), index, name, &length);
      if (result != 0) {
        EXPECT_EQ(result, Result(error_code::kNoMoreItems));
        return names;
      }
      names.emplace_back(name, length);
    }
  }

  bool KeyExists(std::u16string_view below) {
    ScopedKey key;
    return RegistryOpenKey(kRoot, Path(below).c_str(), key.out()) == 0;
  }

  std::u16string base_;
  ScopedKey key_;
};

// Created in name order: Wine enumerates values by name, Windows in the order they were created;
// with these names both orders are the same.
TEST_F(RegistryTest, TwentyCharacterBufferSkipsLongerNamesAndTheScanGoesOnToTheEnd) {
  const std::u16string twentyFive = u"abcdefghijklmnopqrstuvwxy";
  const std::u16string nineteen(19, u'n');
  const std::u16string twenty(20, u't');
  for (const std::u16string& name :
       {twentyFive, std::u16string(u"email"), nineteen, twenty, std::u16string(u"updtype")}) {
    SetString(name.c_str(), u"x");
  }
  struct Step {
    uint32_t result;
    std::u16string name;
  };
  const std::vector<Step> expected = {
      {error_code::kMoreData, u""}, {0, u"email"},   {0, nineteen},
      {error_code::kMoreData, u""}, {0, u"updtype"}, {error_code::kNoMoreItems, u""}};
  for (uint32_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(index);
    char16_t name[20] = {};
    uint32_t length = 20;
    SetLastError(0);
    const int32_t result =
        RegistryEnumValue(key_.get(), index, name, &length, nullptr, nullptr, nullptr);
    EXPECT_EQ(result, Result(expected[index].result));
    if (result == 0) {
      EXPECT_EQ(std::u16string(name), expected[index].name);
      EXPECT_EQ(length, expected[index].name.size());
    } else {
      EXPECT_EQ(LastError(), expected[index].result);
    }
  }
}

TEST_F(RegistryTest, EnumerationGivesTypeAndDataOrTheRoomTheDataNeeds) {
  SetBytes(u"blob", registry_type::kBinary, std::string("\x01\x02\x03", 3));
  char16_t name[8];
  uint32_t length = 8;
  uint32_t type = 0;
  uint8_t small[2];
  uint32_t size = sizeof small;
  EXPECT_EQ(RegistryEnumValue(key_.get(), 0, name, &length, &type, small, &size),
            Result(error_code::kMoreData));
  EXPECT_EQ(size, 3u);

  length = 8;
  size = 0;
  EXPECT_EQ(RegistryEnumValue(key_.get(), 0, name, &length, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 3u);

  uint8_t room[3];
  length = 8;
  EXPECT_EQ(RegistryEnumValue(key_.get(), 0, name, &length, &type, room, &size), 0);
  EXPECT_EQ(std::u16string(name, length), u"blob");
  EXPECT_EQ(type, registry_type::kBinary);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(room), size), std::string("\x01\x02\x03", 3));
}

TEST_F(RegistryTest, StringsKeepExactlyTheBytesGivenWithNoTerminatorAdded) {
  SetString(u"bare", u"abc");
  SetString(u"terminated", std::u16string(u"abc\0", 4));
  SetString(u"inner", std::u16string(u"ab\0cd", 5));
  SetString(u"empty", u"");
  uint32_t type = 0;
  EXPECT_EQ(QueryBytes(u"bare", &type), std::string("a\0b\0c\0", 6));
  EXPECT_EQ(QueryBytes(u"terminated", &type), std::string("a\0b\0c\0\0\0", 8));
  EXPECT_EQ(QueryBytes(u"inner", &type), std::string("a\0b\0\0\0c\0d\0", 10));
  EXPECT_EQ(QueryBytes(u"empty", &type), "");
  EXPECT_EQ(type, registry_type::kString);

  const std::u16string expand = u"%TEMP%";
  ASSERT_EQ(RegistrySetValue(key_.get(), u"expand", registry_type::kExpandString,
                             reinterpret_cast<const uint8_t*>(expand.c_str()), 12),
            0);
  EXPECT_EQ(QueryBytes(u"expand", &type).size(), 12u);
  EXPECT_EQ(type, registry_type::kExpandString);
}

TEST_F(RegistryTest, QueryAnswersTheSizeAloneOrMoreDataOrTheData) {
  SetString(u"email", u"ab");
  struct Case {
    bool withRoom;
    uint32_t room;
    uint32_t result;
  };
  const Case cases[] = {{false, 0, 0},
                        {false, 100, 0},
                        {true, 3, error_code::kMoreData},
                        {true, 4, 0},
                        {true, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.withRoom << " " << c.room);
    uint8_t data[10] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    uint32_t size = c.room;
    uint32_t type = 0;
    EXPECT_EQ(RegistryQueryValue(key_.get(), u"email", &type, c.withRoom ? data : nullptr, &size),
              Result(c.result));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, registry_type::kString);
    // With room to spare the API may add a terminator after a string's data; the size it
    // reports is the stored one.
    if (c.withRoom && c.result == 0) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 4), std::string("a\0b\0", 4));
    }
  }
}

TEST_F(RegistryTest, ValueNamesAreFoundWhateverTheirLetterCaseAndKeepTheirOwn) {
  SetString(u"UpdType", u"1");
  SetString(u"Caf\u00e9", u"2");
  for (const char16_t* spelling :
       {u"UpdType", u"updtype", u"UPDTYPE", u"CAF\u00c9", u"caf\u00e9"}) {
    SCOPED_TRACE(std::u16string_view(spelling).size());
    EXPECT_EQ(RegistryQueryValue(key_.get(), spelling, nullptr, nullptr, nullptr), 0);
  }
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"Cafe", nullptr, nullptr, nullptr),
            Result(error_code::kFileNotFound));

  SetString(u"UPDTYPE", u"3");
  uint32_t type = 0;
  EXPECT_EQ(QueryBytes(u"updtype", &type), std::string("3\0", 2));
  std::vector<std::u16string> names = ValueNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Caf\u00e9", u"UpdType"}));
}

TEST_F(RegistryTest, MissingValuesAndKeysAnswerFileNotFoundAndSetTheLastError) {
  uint32_t size = 0;
  SetLastError(0);
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"TOKV", nullptr, nullptr, &size),
            Result(error_code::kFileNotFound));
  EXPECT_EQ(LastError(), error_code::kFileNotFound);
  EXPECT_EQ(RegistryDeleteValue(key_.get(), u"TOKV"), Result(error_code::kFileNotFound));

  RegistryKey key = reinterpret_cast<RegistryKey>(1);
  SetLastError(0);
  EXPECT_EQ(RegistryOpenKey(kRoot, Path(u"Pelmorand").c_str(), &key),
            Result(error_code::kFileNotFound));
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(LastError(), error_code::kFileNotFound);
  EXPECT_FALSE(KeyExists(u"Pelmorand"));
}

TEST_F(RegistryTest, TypesAreKeptTheEmptyNameIsTheDefaultValueAndValuesCanGo) {
  SetBytes(u"updtype", registry_type::kDword, std::string("\x02\0\0\0", 4));
  SetBytes(u"", registry_type::kMultiString, std::string("x\0\0\0", 4));
  uint32_t type = 0;
  EXPECT_EQ(QueryBytes(u"updtype", &type), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(type, registry_type::kDword);
  EXPECT_EQ(QueryBytes(nullptr, &type), std::string("x\0\0\0", 4));
  EXPECT_EQ(type, registry_type::kMultiString);

  EXPECT_EQ(RegistryDeleteValue(key_.get(), u"UPDTYPE"), 0);
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"updtype", nullptr, nullptr, nullptr),
            Result(error_code::kFileNotFound));
  EXPECT_EQ(RegistrySetValue(key_.get(), u"x", registry_type::kBinary, nullptr, 4),
            Result(error_code::kInvalidParameter));
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"x", nullptr, nullptr, nullptr),
            Result(error_code::kFileNotFound));
}

TEST_F(RegistryTest, CreateMakesEveryKeyOnThePathAndALeadingBackslashIsIgnored) {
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

TEST_F(RegistryTest, PathsWithAnEmptyKeyNameAreRefused) {
  for (const std::u16string& path : {Path(u"a\\\\b"), Path(u"a\\"), u"\\\\" + Path(u"a")}) {
    ScopedKey key;
    EXPECT_EQ(RegistryCreateKey(kRoot, path.c_str(), key.out()),
              Result(error_code::kInvalidParameter));
    EXPECT_EQ(key.get(), nullptr);
  }
  EXPECT_EQ(Subkeys(u""), std::vector<std::u16string>{});
}

TEST_F(RegistryTest, SubkeysEnumerateInNameOrderWithTheirOwnCase) {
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

TEST_F(RegistryTest, DeleteTreeRemovesTheKeyAndAllBelowItOnly) {
  for (const char16_t* below : {u"Pelmorand\\Cities\\Rome", u"PelmorandOther"}) {
    ScopedKey key;
    ASSERT_EQ(RegistryCreateKey(kRoot, Path(below).c_str(), key.out()), 0);
  }
  EXPECT_EQ(RegistryDeleteTree(kRoot, Path(u"PELMORAND").c_str()), 0);
  EXPECT_FALSE(KeyExists(u"Pelmorand"));
  EXPECT_FALSE(KeyExists(u"Pelmorand\\Cities\\Rome"));
  EXPECT_TRUE(KeyExists(u"PelmorandOther"));
  EXPECT_EQ(RegistryDeleteTree(kRoot, Path(u"Pelmorand").c_str()),
            Result(error_code::kFileNotFound));
}

TEST_F(RegistryTest, ARootIsNeverEmptied) {
  for (const char16_t* root : {u"", u"\\"}) {
    SetLastError(0);
    EXPECT_EQ(RegistryDeleteTree(kRoot, root), Result(error_code::kAccessDenied));
    EXPECT_EQ(LastError(), error_code::kAccessDenied);
  }
  EXPECT_TRUE(KeyExists(u""));
}

TEST_F(RegistryTest, WritingToAKeyDeletedMeanwhileStoresNothing) {
  ScopedKey key;
  ASSERT_EQ(RegistryCreateKey(kRoot, Path(u"Pelmorand").c_str(), key.out()), 0);
  ASSERT_EQ(RegistryDeleteTree(kRoot, Path(u"Pelmorand").c_str()), 0);
  const uint8_t byte = 1;
  constexpr uint32_t kKeyDeleted = 1018;
  EXPECT_EQ(RegistrySetValue(key.get(), u"updtype", registry_type::kBinary, &byte, 1),
            Result(kKeyDeleted));
  EXPECT_FALSE(KeyExists(u"Pelmorand"));
}

TEST_F(RegistryTest, ClosedOrNullKeysAnswerInvalidHandle) {
  RegistryKey closed = nullptr;
  ASSERT_EQ(RegistryCreateKey(kRoot, Path(u"Closed").c_str(), &closed), 0);
  ASSERT_EQ(RegistryCloseKey(closed), 0);
  const int32_t invalid = Result(error_code::kInvalidHandle);
  for (RegistryKey key : {closed, RegistryKey{nullptr}}) {
    char16_t name[8];
    uint32_t length = 8;
    const uint8_t byte = 1;
    SetLastError(0);
    EXPECT_EQ(RegistryCloseKey(key), invalid);
    EXPECT_EQ(LastError(), error_code::kInvalidHandle);
    EXPECT_EQ(RegistryQueryValue(key, u"x", nullptr, nullptr, nullptr), invalid);
    EXPECT_EQ(RegistrySetValue(key, u"x", registry_type::kBinary, &byte, 1), invalid);
    EXPECT_EQ(RegistryEnumValue(key, 0, name, &length, nullptr, nullptr, nullptr), invalid);
    EXPECT_EQ(RegistryEnumSubkey(key, 0, name, &length), invalid);
    EXPECT_EQ(RegistryDeleteValue(key, u"x"), invalid);
  }
}

}  // namespace
}  // namespace platform
