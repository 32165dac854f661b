#include "state/registry_store.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace pelmorand {
namespace {

// Names of 20 characters or more never fit, so such values count as absent.
constexpr uint32_t kValueNameRoom = 20;

void WriteValue(platform::RegistryRoot root, const char16_t* subkey, const char16_t* name,
                uint32_t type, const uint8_t* data, uint32_t size) {
  platform::RegistryKey key = nullptr;
  if (platform::RegistryCreateKey(root, subkey, &key) != platform::error_code::kSuccess) {
    return;
  }
  platform::RegistrySetValue(key, name, type, data, size);
  platform::RegistryCloseKey(key);
}

}  // namespace

RegistryStore::~RegistryStore() = default;

platform::RegistryKey RegistryStore::OpenIfPresent(platform::RegistryRoot root,
                                                   const char16_t* subkey, const char16_t* name) {
  platform::RegistryKey key = nullptr;
  if (platform::RegistryOpenKey(root, subkey, &key) != platform::error_code::kSuccess) {
    status_ = kKeyNotOpened;
    return nullptr;
  }
  status_ = kValuePresent;
  const std::u16string_view wanted(name);
  // A name too long for the room is only that value's trouble: the scan goes on past it. Any
  // other failure ends the scan like the end does, since a damaged hive fails every index alike
  // and trying them all would hold the run for hours.
  uint32_t index = 0;
  do {
    char16_t found[kValueNameRoom] = {};
    uint32_t foundLength = kValueNameRoom;
    const int32_t result =
        platform::RegistryEnumValue(key, index, found, &foundLength, nullptr, nullptr, nullptr);
    if (result == platform::error_code::kSuccess) {
      if (foundLength < kValueNameRoom && std::u16string_view(found, foundLength) == wanted) {
        return key;
      }
    } else if (result != static_cast<int32_t>(platform::error_code::kMoreData)) {
      break;
    }
    ++index;
  } while (index != 0);
  status_ = kValueAbsent;
  platform::RegistryCloseKey(key);
  return nullptr;
}

StringValue RegistryStore::ReadString(platform::RegistryRoot root, const char16_t* subkey,
                                      const char16_t* name) {
  StringValue text;
  platform::RegistryKey key = OpenIfPresent(root, subkey, name);
  if (key == nullptr) {
    return text;
  }
  uint32_t size = 0;
  platform::RegistryQueryValue(key, name, nullptr, nullptr, &size);
  // GetBuffer(n) gives room for n + 1 characters and a terminator, so an odd byte count still
  // leaves a whole zero character after the data.
  char16_t* room = text.GetBuffer(size / 2);
  platform::RegistryQueryValue(key, name, nullptr, reinterpret_cast<uint8_t*>(room), &size);
  text.ReleaseBuffer();
  platform::RegistryCloseKey(key);
  return text;
}

uint32_t RegistryStore::ReadDword(platform::RegistryRoot root, const char16_t* subkey,
                                  const char16_t* name) {
  platform::RegistryKey key = OpenIfPresent(root, subkey, name);
  if (key == nullptr) {
    return 0;
  }
  uint8_t bytes[4] = {};
  uint32_t size = sizeof bytes;
  if (platform::RegistryQueryValue(key, name, nullptr, bytes, &size) !=
      platform::error_code::kSuccess) {
    std::memset(bytes, 0, sizeof bytes);
  }
  platform::RegistryCloseKey(key);
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void RegistryStore::WriteString(platform::RegistryRoot root, const char16_t* subkey,
                                const char16_t* name, StringValue value) {
  // Two bytes a character, little-endian, and no terminator.
  std::vector<uint8_t> bytes;
  bytes.reserve(2 * static_cast<size_t>(value.Length()));
  for (char16_t unit : value.View()) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  WriteValue(root, subkey, name, platform::registry_type::kString, bytes.data(),
             static_cast<uint32_t>(bytes.size()));
}

void RegistryStore::WriteBinary(platform::RegistryRoot root, const char16_t* subkey,
                                const char16_t* name, const uint8_t* data, uint32_t count) {
  WriteValue(root, subkey, name, platform::registry_type::kBinary, data, count);
}

void RegistryStore::WriteDword(platform::RegistryRoot root, const char16_t* subkey,
                               const char16_t* name, uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriteValue(root, subkey, name, platform::registry_type::kDword, bytes, sizeof bytes);
}

}  // namespace pelmorand
