#include "platform/posix/registry_value_at_index.h"

namespace platform::registry_values {

ValueAtIndex::ValueAtIndex(RegistryKeyObject& key, uint32_t index)
    : search_(SearchFor(key, index)), statement_(*key.hive, Sql(search_)) {
  statement_.Bind(1, key.id);
  statement_.Bind(2, search_ == Search::kByCounting ? int64_t{index} : key.walk->row);
  result_ = statement_.Step();
  if (result_ == SQLITE_ROW) {
    key.walk = ValueWalk{index, statement_.IntegerAt(0)};
  }
}

// Only a walk going on from where it stands uses the remembered row: a value deleted or added
// between two steps then makes it skip nothing, where counting would skip the value that moved
// into a deleted one's place.
ValueAtIndex::Search ValueAtIndex::SearchFor(const RegistryKeyObject& key, uint32_t index) {
  if (!key.walk) {
    return Search::kByCounting;
  }
  if (index == key.walk->index) {
    return Search::kFromWalkedRow;
  }
  if (index != 0 && index - 1 == key.walk->index) {
    return Search::kAfterWalkedRow;
  }
  return Search::kByCounting;
}

const char* ValueAtIndex::Sql(Search search) {
  switch (search) {
    case Search::kAfterWalkedRow:
      return "SELECT id, name, type, data FROM registry_values WHERE key_id = ?1 AND id > ?2 "
             "ORDER BY id LIMIT 1";
    case Search::kFromWalkedRow:
      return "SELECT id, name, type, data FROM registry_values WHERE key_id = ?1 AND id >= ?2 "
             "ORDER BY id LIMIT 1";
    case Search::kByCounting:
      break;
  }
  return "SELECT id, name, type, data FROM registry_values WHERE key_id = ?1 "
         "ORDER BY id LIMIT 1 OFFSET ?2";
}

}  // namespace platform::registry_values
