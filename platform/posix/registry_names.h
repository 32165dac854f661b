// How key and value names are kept in the hive: the name as given (case preserved) and a
// case-folded form that lookups, uniqueness and ordering use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry_names {

// The name's UTF-16 units, little-endian, exactly as given.
std::string StoredName(std::u16string_view name);
std::u16string NameFromStored(std::string_view bytes);

// The name upper-cased unit by unit, big-endian so that byte order sorts as character order.
std::string FoldedName(std::u16string_view name);

// The key names along `path` ("Software\Pelmorand"); a leading "\" is ignored and a null or
// empty path names the root. False when a name on the way is empty.
bool SplitKeyPath(const char16_t* path, std::vector<std::u16string>* names);

// Copies `name` and its terminating zero into `buffer`, whose room in characters `length`
// gives, and sets `length` to the name's length; answers kMoreData, copying nothing, when the
// name and its zero do not fit.
uint32_t CopyName(std::u16string_view name, char16_t* buffer, uint32_t* length);

}  // namespace platform::registry_names
