// Runs against both platform layers: a key's values, stored, read, enumerated and deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/registry.h"
#include "platform/tests/per_platform.h"
#include "platform/tests/registry_place.h"

namespace platform::tests {
namespace {

class RegistryValues : public RegistryPlace {
 protected:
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
};

// Created in name order, so that the order of enumeration is the same on both layers.
TEST_F(RegistryValues, TwentyCharacterBufferSkipsLongerNamesAndTheScanGoesOnToTheEnd) {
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
      EXPECT_EQ(LastError(), 0u);
    } else {
      EXPECT_EQ(LastError(), expected[index].result);
    }
  }
}

// Real Windows enumerates in creation order as POSIX does; the Win32 answers are Wine's, which
// keeps a key's values sorted by name.
TEST_F(RegistryValues, EnumerationOrderKeepsAReplacedValueInPlaceAndARecreatedOneComesAnew) {
  for (const char16_t* name : {u"zeta", u"alpha", u"mid"}) {
    SetString(name, u"first");
  }
  SetString(u"ALPHA", u"second");
  const PerPlatform<std::vector<std::u16string>> created = {.posix = {u"zeta", u"alpha", u"mid"},
                                                            .win32 = {u"alpha", u"mid", u"zeta"}};
  EXPECT_EQ(ValueNames(key_.get()), created.here());
  uint32_t type = 0;
  EXPECT_EQ(QueryBytes(u"alpha", &type), std::string("s\0e\0c\0o\0n\0d\0", 12));

  ASSERT_EQ(RegistryDeleteValue(key_.get(), u"zeta"), 0);
  SetString(u"Zeta", u"again");
  SetString(u"beta", u"last");
  const PerPlatform<std::vector<std::u16string>> recreated = {
      .posix = {u"alpha", u"mid", u"Zeta", u"beta"}, .win32 = {u"alpha", u"beta", u"mid", u"Zeta"}};
  EXPECT_EQ(ValueNames(key_.get()), recreated.here());
}

TEST_F(RegistryValues, EnumerationGivesTypeAndDataOrTheRoomTheDataNeeds) {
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

TEST_F(RegistryValues, StringsKeepExactlyTheBytesGivenWithNoTerminatorAdded) {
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

TEST_F(RegistryValues, QueryAnswersTheSizeAloneOrMoreDataOrTheData) {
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
    const bool filled = c.withRoom && c.result == 0;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 4),
              filled ? std::string("a\0b\0", 4) : std::string(4, '\xEE'));
    // With room to spare the API may add a terminator after a string's data, never more.
    EXPECT_EQ(data[6], 0xEE);
  }
}

TEST_F(RegistryValues, ValueNamesAreFoundWhateverTheirLetterCaseAndKeepTheirOwn) {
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
  std::vector<std::u16string> names = ValueNames(key_.get());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Caf\u00e9", u"UpdType"}));
}

TEST_F(RegistryValues, MissingValueAnswersFileNotFoundAndSetsTheLastError) {
  uint32_t size = 0;
  SetLastError(0);
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"TOKV", nullptr, nullptr, &size),
            Result(error_code::kFileNotFound));
  EXPECT_EQ(LastError(), error_code::kFileNotFound);
  SetLastError(0);
  EXPECT_EQ(RegistryDeleteValue(key_.get(), u"TOKV"), Result(error_code::kFileNotFound));
  EXPECT_EQ(LastError(), error_code::kFileNotFound);
}

TEST_F(RegistryValues, ZeroByteValuesArePresentAndEmpty) {
  ASSERT_EQ(RegistrySetValue(key_.get(), u"empty", registry_type::kString, nullptr, 0), 0);
  const uint8_t unused = 7;
  ASSERT_EQ(RegistrySetValue(key_.get(), u"blank", registry_type::kBinary, &unused, 0), 0);
  for (const char16_t* name : {u"empty", u"blank"}) {
    SCOPED_TRACE(std::u16string_view(name).size());
    uint8_t data[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    uint32_t size = sizeof data;
    uint32_t type = 0;
    EXPECT_EQ(RegistryQueryValue(key_.get(), name, &type, data, &size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data[0], 0xEE);
  }
  for (uint32_t index = 0; index < 2; ++index) {
    uint32_t size = 99;
    char16_t name[8];
    uint32_t length = 8;
    EXPECT_EQ(RegistryEnumValue(key_.get(), index, name, &length, nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, 0u);
  }
}

TEST_F(RegistryValues, TypesAreKeptTheEmptyNameIsTheDefaultValueAndValuesCanGo) {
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
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"", nullptr, nullptr, nullptr), 0);
}

TEST_F(RegistryValues, DataWithoutAPointerIsRefusedAndNothingIsStored) {
  EXPECT_EQ(RegistrySetValue(key_.get(), u"x", registry_type::kBinary, nullptr, 4),
            Result(error_code::kInvalidParameter));
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"x", nullptr, nullptr, nullptr),
            Result(error_code::kFileNotFound));
}

TEST_F(RegistryValues, ClosedOrNullKeysAnswerInvalidHandle) {
  RegistryKey closed = nullptr;
  ASSERT_EQ(RegistryOpenKey(kRoot, base_.c_str(), &closed), 0);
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
  // Another handle to the same key is not closed with it.
  EXPECT_EQ(RegistryQueryValue(key_.get(), u"x", nullptr, nullptr, nullptr),
            Result(error_code::kFileNotFound));
}

}  // namespace
}  // namespace platform::tests
