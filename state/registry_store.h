// Access to single registry values, with a check on every read that the value is there at all,
// so that callers can tell an absent value from a stored empty text or a stored 0.
#pragma once

#include <cstdint>

#include "platform/registry.h"
#include "text/string_value.h"

namespace pelmorand {

class RegistryStore {
 public:
  // Outcomes of the last read, kept in `status`.
  static constexpr int32_t kKeyNotOpened = -2;
  static constexpr int32_t kValueAbsent = -1;
  static constexpr int32_t kValuePresent = 0;

  RegistryStore() = default;
  RegistryStore(const RegistryStore&) = default;
  RegistryStore& operator=(const RegistryStore&) = default;
  virtual ~RegistryStore();

  // The text up to its first zero character; empty when the key or value is missing.
  StringValue ReadString(platform::RegistryRoot root, const char16_t* subkey, const char16_t* name);
  // The first four bytes, little-endian; 0 when the key or value is missing.
  uint32_t ReadDword(platform::RegistryRoot root, const char16_t* subkey, const char16_t* name);

  // Writes create the key when needed, report nothing and leave `status` alone.
  void WriteString(platform::RegistryRoot root, const char16_t* subkey, const char16_t* name,
                   StringValue value);
  void WriteBinary(platform::RegistryRoot root, const char16_t* subkey, const char16_t* name,
                   const uint8_t* data, uint32_t count);
  void WriteDword(platform::RegistryRoot root, const char16_t* subkey, const char16_t* name,
                  uint32_t value);

  int32_t status() const { return status_; }

 private:
  // Opens the key and looks for `name` among its value names; the key is left open only when
  // the value is there.
  platform::RegistryKey OpenIfPresent(platform::RegistryRoot root, const char16_t* subkey,
                                      const char16_t* name);

  int32_t status_ = kValuePresent;
};

}  // namespace pelmorand
