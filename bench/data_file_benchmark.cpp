// Writing the data file: the answer's text as UTF-16LE into a temporary file, piece by piece as
// the exchange hands it on, made durable and renamed over the old one, as every update that
// brings data ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/sample_text.h"
#include "bench/scratch_folder.h"
#include "state/data_file.h"

namespace pelmorand {
namespace {

// The text of one of the exchange's 256,000-byte reads.
constexpr size_t kPieceUnits = 256000;

void BM_WriteDataFile(benchmark::State& state) {
  const bench::ScratchFolder folder;
  const StringValue folderText = folder.Text();
  const std::string bytes = bench::SampleCityData(static_cast<size_t>(state.range(0)));
  const std::u16string text(bytes.begin(), bytes.end());
  for (auto _ : state) {
    DataFileWriter writer(folderText);
    for (size_t at = 0; at < text.size(); at += kPieceUnits) {
      writer.Append(std::u16string_view(text).substr(at, kPieceUnits));
    }
    if (!writer.Commit()) {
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
