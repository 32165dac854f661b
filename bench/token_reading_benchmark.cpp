// Reading tokens: from bytes in memory, and from a real city list file, where the reader asks
// the platform for one byte at a time so that the file position stays right after each token;
// the platform serves those reads from the handle's read-ahead.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/scratch_folder.h"
#include "platform/files.h"
#include "state/program_files.h"
#include "state/token_reader.h"

namespace pelmorand {
namespace {

std::string CityListBytes(int64_t cities) {
  std::string bytes;
  for (int64_t i = 0; i < cities; ++i) {
    bytes += "Port Serrin " + std::to_string(i) + "#";
  }
  return bytes;
}

void BM_ReadTokensFromMemory(benchmark::State& state) {
  const std::string bytes = CityListBytes(state.range(0));
  for (auto _ : state) {
    size_t position = 0;
    const auto nextByte = [&](uint8_t& byte) {
      if (position == bytes.size()) {
        return false;
      }
      byte = static_cast<uint8_t>(bytes[position++]);
      return true;
    };
    for (int64_t i = 0; i < state.range(0); ++i) {
      benchmark::DoNotOptimize(ReadTokenFrom(nextByte, u'#'));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadTokensFromMemory)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

// The city list file as a city update reads it: opened, read token by token, closed.
void BM_ReadCityListFile(benchmark::State& state) {
  const bench::ScratchFolder folder;
  const std::string bytes = CityListBytes(state.range(0));
  std::ofstream(folder.Path() / "updc.lst", std::ios::binary) << bytes;
  const StringValue folderText = folder.Text();
  for (auto _ : state) {
    const platform::FileHandle file = OpenProgramFileIn(folderText, kCityListFile);
    for (int64_t i = 0; i < state.range(0); ++i) {
      benchmark::DoNotOptimize(ReadToken(file, u'#'));
    }
    platform::CloseFile(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadCityListFile)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

// A city list of state.range(0) megabytes read whole through the real file service: each byte
// is one read call, as a city update makes them.
void BM_ReadLargeCityListFile(benchmark::State& state) {
  const bench::ScratchFolder folder;
  const size_t size = static_cast<size_t>(state.range(0)) << 20;
  std::string bytes;
  bytes.reserve(size + 32);
  int64_t cities = 0;
  while (bytes.size() < size) {
    bytes += "Port Serrin " + std::to_string(cities++) + "#";
  }
  std::ofstream(folder.Path() / "updc.lst", std::ios::binary) << bytes;
  const StringValue folderText = folder.Text();
  for (auto _ : state) {
    const platform::FileHandle file = OpenProgramFileIn(folderText, kCityListFile);
    for (int64_t i = 0; i < cities; ++i) {
      benchmark::DoNotOptimize(ReadToken(file, u'#'));
    }
    platform::CloseFile(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLargeCityListFile)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();

}  // namespace
}  // namespace pelmorand
