// Interpreting the response headers: the session identifier, the server code and the verdict,
// on a typical header block and on blocks up to the largest the HTTP layer accepts.
#include <benchmark/benchmark.h>

#include <string>

#include "exchange/response_fields.h"
#include "exchange/response_interpretation.h"
#include "exchange/response_queries.h"

namespace pelmorand {
namespace {

constexpr char16_t kTypicalHeaders[] =
    u"HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\nContent-Type: text/plain; "
    u"charset=windows-1252\r\nServerMSG: 1000C\r\nsessionId: 6f1c29ab0d.\r\n\r\n";

void Interpret(const StringValue& headers, const StringValue& stored) {
  const SessionIdentifierField field = ReadSessionIdentifier(headers);
  benchmark::DoNotOptimize(
      DecideResponse(200, ReadServerCode(headers), CarriesUpdateServerField(headers)));
  benchmark::DoNotOptimize(ShouldStoreSessionIdentifier(field, stored));
  benchmark::DoNotOptimize(FindRedirectLocation(headers));
}

void BM_InterpretTypicalHeaders(benchmark::State& state) {
  const StringValue headers(kTypicalHeaders);
  const StringValue stored(u"6f1c29ab0d");
  for (auto _ : state) {
    Interpret(headers, stored);
  }
}
BENCHMARK(BM_InterpretTypicalHeaders);

// The two fields after `range(0)` bytes of other header lines, so every search runs through them.
void BM_InterpretLargeHeaders(benchmark::State& state) {
  std::u16string text = u"HTTP/1.1 200 OK\r\n";
  while (text.size() < static_cast<size_t>(state.range(0))) {
    text += u"X-Padding: abcdefghijklmnopqrstuvwxyz0123456789\r\n";
  }
  text += u"ServerMSG: 1000C\r\nsessionId: 6f1c29ab0d.\r\n\r\n";
  const StringValue headers(text.c_str());
  const StringValue stored(u"6f1c29ab0d");
  for (auto _ : state) {
    Interpret(headers, stored);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InterpretLargeHeaders)->RangeMultiplier(8)->Range(512, 256 << 10)->Complexity();

}  // namespace
}  // namespace pelmorand
