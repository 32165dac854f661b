// How long the registry waits for other processes' writes to the hive.
#pragma once

namespace platform::registry_database {

// SQLite's busy handler for every connection to the hive. One budget of waiting serves the whole
// process: a hive held by a stuck process costs a run that long once, after which every call
// that needs the hive's write lock fails at once instead of waiting again.
int WaitWithinBudget(void* unused, int attempts);

}  // namespace platform::registry_database
