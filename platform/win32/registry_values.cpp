#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/win32/registry_api.h"

namespace platform {
namespace {

using win32::registry_api::Answer;
using win32::registry_api::ApiName;
using win32::registry_api::ToHkey;

bool IsStringType(uint32_t type) {
  return type == registry_type::kString || type == registry_type::kExpandString ||
         type == registry_type::kMultiString;
}

// For a string type the API stores one character more when the character after the data is a
// zero, taking it for a terminator the caller forgot to count. The program writes its strings
// without one, so they go through a copy whose next character is not a zero.
std::vector<uint8_t> WithoutTerminatorAfter(const uint8_t* data, uint32_t dataSize) {
  std::vector<uint8_t> copy(size_t{dataSize} + 2 * sizeof(wchar_t), 0xFF);
  if (dataSize != 0) {
    std::memcpy(copy.data(), data, dataSize);
  }
  return copy;
}

// The API counts in DWORDs; the caller's optional numbers are copied in and out around a call.
class Count {
 public:
  explicit Count(uint32_t* number) : number_(number), value_(number ? *number : 0) {}
  ~Count() {
    if (number_ != nullptr) {
      *number_ = value_;
    }
  }
  Count(const Count&) = delete;
  Count& operator=(const Count&) = delete;

  DWORD* get() { return number_ != nullptr ? &value_ : nullptr; }

 private:
  uint32_t* number_;
  DWORD value_;
};

}  // namespace

int32_t RegistryEnumValue(RegistryKey key, uint32_t index, char16_t* name, uint32_t* nameLength,
                          uint32_t* type, uint8_t* data, uint32_t* dataSize) {
  if (name == nullptr || nameLength == nullptr || (data != nullptr && dataSize == nullptr)) {
    return Answer(ERROR_INVALID_PARAMETER);
  }
  Count length(nameLength);
  Count kind(type);
  Count size(dataSize);
  return Answer(RegEnumValueW(ToHkey(key), index, ApiName(name), length.get(), nullptr, kind.get(),
                              data, size.get()));
}

int32_t RegistryQueryValue(RegistryKey key, const char16_t* name, uint32_t* type, uint8_t* data,
                           uint32_t* dataSize) {
  if (data != nullptr && dataSize == nullptr) {
    return Answer(ERROR_INVALID_PARAMETER);
  }
  Count kind(type);
  Count size(dataSize);
  return Answer(
      RegQueryValueExW(ToHkey(key), ApiName(name), nullptr, kind.get(), data, size.get()));
}

int32_t RegistrySetValue(RegistryKey key, const char16_t* name, uint32_t type, const uint8_t* data,
                         uint32_t dataSize) {
  if (data == nullptr && dataSize != 0) {
    return Answer(ERROR_INVALID_PARAMETER);
  }
  if (!IsStringType(type)) {
    return Answer(RegSetValueExW(ToHkey(key), ApiName(name), 0, type, data, dataSize));
  }
  const std::vector<uint8_t> copy = WithoutTerminatorAfter(data, dataSize);
  return Answer(RegSetValueExW(ToHkey(key), ApiName(name), 0, type, copy.data(), dataSize));
}

int32_t RegistryDeleteValue(RegistryKey key, const char16_t* name) {
  return Answer(RegDeleteValueW(ToHkey(key), ApiName(name)));
}

}  // namespace platform
