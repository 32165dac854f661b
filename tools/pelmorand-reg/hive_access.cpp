/*
 * Opens, reads and changes registry keys by passing each request to the platform's calls.
 * Enumerations run by index from zero until the platform reports no more items, and fetch names
 * through a buffer that can grow. Reading a tree collects a key's values and subkey names first
 * and then goes down into each subkey. The vectors given for results are appended to, not cleared,
 * and after a failure they keep what was read before it.
 */
#include "tools/pelmorand-reg/hive_access.h"

#include <string>

#include "platform/error.h"

namespace pelmorand::registry_tool {
namespace {

constexpr int32_t kSuccess = static_cast<int32_t>(platform::error_code::kSuccess);
constexpr int32_t kFileNotFound = static_cast<int32_t>(platform::error_code::kFileNotFound);
constexpr int32_t kMoreData = static_cast<int32_t>(platform::error_code::kMoreData);
constexpr int32_t kNoMoreItems = static_cast<int32_t>(platform::error_code::kNoMoreItems);

// Names have no fixed limit in the hive: the room grows until the name fits.
template <typename Enumerate>
int32_t NameAt(Enumerate enumerate, std::u16string* name) {
  std::u16string room(256, u'\0');
  while (true) {
    // The call takes the room in `length` and on success leaves the name's length there, so it is
    // set afresh for each try. A name of 300 units fails at 256 and fits at 512.
    uint32_t length = static_cast<uint32_t>(room.size());
    const int32_t result = enumerate(room.data(), &length);
    if (result != kMoreData) {
      // A failure, the end of the enumeration included, leaves an empty name.
      name->assign(room.data(), result == kSuccess ? length : 0);
      return result;
    }
    room.resize(room.size() * 2);
  }
}

int32_t SubkeyNames(platform::RegistryKey key, std::vector<std::u16string>* names) {
  for (uint32_t index = 0;; ++index) {
    std::u16string name;
    const int32_t result = NameAt(
        [&](char16_t* room, uint32_t* length) {
          return platform::RegistryEnumSubkey(key, index, room, length);
        },
        &name);
    if (result == kNoMoreItems) {
      return kSuccess;
    }
    if (result != kSuccess) {
      return result;
    }
    names->push_back(std::move(name));
  }
}

int32_t AbsentIsFine(int32_t result) {
  return result == kFileNotFound ? kSuccess : result;
}

}  // namespace

// `key` must not hold a key yet: out() exposes the bare handle, and overwriting it would lose the
// one the destructor has to close.
int32_t OpenKey(const KeyPath& path, OpenedKey* key) {
  return platform::RegistryOpenKey(path.root, path.subkey.c_str(), key->out());
}

int32_t CreateKey(const KeyPath& path, OpenedKey* key) {
  return platform::RegistryCreateKey(path.root, path.subkey.c_str(), key->out());
}

int32_t ReadValue(platform::RegistryKey key, std::u16string_view name, Value* value) {
  // A view need not end in a zero, which the platform call relies on to find the end of the name.
  const std::u16string terminated(name);
  uint32_t size = 0;
  // Asked without a buffer, the call gives the type and the size; the second call then fills a
  // buffer of that size.
  int32_t result =
      platform::RegistryQueryValue(key, terminated.c_str(), &value->type, nullptr, &size);
  if (result != kSuccess) {
    return result;
  }
  value->name = terminated;
  value->data.assign(size, '\0');
  result = platform::RegistryQueryValue(key, terminated.c_str(), &value->type,
                                        reinterpret_cast<uint8_t*>(value->data.data()), &size);
  // The size reported with the data itself is the one that counts, should the value have shrunk in
  // between.
  value->data.resize(size);
  return result;
}

int32_t ReadValues(platform::RegistryKey key, std::vector<Value>* values) {
  for (uint32_t index = 0;; ++index) {
    std::u16string name;
    const int32_t result = NameAt(
        [&](char16_t* room, uint32_t* length) {
          return platform::RegistryEnumValue(key, index, room, length, nullptr, nullptr, nullptr);
        },
        &name);
    if (result == kNoMoreItems) {
      return kSuccess;
    }
    Value value;
    // The enumeration supplies the name alone; ReadValue fetches type and data by that name, and a
    // failure of either step ends the read.
    const int32_t read = result == kSuccess ? ReadValue(key, name, &value) : result;
    if (read != kSuccess) {
      return read;
    }
    values->push_back(std::move(value));
  }
}

int32_t ReadTree(const KeyPath& path, std::vector<RegeditKey>* keys) {
  std::vector<std::u16string> subkeys;
  {
    // This scope closes the key before the recursion below, so a deep tree does not pile up open
    // keys; `subkeys` has to live outside it.
    OpenedKey key;
    RegeditKey read{path, {}};
    int32_t result = OpenKey(path, &key);
    if (result == kSuccess) {
      result = ReadValues(key.get(), &read.values);
    }
    if (result == kSuccess) {
      result = SubkeyNames(key.get(), &subkeys);
    }
    if (result != kSuccess) {
      return result;
    }
    // Pushed before the recursion so that a key precedes its subkeys: A with B and C gives A, A\B
    // with all below it, then A\C.
    keys->push_back(std::move(read));
  }
  for (const std::u16string& name : subkeys) {
    const int32_t result = ReadTree(Subkey(path, name), keys);
    if (result != kSuccess) {
      return result;
    }
  }
  return kSuccess;
}

int32_t ApplyImportStep(const ImportStep& step) {
  OpenedKey key;
  switch (step.action) {
    case ImportAction::kCreateKey:
      return CreateKey(step.key, &key);
    case ImportAction::kDeleteKey:
      return AbsentIsFine(platform::RegistryDeleteTree(step.key.root, step.key.subkey.c_str()));
    case ImportAction::kSetValue: {
      // Creating instead of opening lets a value be set under a key that does not exist yet.
      const int32_t result = CreateKey(step.key, &key);
      if (result != kSuccess) {
        return result;
      }
      return platform::RegistrySetValue(key.get(), step.value.name.c_str(), step.value.type,
                                        reinterpret_cast<const uint8_t*>(step.value.data.data()),
                                        static_cast<uint32_t>(step.value.data.size()));
    }
    case ImportAction::kDeleteValue: {
      // Opened, not created, so that deleting a value does not bring its key into being; an absent
      // key counts as done.
      const int32_t result = OpenKey(step.key, &key);
      if (result != kSuccess) {
        return AbsentIsFine(result);
      }
      return AbsentIsFine(platform::RegistryDeleteValue(key.get(), step.value.name.c_str()));
    }
  }
  return kSuccess;
}

}  // namespace pelmorand::registry_tool
