// Walking a key's values by index, as the presence check of every registry read does: a key
// with N values must cost time in proportion to N, however large N grows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

#include "bench/scratch_folder.h"
#include "platform/error.h"
#include "platform/posix/registry_hive.h"
#include "platform/registry.h"
#include "state/registry_store.h"

namespace pelmorand {
namespace {

constexpr int32_t kNoMoreItems = static_cast<int32_t>(platform::error_code::kNoMoreItems);

// One hive for the whole run, holding a key of N values for each N asked for. Filling a key
// writes N committed values, so each key is filled once and kept for every later repetition.
class ValueKeys {
 public:
  ValueKeys() { platform::UseRegistryHive((folder_.Path() / "registry.db").string()); }
  ValueKeys(const ValueKeys&) = delete;
  ValueKeys& operator=(const ValueKeys&) = delete;
  ~ValueKeys() { platform::UseRegistryHive(""); }

  // The path of a key holding `count` values; false when the hive refused a write.
  bool KeyWith(int64_t count, std::u16string* path) {
    *path = u"Bench\\Values" + Widen(std::to_string(count));
    if (filled_[count]) {
      return true;
    }
    platform::RegistryKey key = nullptr;
    if (platform::RegistryCreateKey(platform::RegistryRoot::kLocalMachine, path->c_str(), &key) !=
        platform::error_code::kSuccess) {
      return false;
    }
    bool stored = true;
    for (int64_t index = 0; index < count && stored; ++index) {
      const std::u16string name = u"value" + Widen(std::to_string(index));
      const uint8_t data[4] = {static_cast<uint8_t>(index), 0, 0, 0};
      stored = platform::RegistrySetValue(key, name.c_str(), platform::registry_type::kDword, data,
                                          sizeof data) == platform::error_code::kSuccess;
    }
    platform::RegistryCloseKey(key);
    filled_[count] = stored;
    return stored;
  }

 private:
  static std::u16string Widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
  }

  bench::ScratchFolder folder_;
  std::map<int64_t, bool> filled_;
};

ValueKeys& Keys() {
  static ValueKeys keys;
  return keys;
}

// Every name of the key through the platform, in the presence check's twenty-character room.
void BM_EnumerateValueNames(benchmark::State& state) {
  std::u16string path;
  if (!Keys().KeyWith(state.range(0), &path)) {
    state.SkipWithError("the hive refused the values");
    return;
  }
  for (auto _ : state) {
    platform::RegistryKey key = nullptr;
    platform::RegistryOpenKey(platform::RegistryRoot::kLocalMachine, path.c_str(), &key);
    uint32_t index = 0;
    while (true) {
      char16_t name[20];
      uint32_t length = 20;
      if (platform::RegistryEnumValue(key, index, name, &length, nullptr, nullptr, nullptr) ==
          kNoMoreItems) {
        break;
      }
      ++index;
    }
    platform::RegistryCloseKey(key);
    benchmark::DoNotOptimize(index);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EnumerateValueNames)
    ->DenseRange(5000, 30000, 5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A read of a value the key does not hold: the store's presence check passes every name.
void BM_ReadAbsentValue(benchmark::State& state) {
  std::u16string path;
  if (!Keys().KeyWith(state.range(0), &path)) {
    state.SkipWithError("the hive refused the values");
    return;
  }
  RegistryStore store;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        store.ReadDword(platform::RegistryRoot::kLocalMachine, path.c_str(), u"updtype"));
  }
  if (store.status() != RegistryStore::kValueAbsent) {
    state.SkipWithError("the value was not reported absent");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadAbsentValue)
    ->DenseRange(5000, 30000, 5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace pelmorand
