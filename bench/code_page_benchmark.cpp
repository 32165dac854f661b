// Converting between the code page and UTF-16: the request body going out, and a large response
// body coming in, widened read by read as the exchange hands it on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/sample_text.h"
#include "exchange/code_page_text.h"
#include "platform/code_page.h"

namespace pelmorand {
namespace {

constexpr size_t kBodyReadSize = 256000;

// Each read's bytes widened into the exchange's one piece of text, as the answer passes through.
void BM_ResponseBodyToText(benchmark::State& state) {
  const std::string bytes = bench::SampleCityData(static_cast<size_t>(state.range(0)));
  std::vector<char16_t> piece(kBodyReadSize);
  for (auto _ : state) {
    for (size_t at = 0; at < bytes.size(); at += kBodyReadSize) {
      const auto count = static_cast<uint32_t>(std::min(kBodyReadSize, bytes.size() - at));
      benchmark::DoNotOptimize(platform::AnsiToWide(bytes.data() + at, count, piece.data(), count));
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ResponseBodyToText)
    ->RangeMultiplier(8)
    ->Range(1 << 20, 64 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_TextToCodePage(benchmark::State& state) {
  const std::string bytes = bench::SampleCityData(static_cast<size_t>(state.range(0)));
  const std::u16string wide(bytes.begin(), bytes.end());
  const StringValue text(wide.c_str());
  for (auto _ : state) {
    benchmark::DoNotOptimize(ToCodePageBytes(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextToCodePage)->RangeMultiplier(8)->Range(1 << 10, 1 << 20)->Complexity();

}  // namespace
}  // namespace pelmorand
