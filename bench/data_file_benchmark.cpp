// Writing the data file: the text as UTF-16LE into a temporary file, made durable, and renamed
// over the old one, as every update that brings data ends.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sample_text.h"
#include "bench/scratch_folder.h"
#include "exchange/response_text.h"
#include "state/data_file.h"

namespace pelmorand {
namespace {

void BM_WriteDataFile(benchmark::State& state) {
  const bench::ScratchFolder folder;
  const StringValue folderText = folder.Text();
  const std::string bytes = bench::SampleCityData(static_cast<size_t>(state.range(0)));
  ResponseText body(bytes.size());
  body.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
  const StringValue text = body.TakeText();
  for (auto _ : state) {
    if (!WriteDataFileIn(folderText, text)) {
      state.SkipWithError("the data file could not be written");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 2);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteDataFile)
    ->RangeMultiplier(8)
    ->Range(1 << 20, 64 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();

}  // namespace
}  // namespace pelmorand
