#include "exchange/tests/temporary_hive.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>

#include "platform/error.h"
#include "platform/posix/registry_hive.h"
#include "platform/registry.h"
#include "state/registry_layout.h"

namespace pelmorand::test {

using registry_layout::kProductKey;
using registry_layout::kProductRoot;
using registry_layout::kSessionIdValue;

TemporaryHive::TemporaryHive() {
  std::string pattern = (std::filesystem::temp_directory_path() / "exchange-XXXXXX").string();
  const char* created = mkdtemp(pattern.data());
  EXPECT_NE(created, nullptr);
  folder_ = pattern;
  platform::UseRegistryHive((folder_ / "registry.db").string());
}

TemporaryHive::~TemporaryHive() {
  platform::UseRegistryHive("");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::optional<std::u16string> TemporaryHive::StoredSessionIdentifier() {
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

void TemporaryHive::SetStoredSessionIdentifier(const std::u16string& units) {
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
