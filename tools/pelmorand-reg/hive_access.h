// The registry work behind the commands, through the platform's registry calls. Failures are
// the platform's result numbers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "tools/pelmorand-reg/key_path.h"
#include "tools/pelmorand-reg/regedit_format.h"
#include "tools/pelmorand-reg/value_data.h"

namespace pelmorand::registry_tool {

class OpenedKey {
 public:
  OpenedKey() = default;
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  ~OpenedKey() {
    if (key_ != nullptr) {
      platform::RegistryCloseKey(key_);
    }
  }

  platform::RegistryKey* out() { return &key_; }
  platform::RegistryKey get() const { return key_; }

 private:
  platform::RegistryKey key_ = nullptr;
};

int32_t OpenKey(const KeyPath& path, OpenedKey* key);
int32_t CreateKey(const KeyPath& path, OpenedKey* key);

int32_t ReadValue(platform::RegistryKey key, std::u16string_view name, Value* value);

// Every value of the key, in enumeration order.
int32_t ReadValues(platform::RegistryKey key, std::vector<Value>* values);

// The key and every key below it with their values: each key before its subkeys, subkeys in
// name order.
int32_t ReadTree(const KeyPath& path, std::vector<RegeditKey>* keys);

// One step of an import. Deleting what is already absent succeeds, as in regedit.
int32_t ApplyImportStep(const ImportStep& step);

}  // namespace pelmorand::registry_tool
