// Composing a request body: the fields of both kinds, and a city update's list of names.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "request/city_list.h"
#include "request/request_body.h"

namespace pelmorand {
namespace {

RequestFacts TypicalFacts() {
  RequestFacts facts;
  facts.ownerName = u"Alma Lindqvist";
  facts.email = u"alma.lindqvist@example.org";
  facts.model = u"SPV C600";
  facts.version = {5, 2};
  facts.deviceGid = u"AS1842937tC";
  facts.appVersion = u"0.9b";
  facts.homeName = u"Port Serrin";
  facts.screenSize = {240, 320};
  facts.workAreaSize = {240, 268};
  return facts;
}

void BM_ComposeInitialRequest(benchmark::State& state) {
  const RequestFacts facts = TypicalFacts();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComposeInitialRequest(facts));
  }
}
BENCHMARK(BM_ComposeInitialRequest);

// The whole city part: the count from "updcity", the names joined, the body around them.
void BM_ComposeCityUpdateRequest(benchmark::State& state) {
  const RequestFacts facts = TypicalFacts();
  const auto cities = static_cast<size_t>(state.range(0));
  const std::string count = std::to_string(cities) + "-1";
  const StringValue setting(std::u16string(count.begin(), count.end()).c_str());
  const std::vector<StringValue> names(cities, StringValue(u"Port Serrin"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(CityCount(setting));
    benchmark::DoNotOptimize(ComposeCityUpdateRequest(facts, JoinCityNames(names)));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ComposeCityUpdateRequest)->RangeMultiplier(10)->Range(1, kMostCities)->Complexity();

}  // namespace
}  // namespace pelmorand
