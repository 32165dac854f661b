#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/posix/tests/registry_test_hive.h"
#include "platform/registry.h"

namespace platform::testing {
namespace {

class RegistryValuesTest : public TemporaryHiveTest {
 protected:
  void SetUp() override {
    TemporaryHiveTest::SetUp();
    ASSERT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, u"Pelmorand", key_.out()),
              static_cast<int32_t>(error_code::kSuccess));
  }

  void SetBytes(const char16_t* name, uint32_t type, const std::string& bytes) {
    ASSERT_EQ(
        RegistrySetValue(key_.get(), name, type, reinterpret_cast<const uint8_t*>(bytes.data()),
                         static_cast<uint32_t>(bytes.size())),
        0);
  }

  void SetString(const char16_t* name, const std::u16string& text) {
    SetBytes(name, registry_type::kString,
             std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  }

  // Every value name in enumeration order, with a buffer large enough for any of them.
  std::vector<std::u16string> AllNames() {
    std::vector<std::u16string> names;
    for (uint32_t index = 0;; ++index) {
      char16_t name[256];
      uint32_t length = 256;
      const int32_t result =
          RegistryEnumValue(key_.get(), index, name, &length, nullptr, nullptr, nullptr);
      if (result == static_cast<int32_t>(error_code::kNoMoreItems)) {
        return names;
      }
      EXPECT_EQ(result, 0);
      names.emplace_back(name, length);
    }
  }

  std::string QueryBytes(const char16_t* name, uint32_t* type) {
    uint32_t size = 0;
    EXPECT_EQ(RegistryQueryValue(key_.get(), name, type, nullptr, &size), 0);
    std::string bytes(size, '\0');
    EXPECT_EQ(
        RegistryQueryValue(key_.get(), name, type, reinterpret_cast<uint8_t*>(bytes.data()), &size),
        0);
    return bytes;
  }

  ScopedKey key_;
};

TEST_F(RegistryValuesTest, TwentyCharacterBufferSkipsLongerNamesAndScanGoesOn) {
  const std::u16string nineteen(19, u'n');
  const std::u16string twenty(20, u't');
  const std::u16string twenty_five = u"abcdefghijklmnopqrstuvwxy";
  for (const std::u16string& name :
       {std::u16string(u"email"), twenty_five, nineteen, twenty, std::u16string(u"updtype")}) {
    SetString(name.c_str(), u"x");
  }
  struct Step {
    int32_t result;
    std::u16string name;
  };
  const std::vector<Step> expected = {
      {0, u"email"},   {static_cast<int32_t>(error_code::kMoreData), u""},
      {0, nineteen},   {static_cast<int32_t>(error_code::kMoreData), u""},
      {0, u"updtype"}, {static_cast<int32_t>(error_code::kNoMoreItems), u""}};
  for (uint32_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(index);
    char16_t name[20] = {};
    uint32_t length = 20;
    SetLastError(0);
    const int32_t result =
        RegistryEnumValue(key_.get(), index, name, &length, nullptr, nullptr, nullptr);
    EXPECT_EQ(result, expected[index].result);
    if (result == 0) {
      EXPECT_EQ(std::u16string(name), expected[index].name);
      EXPECT_EQ(length, expected[index].name.size());
      EXPECT_EQ(LastError(), 0u);
    } else {
      EXPECT_EQ(LastError(), static_cast<uint32_t>(result));
    }
  }
}

TEST_F(RegistryValuesTest, EnumerationGivesTypeAndDataWithTheName) {
  SetBytes(u"blob", registry_type::kBinary, std::string("\x01\x02\x03", 3));
  char16_t name[8];
  uint32_t length = 8;
  uint32_t type = 0;
  uint8_t data[2];
  uint32_t size = sizeof data;
  EXPECT_EQ(RegistryEnumValue(key_.get(), 0, name, &length, &type, data, &size),
            static_cast<int32_t>(error_code::kMoreData));
  EXPECT_EQ(size, 3u);
  uint8_t room[3];
  EXPECT_EQ(RegistryEnumValue(key_.get(), 0, name, &length, &type, room, &size), 0);
  EXPECT_EQ(std::u16string(name), u"blob");
  EXPECT_EQ(type, registry_type::kBinary);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(room), size), std::string("\x01\x02\x03", 3));
}

TEST_F(RegistryValuesTest, ValuesKeepCreationOrderWhenReplacedAndGoLastWhenRecreated) {
  for (const char16_t* name : {u"zeta", u"alpha", u"mid"}) {
    SetString(name, u"first");
  }
  SetString(u"ALPHA", u"second");
  EXPECT_EQ(AllNames(), (std::vector<std::u16string>{u"zeta", u"alpha", u"mid"}));
  uint32_t type = 0;
  EXPECT_EQ(QueryBytes(u"alpha", &type), std::string("s\0e\0c\0o\0n\0d\0", 12));

  ASSERT_EQ(RegistryDeleteValue(key_.get(), u"zeta"), 0);
  SetString(u"Zeta", u"again");
  EXPECT_EQ(AllNames(), (std::vector<std::u16string>{u"alpha", u"mid", u"Zeta"}));
}

TEST_F(RegistryValuesTest, NamesAreFoundWhateverTheirLetterCase) {
  SetString(u"UpdType", u"1");
  SetString(u"Caf\u00e9", u"2");
  for (const char16_t* spelling : {u"UpdType", u"updtype", u"UPDTYPE"}) {
    EXPECT_EQ(RegistryQueryValue(key_.get(), spelling, nullptr, nullptr, nullptr), 0);
  }
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"CAF\u00c9", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"Cafe", nullptr, nullptr, nullptr),
            static_cast<int32_t>(error_code::kFileNotFound));
  EXPECT_EQ(AllNames(), (std::vector<std::u16string>{u"UpdType", u"Caf\u00e9"}));
}

TEST_F(RegistryValuesTest, QueryAnswersSizeAloneOrMoreDataOrTheData) {
  SetString(u"email", u"ab");
  struct Case {
    bool with_room;
    uint32_t room;
    int32_t result;
  };
  const Case cases[] = {{false, 0, 0},
                        {false, 100, 0},
                        {true, 3, static_cast<int32_t>(error_code::kMoreData)},
                        {true, 4, 0},
                        {true, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    uint8_t data[10] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    uint32_t size = c.room;
    uint32_t type = 0;
    EXPECT_EQ(RegistryQueryValue(key_.get(), u"email", &type, c.with_room ? data : nullptr, &size),
              c.result);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, registry_type::kString);
    const bool filled = c.with_room && c.result == 0;
    EXPECT_EQ(data[0], filled ? 'a' : 0xEE);
    EXPECT_EQ(data[4], 0xEE);
  }
}

TEST_F(RegistryValuesTest, MissingValueAnswersFileNotFoundAndSetsLastError) {
  uint32_t size = 0;
  SetLastError(0);
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"TOKV", nullptr, nullptr, &size),
            static_cast<int32_t>(error_code::kFileNotFound));
  EXPECT_EQ(LastError(), error_code::kFileNotFound);
  EXPECT_EQ(RegistryDeleteValue(key_.get(), u"TOKV"),
            static_cast<int32_t>(error_code::kFileNotFound));
}

TEST_F(RegistryValuesTest, StringsKeepExactlyTheBytesGivenWithOrWithoutTerminator) {
  SetString(u"bare", u"abc");
  SetString(u"terminated", std::u16string(u"abc\0", 4));
  SetString(u"inner", std::u16string(u"ab\0cd", 5));
  uint32_t type = 0;
  EXPECT_EQ(QueryBytes(u"bare", &type), std::string("a\0b\0c\0", 6));
  EXPECT_EQ(QueryBytes(u"terminated", &type), std::string("a\0b\0c\0\0\0", 8));
  EXPECT_EQ(QueryBytes(u"inner", &type), std::string("a\0b\0\0\0c\0d\0", 10));
  EXPECT_EQ(type, registry_type::kString);
}

TEST_F(RegistryValuesTest, ZeroByteValuesArePresentAndEmpty) {
  ASSERT_EQ(RegistrySetValue(key_.get(), u"empty", registry_type::kString, nullptr, 0), 0);
  const uint8_t unused = 7;
  ASSERT_EQ(RegistrySetValue(key_.get(), u"blank", registry_type::kBinary, &unused, 0), 0);
  for (const char16_t* name : {u"empty", u"blank"}) {
    uint8_t data[4] = {0xEE};
    uint32_t size = sizeof data;
    uint32_t type = 0;
    EXPECT_EQ(RegistryQueryValue(key_.get(), name, &type, data, &size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data[0], 0xEE);
  }
  uint32_t size = 99;
  char16_t name[8];
  uint32_t length = 8;
  EXPECT_EQ(RegistryEnumValue(key_.get(), 1, name, &length, nullptr, nullptr, &size), 0);
  EXPECT_EQ(size, 0u);
}

TEST_F(RegistryValuesTest, TypesAreKeptAndTheEmptyNameIsTheDefaultValue) {
  SetBytes(u"updtype", registry_type::kDword, std::string("\x02\0\0\0", 4));
  SetBytes(u"", registry_type::kMultiString, "x");
  uint32_t type = 0;
  EXPECT_EQ(QueryBytes(u"updtype", &type), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(type, registry_type::kDword);
  EXPECT_EQ(QueryBytes(nullptr, &type), "x");
  EXPECT_EQ(type, registry_type::kMultiString);
}

TEST_F(RegistryValuesTest, DataWithoutPointerIsRefused) {
  EXPECT_EQ(RegistrySetValue(key_.get(), u"x", registry_type::kBinary, nullptr, 4),
            static_cast<int32_t>(error_code::kInvalidParameter));
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"x", nullptr, nullptr, nullptr),
            static_cast<int32_t>(error_code::kFileNotFound));
}

TEST_F(RegistryValuesTest, ClosedOrUnknownKeysAnswerInvalidHandle) {
  RegistryKey closed = nullptr;
  ASSERT_EQ(RegistryOpenKey(RegistryRoot::kLocalMachine, u"Pelmorand", &closed), 0);
  ASSERT_EQ(RegistryCloseKey(closed), 0);
  const int32_t invalid = static_cast<int32_t>(error_code::kInvalidHandle);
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
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"x", nullptr, nullptr, nullptr),
            static_cast<int32_t>(error_code::kFileNotFound));
}

}  // namespace
}  // namespace platform::testing
