#include "platform/string_resources.h"

#include <algorithm>

#include "platform/error.h"
#include "resources/resource_table.h"

namespace platform {
namespace {

// The program's own module carries the resources; a null instance names it too, as it names the
// process's executable on Windows.
bool HasProgramResources(ModuleInstance instance) {
  return instance == nullptr || instance == ProgramModule();
}

const resources::StringEntry* FindString(uint32_t id) {
  std::span<const resources::StringEntry> table = resources::StringTable();
  auto entry = std::lower_bound(table.begin(), table.end(), id,
                                [](const resources::StringEntry& candidate, uint32_t wanted) {
                                  return candidate.id < wanted;
                                });
  return entry != table.end() && entry->id == id ? &*entry : nullptr;
}

}  // namespace

int32_t LoadStringResource(ModuleInstance instance, uint32_t id, char16_t* buffer,
                           int32_t capacity) {
  if (buffer == nullptr || capacity <= 0) {
    SetLastError(error_code::kInvalidParameter);
    return 0;
  }
  const resources::StringEntry* entry = HasProgramResources(instance) ? FindString(id) : nullptr;
  if (entry == nullptr) {
    buffer[0] = u'\0';
    SetLastError(error_code::kResourceNameNotFound);
    return 0;
  }
  size_t count = std::min(entry->text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(entry->text.data(), count, buffer);
  buffer[count] = u'\0';
  return static_cast<int32_t>(count);
}

}  // namespace platform
