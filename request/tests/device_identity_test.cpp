/*
 * Checks which registry values supply the owner name and the device identifier. Each test stores a
 * name, an owner record, both or neither through the fixture's helpers and then compares what the
 * readers return. A name that holds text wins, the record stands in for it in ReadOwnerName, and
 * MakeDeviceGid uses the name alone.
 */
#include "request/device_identity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/registry.h"
#include "request/device_gid.h"
#include "state/registry_layout.h"
#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

namespace layout = registry_layout;
using test_support::Text;

class DeviceIdentityTest : public ::testing::Test {
 protected:
  static void SetOwnerValue(const char16_t* name, uint32_t type, const std::u16string& text) {
    std::vector<uint8_t> bytes;
    // Low byte first, as the registry holds UTF-16 text, whatever the byte order of the host. No
    // terminator is added, so 384 units are stored as exactly 768 bytes.
    for (char16_t unit : text) {
      bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
      bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    platform::RegistryKey key = nullptr;
    ASSERT_EQ(platform::RegistryCreateKey(layout::kOwnerRoot, layout::kOwnerKey, &key), 0);
    platform::RegistrySetValue(key, name, type, bytes.data(), static_cast<uint32_t>(bytes.size()));
    platform::RegistryCloseKey(key);
  }
  static void SetName(const std::u16string& text) {
    SetOwnerValue(layout::kOwnerNameValue, platform::registry_type::kString, text);
  }
  static void SetOwnerRecord(const std::u16string& text) {
    SetOwnerValue(layout::kOwnerRecordValue, platform::registry_type::kBinary, text);
  }

  // The identifier of this machine for an owner name, from the facts the platform reports.
  static std::u16string GidFor(const std::u16string& name) {
    char16_t oem[260] = {};
    // A failed query counts as an empty OEM text, whatever it left in the buffer.
    if (!platform::QueryOemInfo(oem, 260)) {
      oem[0] = 0;
    }
    return Text(ComposeDeviceGid(name, platform::QuerySystemVersion(),
                                 platform::QueryProcessorType(), oem));
  }

  // Has to start without owner values, since several tests rely on the name or the record being
  // absent.
  test_support::TemporaryHive hive_;
};

TEST_F(DeviceIdentityTest, NameIsTakenWhenItHoldsText) {
  SetName(u"Al");
  SetOwnerRecord(std::u16string(u"Bob\0record", 10));
  EXPECT_EQ(Text(ReadOwnerName()), u"Al");
}

TEST_F(DeviceIdentityTest, OwnerRecordStandsInForAMissingOrEmptyName) {
  // The length 10 is given because the literal would otherwise end at the null inside it; the
  // reader has to stop at that null and return "Bob".
  SetOwnerRecord(std::u16string(u"Bob\0record", 10));
  EXPECT_EQ(Text(ReadOwnerName()), u"Bob");

  SetName(u"");
  EXPECT_EQ(Text(ReadOwnerName()), u"Bob");
}

TEST_F(DeviceIdentityTest, NothingStoredGivesTheEmptyNameAndCreatesTheKey) {
  EXPECT_EQ(Text(ReadOwnerName()), u"");
  platform::RegistryKey key = nullptr;
  EXPECT_EQ(platform::RegistryOpenKey(layout::kOwnerRoot, layout::kOwnerKey, &key), 0);
  platform::RegistryCloseKey(key);
}

TEST_F(DeviceIdentityTest, NameFillingItsWholeRoomIsKeptWhole) {
  const std::u16string longest(384, u'n');
  SetName(longest);
  EXPECT_EQ(Text(ReadOwnerName()), longest);
}

TEST_F(DeviceIdentityTest, NameTooLargeForItsRoomCountsAsMissing) {
  // One unit over the room of 384: the name is dropped whole, not cut, and the record takes its
  // place.
  SetName(std::u16string(385, u'n'));
  SetOwnerRecord(u"Bob");
  EXPECT_EQ(Text(ReadOwnerName()), u"Bob");
}

TEST_F(DeviceIdentityTest, DeviceGidUsesNameWithoutTheFallback) {
  SetOwnerRecord(u"Bob");
  EXPECT_EQ(Text(MakeDeviceGid()), GidFor(u""));

  SetName(u"Al");
  EXPECT_EQ(Text(MakeDeviceGid()), GidFor(u"Al"));
}

}  // namespace
}  // namespace pelmorand
