/*
 * Checks the store's typed reads and writes against what the registry really holds. SetRaw()
 * plants values as other programs leave them and GetRaw() fetches the stored type and bytes, so an
 * error that the store's writing and reading share cannot hide itself. A read answers 0 or an
 * empty text when it finds nothing, which a stored value can equal, so the tests look at status()
 * right after the read. Each test gets a hive and a store of its own and starts without the
 * product key.
 */
#include "state/registry_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/registry.h"
#include "state/registry_layout.h"
#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

using test_support::Text;
namespace layout = registry_layout;

class RegistryStoreTest : public ::testing::Test {
 protected:
  // Stores a value as another writer would, bypassing the store.
  static void SetRaw(const char16_t* name, uint32_t type, const std::vector<uint8_t>& data) {
    // Creates the key when it is missing, so a test can plant a value before the store has written
    // anything. A failed assertion here leaves only this helper; the calling test goes on.
    platform::RegistryKey key = nullptr;
    ASSERT_EQ(platform::RegistryCreateKey(layout::kProductRoot, layout::kProductKey, &key),
              static_cast<int32_t>(platform::error_code::kSuccess));
    ASSERT_EQ(platform::RegistrySetValue(key, name, type, data.data(),
                                         static_cast<uint32_t>(data.size())),
              static_cast<int32_t>(platform::error_code::kSuccess));
    platform::RegistryCloseKey(key);
  }

  // The value's type and bytes as the registry holds them.
  static std::pair<uint32_t, std::vector<uint8_t>> GetRaw(const char16_t* name) {
    platform::RegistryKey key = nullptr;
    if (platform::RegistryOpenKey(layout::kProductRoot, layout::kProductKey, &key) != 0) {
      // Type 0 and no bytes stand for a key that does not open.
      return {};
    }
    uint32_t type = 0;
    uint32_t size = 0;
    // The first query passes no buffer and asks only for the size; the second fills a buffer of
    // that size.
    platform::RegistryQueryValue(key, name, &type, nullptr, &size);
    std::vector<uint8_t> data(size);
    platform::RegistryQueryValue(key, name, &type, data.data(), &size);
    platform::RegistryCloseKey(key);
    return {type, data};
  }

  // Low byte first, so U+20AC becomes AC 20. No terminator is added: a test that wants one puts it
  // into the text.
  static std::vector<uint8_t> Utf16Bytes(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
      bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
      bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
  }

  // Declared before the store, so the hive is set up first and outlives it.
  test_support::TemporaryHive hive_;
  RegistryStore store_;
};

TEST_F(RegistryStoreTest, ReadDwordAnswersZeroThreeWaysToldApartByStatus) {
  EXPECT_EQ(store_.ReadDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue),
            0u);
  EXPECT_EQ(store_.status(), RegistryStore::kKeyNotOpened);

  // Writing a different name creates the key, so the next read opens it but does not find its
  // value.
  store_.WriteDword(layout::kProductRoot, layout::kProductKey, u"other", 7);
  EXPECT_EQ(store_.ReadDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue),
            0u);
  EXPECT_EQ(store_.status(), RegistryStore::kValueAbsent);

  // A stored zero gives the same answer as the two failures; only the status differs.
  store_.WriteDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue, 0);
  EXPECT_EQ(store_.ReadDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue),
            0u);
  EXPECT_EQ(store_.status(), RegistryStore::kValuePresent);
}

TEST_F(RegistryStoreTest, KeyWithoutValuesReadsAsAbsent) {
  platform::RegistryKey key = nullptr;
  // The key opens but has nothing in it, which has to read as an absent value, not as a key that
  // did not open.
  ASSERT_EQ(platform::RegistryCreateKey(layout::kProductRoot, layout::kProductKey, &key), 0);
  platform::RegistryCloseKey(key);

  EXPECT_EQ(
      store_.ReadString(layout::kProductRoot, layout::kProductKey, layout::kEmailValue).Length(),
      0u);
  EXPECT_EQ(store_.status(), RegistryStore::kValueAbsent);
}

TEST_F(RegistryStoreTest, NameDifferingOnlyInCaseIsAbsent) {
  // Windows ignores case in value names, so asking the registry for the name directly would find
  // this value. The store has to compare the names exactly.
  SetRaw(u"UpdType", platform::registry_type::kDword, {2, 0, 0, 0});

  EXPECT_EQ(store_.ReadDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue),
            0u);
  EXPECT_EQ(store_.status(), RegistryStore::kValueAbsent);
  // The exact spelling finds it, so case alone made the read above miss.
  EXPECT_EQ(store_.ReadDword(layout::kProductRoot, layout::kProductKey, u"UpdType"), 2u);
  EXPECT_EQ(store_.status(), RegistryStore::kValuePresent);
}

TEST_F(RegistryStoreTest, NamesOfTwentyCharactersOrMoreAreAbsent) {
  // With its terminator, a name of 19 characters takes 20 units and one of 20 takes 21; the limit
  // lies between them.
  const std::u16string nineteen(19, u'n');
  const std::u16string twenty(20, u't');
  SetRaw(twenty.c_str(), platform::registry_type::kString, Utf16Bytes(u"long"));
  SetRaw(nineteen.c_str(), platform::registry_type::kString, Utf16Bytes(u"fits"));

  EXPECT_EQ(store_.ReadString(layout::kProductRoot, layout::kProductKey, twenty.c_str()).Length(),
            0u);
  EXPECT_EQ(store_.status(), RegistryStore::kValueAbsent);
  // The name that does not fit comes first; the scan goes on past it.
  EXPECT_EQ(Text(store_.ReadString(layout::kProductRoot, layout::kProductKey, nineteen.c_str())),
            u"fits");
  EXPECT_EQ(store_.status(), RegistryStore::kValuePresent);
}

TEST_F(RegistryStoreTest, EmptyTextIsStoredAsZeroBytesAndReadsBackPresent) {
  store_.WriteString(layout::kProductRoot, layout::kProductKey, layout::kEmailValue, u"");

  // The length read back below would be 0 for an absent value too, so the raw type and the status
  // have to show that something was stored.
  const auto [type, data] = GetRaw(layout::kEmailValue);
  EXPECT_EQ(type, platform::registry_type::kString);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(
      store_.ReadString(layout::kProductRoot, layout::kProductKey, layout::kEmailValue).Length(),
      0u);
  EXPECT_EQ(store_.status(), RegistryStore::kValuePresent);
}

TEST_F(RegistryStoreTest, TextIsStoredWithoutTerminator) {
  store_.WriteString(layout::kProductRoot, layout::kProductKey, layout::kModelValue, u"abc");

  // Looked at raw because ReadString() stops at the first zero and would give "abc" with or
  // without a terminator. The six bytes expected are 61 00 62 00 63 00.
  const auto [type, data] = GetRaw(layout::kModelValue);
  EXPECT_EQ(type, platform::registry_type::kString);
  EXPECT_EQ(data, Utf16Bytes(u"abc"));
}

// Data as other writers leave it, and the text a read makes of it.
struct StoredText {
  const char* what;
  uint32_t type;
  std::vector<uint8_t> data;
  std::u16string expected;
};

TEST_F(RegistryStoreTest, ReadStringTakesTheDataUpToItsFirstZero) {
  // Texts with a zero inside are built with an explicit length, since a plain literal would end at
  // that zero. In the odd case the bytes 61 00 62 lack the high byte of the last character; it
  // counts as zero, which gives "ab". Binary data is read as text like any other.
  const std::vector<StoredText> cases = {
      {"without terminator", platform::registry_type::kString, Utf16Bytes(u"abc"), u"abc"},
      {"with terminator", platform::registry_type::kString, Utf16Bytes(std::u16string(u"abc\0", 4)),
       u"abc"},
      {"zero inside", platform::registry_type::kString, Utf16Bytes(std::u16string(u"ab\0cd", 5)),
       u"ab"},
      {"odd byte count", platform::registry_type::kBinary, {'a', 0, 'b'}, u"ab"},
      {"binary taken as text", platform::registry_type::kBinary, Utf16Bytes(u"Rome"), u"Rome"},
      {"non-ASCII", platform::registry_type::kString, Utf16Bytes(u"Z\u00FCrich \u20AC"),
       u"Z\u00FCrich \u20AC"},
  };
  for (const StoredText& stored : cases) {
    SCOPED_TRACE(stored.what);
    // Each case overwrites the same value, so the type and length of the one before must not show
    // through.
    SetRaw(layout::kHomeNameValue, stored.type, stored.data);
    const StringValue text =
        store_.ReadString(layout::kProductRoot, layout::kProductKey, layout::kHomeNameValue);
    EXPECT_EQ(Text(text), stored.expected);
    EXPECT_EQ(store_.status(), RegistryStore::kValuePresent);
  }
}

TEST_F(RegistryStoreTest, DwordRoundTripCreatesTheKey) {
  // No key exists yet, so this write has to create it before it can store the value.
  store_.WriteDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue, 2);

  const auto [type, data] = GetRaw(layout::kUpdateTypeValue);
  EXPECT_EQ(type, platform::registry_type::kDword);
  EXPECT_EQ(data, (std::vector<uint8_t>{2, 0, 0, 0}));
  EXPECT_EQ(store_.ReadDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue),
            2u);
  EXPECT_EQ(store_.status(), RegistryStore::kValuePresent);
}

TEST_F(RegistryStoreTest, DwordIsReadLittleEndian) {
  // Four different bytes make the order visible: read high byte first, they would give 0x78563412.
  SetRaw(layout::kUpdateTypeValue, platform::registry_type::kDword, {0x78, 0x56, 0x34, 0x12});

  EXPECT_EQ(store_.ReadDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue),
            0x12345678u);
}

TEST_F(RegistryStoreTest, BinaryIsStoredAsGiven) {
  // The zeros at both ends and inside no text rule: stored as text, the data would end at once, so
  // all five bytes must arrive by the size given.
  const uint8_t bytes[] = {0, 1, 0xFE, 0xFF, 0};
  store_.WriteBinary(layout::kProductRoot, layout::kProductKey, u"blob", bytes, sizeof bytes);

  const auto [type, data] = GetRaw(u"blob");
  EXPECT_EQ(type, platform::registry_type::kBinary);
  EXPECT_EQ(data, std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));
}

TEST_F(RegistryStoreTest, WritesLeaveTheStatusOfTheLastRead) {
  // Sets a known status: the hive is fresh, so the key cannot be opened.
  store_.ReadDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue);
  ASSERT_EQ(store_.status(), RegistryStore::kKeyNotOpened);

  store_.WriteDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue, 1);
  store_.WriteString(layout::kProductRoot, layout::kProductKey, layout::kEmailValue, u"a@b");
  // The writes have created the key by now, yet the status still speaks of the last read; it says
  // nothing about whether a write succeeded.
  EXPECT_EQ(store_.status(), RegistryStore::kKeyNotOpened);
}

TEST_F(RegistryStoreTest, OwnerKeyWithLeadingSeparatorIsTheSameKey) {
  // Written under the layout's key name and read back under the same name without its leading
  // separator; both have to lead to one key.
  store_.WriteString(layout::kOwnerRoot, layout::kOwnerKey, layout::kOwnerNameValue, u"Al");

  EXPECT_EQ(
      Text(store_.ReadString(layout::kOwnerRoot, u"ControlPanel\\Owner", layout::kOwnerNameValue)),
      u"Al");
  EXPECT_EQ(store_.status(), RegistryStore::kValuePresent);
}

}  // namespace
}  // namespace pelmorand
