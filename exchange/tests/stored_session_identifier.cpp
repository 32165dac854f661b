#include "exchange/tests/stored_session_identifier.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/error.h"
#include "platform/registry.h"
#include "state/registry_layout.h"

namespace pelmorand::test {

using registry_layout::kProductKey;
using registry_layout::kProductRoot;
using registry_layout::kSessionIdValue;

std::optional<std::u16string> StoredSessionIdentifier() {
  platform::RegistryKey key = nullptr;
  if (platform::RegistryOpenKey(kProductRoot, kProductKey, &key) !=
      platform::error_code::kSuccess) {
    return std::nullopt;
  }
  uint32_t size = 0;
  std::optional<std::u16string> units;
  if (platform::RegistryQueryValue(key, kSessionIdValue, nullptr, nullptr, &size) ==
      platform::error_code::kSuccess) {
    EXPECT_EQ(size % 2, 0u);
    units.emplace(size / 2, u'\0');
    uint32_t type = 0;
    EXPECT_EQ(platform::RegistryQueryValue(key, kSessionIdValue, &type,
                                           reinterpret_cast<uint8_t*>(units->data()), &size),
              platform::error_code::kSuccess);
    EXPECT_EQ(type, platform::registry_type::kString);
  }
  platform::RegistryCloseKey(key);
  return units;
}

void SetStoredSessionIdentifier(const std::u16string& units) {
  platform::RegistryKey key = nullptr;
  ASSERT_EQ(platform::RegistryCreateKey(kProductRoot, kProductKey, &key),
            platform::error_code::kSuccess);
  EXPECT_EQ(platform::RegistrySetValue(key, kSessionIdValue, platform::registry_type::kString,
                                       reinterpret_cast<const uint8_t*>(units.data()),
                                       static_cast<uint32_t>(units.size() * 2)),
            platform::error_code::kSuccess);
  platform::RegistryCloseKey(key);
}

}  // namespace pelmorand::test
