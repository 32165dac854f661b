#include "platform/posix/registry_wait_budget.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <thread>

namespace platform::registry_database {
namespace {

// Long enough for other processes' writes (a few rows each) to finish, short enough that a hive
// held by a stuck process is reported rather than waited on for long.
constexpr std::chrono::milliseconds kBudget{10000};

// Short pauses first, since another process's write is usually over within milliseconds.
constexpr std::chrono::milliseconds kPauses[] = {
    std::chrono::milliseconds{1},  std::chrono::milliseconds{2},  std::chrono::milliseconds{5},
    std::chrono::milliseconds{10}, std::chrono::milliseconds{15}, std::chrono::milliseconds{20},
    std::chrono::milliseconds{25}, std::chrono::milliseconds{50}, std::chrono::milliseconds{100}};

std::atomic<int64_t> spent_microseconds{0};

}  // namespace

int WaitWithinBudget(void*, int attempts) {
  using std::chrono::microseconds;
  const microseconds left = kBudget - microseconds(spent_microseconds.load());
  if (left <= microseconds::zero()) {
    return 0;
  }
  const auto last = static_cast<int>(std::size(kPauses)) - 1;
  const microseconds pause = std::min<microseconds>(kPauses[std::min(attempts, last)], left);
  const auto started = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(pause);
  const auto slept =
      std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - started);
  spent_microseconds += std::max(slept, pause).count();
  return 1;
}

}  // namespace platform::registry_database
