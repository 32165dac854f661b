#include "request/device_identity.h"

#include <cstring>

#include "platform/error.h"
#include "platform/registry.h"
#include "request/device_gid.h"
#include "state/registry_layout.h"

namespace pelmorand {
namespace {

// The owner settings are read into 768 bytes; one more character keeps a value that fills
// them without a zero terminated.
constexpr uint32_t kOwnerValueBytes = 768;
constexpr uint32_t kOwnerValueRoom = kOwnerValueBytes / 2 + 1;
// The OEM text's room, the terminator included.
constexpr uint32_t kOemRoom = 260;

// The leading text of an owner settings value, whatever its type; empty when it is missing or
// does not fit. The key is created when missing, as the device's own settings code does.
StringValue ReadOwnerValue(const char16_t* name) {
  char16_t text[kOwnerValueRoom] = {};
  platform::RegistryKey key = nullptr;
  if (platform::RegistryCreateKey(registry_layout::kOwnerRoot, registry_layout::kOwnerKey, &key) !=
      platform::error_code::kSuccess) {
    return StringValue(u"");
  }
  uint32_t size = kOwnerValueBytes;
  if (platform::RegistryQueryValue(key, name, nullptr, reinterpret_cast<uint8_t*>(text), &size) !=
      platform::error_code::kSuccess) {
    std::memset(text, 0, sizeof text);
  }
  platform::RegistryCloseKey(key);
  return StringValue(text);
}

}  // namespace

StringValue ReadOwnerName() {
  StringValue name = ReadOwnerValue(registry_layout::kOwnerNameValue);
  if (name.Length() == 0) {
    name = ReadOwnerValue(registry_layout::kOwnerRecordValue);
  }
  return name;
}

StringValue MakeDeviceGid() {
  const StringValue name = ReadOwnerValue(registry_layout::kOwnerNameValue);
  char16_t oem[kOemRoom] = {};
  if (!platform::QueryOemInfo(oem, kOemRoom)) {
    oem[0] = 0;
  }
  oem[kOemRoom - 1] = 0;
  return ComposeDeviceGid(name.View(), QueryVersion(), platform::QueryProcessorType(), oem);
}

platform::SystemVersion QueryVersion() {
  return platform::QuerySystemVersion();
}

AreaSize QueryScreenSize() {
  return {platform::QuerySystemMetric(platform::system_metric::kScreenWidth),
          platform::QuerySystemMetric(platform::system_metric::kScreenHeight)};
}

AreaSize QueryWorkAreaSize() {
  platform::Rect area;
  platform::QueryWorkArea(&area);
  return AreaSizeOf(area);
}

AreaSize AreaSizeOf(const platform::Rect& area) {
  // Edges come from the platform as they are; a nonsensical rectangle wraps rather than
  // overflowing.
  const auto difference = [](int32_t high, int32_t low) {
    return static_cast<int32_t>(static_cast<uint32_t>(high) - static_cast<uint32_t>(low));
  };
  return {difference(area.right, area.left), difference(area.bottom, area.top)};
}

}  // namespace pelmorand
