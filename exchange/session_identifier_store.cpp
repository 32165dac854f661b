#include "exchange/session_identifier_store.h"

#include <cstdint>

#include "platform/error.h"
#include "platform/registry.h"
#include "state/registry_layout.h"

namespace pelmorand {
namespace {

using registry_layout::kProductKey;
using registry_layout::kProductRoot;
using registry_layout::kSessionIdValue;

}  // namespace

StringValue ReadStoredSessionIdentifier() {
  platform::RegistryKey key = nullptr;
  if (platform::RegistryOpenKey(kProductRoot, kProductKey, &key) !=
      platform::error_code::kSuccess) {
    return {};
  }
  StringValue identifier;
  uint32_t size = 0;
  if (platform::RegistryQueryValue(key, kSessionIdValue, nullptr, nullptr, &size) ==
          platform::error_code::kSuccess &&
      size > 0) {
    // Zero-filled room of at least size + 1 bytes, so an odd size or a value without a
    // terminator still ends in a zero.
    char16_t* room = identifier.GetBuffer(size / 2);
    if (room != nullptr && platform::RegistryQueryValue(key, kSessionIdValue, nullptr,
                                                        reinterpret_cast<uint8_t*>(room),
                                                        &size) == platform::error_code::kSuccess) {
      identifier.ReleaseBuffer();
    } else {
      identifier = StringValue();
    }
  }
  platform::RegistryCloseKey(key);
  return identifier;
}

void StoreSessionIdentifier(const StringValue& identifier) {
  platform::RegistryKey key = nullptr;
  if (platform::RegistryCreateKey(kProductRoot, kProductKey, &key) !=
      platform::error_code::kSuccess) {
    return;
  }
  const uint32_t byteCount = identifier.Length() * static_cast<uint32_t>(sizeof(char16_t));
  platform::RegistrySetValue(key, kSessionIdValue, platform::registry_type::kString,
                             reinterpret_cast<const uint8_t*>(identifier.View().data()), byteCount);
  platform::RegistryCloseKey(key);
}

}  // namespace pelmorand
