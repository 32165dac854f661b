// What new memory costs on this machine: a block large enough that the allocator maps it afresh
// every time, written once per page. A whole update touches about three bytes of new memory per
// byte of the answer (the bytes as received, then the UTF-16 text), so this price, which varies
// a hundredfold between bare hardware and some virtual machines, sets much of its time.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

namespace pelmorand {
namespace {

constexpr size_t kPage = 4096;

void BM_FirstTouchOfNewMemory(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    const auto block = std::make_unique_for_overwrite<char[]>(size);
    for (size_t at = 0; at < size; at += kPage) {
      block[at] = 1;
    }
    benchmark::DoNotOptimize(block.get());
    benchmark::ClobberMemory();
  }
  // Shown as the time one page takes.
  state.counters["per_page"] = benchmark::Counter(
      static_cast<double>(size / kPage),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FirstTouchOfNewMemory)->Arg(64 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pelmorand
