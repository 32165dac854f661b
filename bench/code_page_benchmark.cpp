// Converting between the code page and UTF-16: the request body going out, and a large response
// body coming in, collected in the exchange's 256,000-byte reads and turned into text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "bench/sample_text.h"
#include "exchange/code_page_text.h"
#include "exchange/response_text.h"

namespace pelmorand {
namespace {

constexpr size_t kBodyReadSize = 256000;

// `lengthStated`: the answer gives its length, as the server's answers do.
void BM_ResponseBodyToText(benchmark::State& state, bool lengthStated) {
  const std::string bytes = bench::SampleCityData(static_cast<size_t>(state.range(0)));
  const std::optional<uint64_t> statedLength =
      lengthStated ? std::optional<uint64_t>(bytes.size()) : std::nullopt;
  for (auto _ : state) {
    ResponseText body(statedLength);
    for (size_t at = 0; at < bytes.size(); at += kBodyReadSize) {
      const size_t piece = std::min(kBodyReadSize, bytes.size() - at);
      body.Append(bytes.data() + at, static_cast<uint32_t>(piece));
    }
    benchmark::DoNotOptimize(body.TakeText());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_ResponseBodyToText, LengthStated, true)
    ->RangeMultiplier(8)
    ->Range(1 << 20, 64 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_CAPTURE(BM_ResponseBodyToText, NoLength, false)
    ->RangeMultiplier(8)
    ->Range(1 << 20, 64 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_TextToCodePage(benchmark::State& state) {
  const std::string bytes = bench::SampleCityData(static_cast<size_t>(state.range(0)));
  ResponseText body(bytes.size());
  body.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
  const StringValue text = body.TakeText();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ToCodePageBytes(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextToCodePage)->RangeMultiplier(8)->Range(1 << 10, 1 << 20)->Complexity();

}  // namespace
}  // namespace pelmorand
