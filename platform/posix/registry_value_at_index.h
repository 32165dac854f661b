// The value at an enumeration index of a key. Values are enumerated in creation order, which is
// the order of their row ids. Finding an index by counting rows from the first costs as many
// steps as the index, and a walk through every value as many as the square of their number; so a
// key handle remembers the row its last step found, and the next index, or the same one asked
// again, is one indexed search from that row.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/posix/registry_database.h"
#include "platform/posix/registry_key_object.h"

namespace platform::registry_values {

class ValueAtIndex {
 public:
  // Finds the value and moves the handle's walk onto it. The caller holds the hive's mutex.
  ValueAtIndex(RegistryKeyObject& key, uint32_t index);
  ValueAtIndex(const ValueAtIndex&) = delete;
  ValueAtIndex& operator=(const ValueAtIndex&) = delete;

  // SQLITE_ROW when there is a value at the index, SQLITE_DONE past the last, else the failure.
  int result() const { return result_; }
  std::string_view name() const { return statement_.BytesAt(1); }
  int64_t type() const { return statement_.IntegerAt(2); }
  std::string_view data() const { return statement_.BytesAt(3); }

 private:
  enum class Search { kAfterWalkedRow, kFromWalkedRow, kByCounting };

  static Search SearchFor(const RegistryKeyObject& key, uint32_t index);
  static const char* Sql(Search search);

  Search search_;
  registry_database::Statement statement_;
  int result_;
};

}  // namespace platform::registry_values
