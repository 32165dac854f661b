// The registry: keys under two predefined roots, holding typed values. Every operation answers
// with a Windows result number (error_code::kSuccess, kFileNotFound, kMoreData,
// kNoMoreItems, ...) and also sets the thread's last error when it fails.
#pragma once

#include <cstdint>

namespace platform {

enum class RegistryRoot : uint8_t { kLocalMachine, kCurrentUser };

struct RegistryKeyObject;
using RegistryKey = RegistryKeyObject*;

namespace registry_type {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kString = 1;
inline constexpr uint32_t kExpandString = 2;
inline constexpr uint32_t kBinary = 3;
inline constexpr uint32_t kDword = 4;
inline constexpr uint32_t kMultiString = 7;
inline constexpr uint32_t kQword = 11;
}  // namespace registry_type

// Opens an existing key. Key and value names are case-insensitive and case-preserving; a
// leading "\" in the path is ignored; an empty path names the root itself.
int32_t RegistryOpenKey(RegistryRoot root, const char16_t* subkey, RegistryKey* key);

// Opens the key, creating it and every missing key above it first.
int32_t RegistryCreateKey(RegistryRoot root, const char16_t* subkey, RegistryKey* key);

int32_t RegistryCloseKey(RegistryKey key);

// The value at `index`, in the order the values were created (Wine: in name order). A walk
// that asks for the index after the one it was given last goes on from that value on POSIX, so
// a value deleted or added meanwhile makes it skip nothing; Windows counts the index afresh.
// `nameLength` holds the room of `name` in characters, its terminating zero included, and
// receives the name's length without it; a name that does not fit answers kMoreData; past the
// last value answers kNoMoreItems. `type`, `data` and `dataSize` may each be null; with `data`
// null and `dataSize` given, the size alone is reported.
int32_t RegistryEnumValue(RegistryKey key, uint32_t index, char16_t* name, uint32_t* nameLength,
                          uint32_t* type, uint8_t* data, uint32_t* dataSize);

// A value's type and data. With `data` null the size alone is reported in `dataSize`; when the
// room in `dataSize` is too small the answer is kMoreData and `dataSize` receives the size
// needed. A missing value answers kFileNotFound.
int32_t RegistryQueryValue(RegistryKey key, const char16_t* name, uint32_t* type, uint8_t* data,
                           uint32_t* dataSize);

// Stores a value, replacing one of the same name (its place in the order is kept). Each call is
// one committed transaction.
int32_t RegistrySetValue(RegistryKey key, const char16_t* name, uint32_t type, const uint8_t* data,
                         uint32_t dataSize);

int32_t RegistryDeleteValue(RegistryKey key, const char16_t* name);

// The direct subkey at `index`, in name order; `nameLength` as for RegistryEnumValue.
int32_t RegistryEnumSubkey(RegistryKey key, uint32_t index, char16_t* name, uint32_t* nameLength);

// Deletes the key with its values and every key below it. A root is neither deleted nor
// emptied, on POSIX as on Windows, where it is the machine's or the user's whole registry: the
// answer is kAccessDenied.
int32_t RegistryDeleteTree(RegistryRoot root, const char16_t* subkey);

}  // namespace platform
