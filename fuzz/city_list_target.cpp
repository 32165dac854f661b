// The city part of a city update request: the "updcity" setting, the city list file read for as
// many names as the setting asks, the list the names make, and the body it goes into. The count
// is held against the C library's own text-to-double conversion, truncated, as the setting has
// always been read.
//
// Input: the setting (a text), then the bytes of the city list file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "request/city_list.h"
#include "request/request_body.h"
#include "state/token_reader.h"

namespace {

using pelmorand::StringValue;
using pelmorand::fuzz::Check;

bool IsCSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The count strtod gives for the setting without its final "1", in the C locale. Nothing when
// the setting is not plain ASCII, or reads as a hexadecimal number, an infinity or a NaN, which
// the setting never holds: it is a decimal count.
std::optional<int32_t> CountByStrtod(std::u16string_view number) {
  std::string narrow;
  for (char16_t unit : number) {
    if (unit >= 0x80) {
      return std::nullopt;
    }
    narrow += static_cast<char>(unit);
  }
  size_t at = 0;
  while (at < narrow.size() && IsCSpace(narrow[at])) {
    ++at;
  }
  if (at < narrow.size() && (narrow[at] == '+' || narrow[at] == '-')) {
    ++at;
  }
  const std::string_view digits = std::string_view(narrow).substr(at);
  if (digits.starts_with("0x") || digits.starts_with("0X") || digits.find_first_of("iInN") == 0) {
    return std::nullopt;
  }
  const double value = std::strtod(narrow.c_str(), nullptr);
  if (!(value >= 1)) {
    return 0;
  }
  return value >= pelmorand::kMostCities ? pelmorand::kMostCities : static_cast<int32_t>(value);
}

pelmorand::RequestFacts SomeFacts() {
  pelmorand::RequestFacts facts;
  facts.ownerName = u"Al";
  facts.appVersion = u"0.9b";
  return facts;
}

void CheckCityList(std::string_view file, int32_t count) {
  size_t position = 0;
  const auto nextByte = [&](uint8_t& byte) {
    if (position == file.size()) {
      return false;
    }
    byte = static_cast<uint8_t>(file[position++]);
    return true;
  };
  std::vector<StringValue> names;
  size_t nameCharacters = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Past the end of the file every token is empty (the token reader's own target holds it to
    // that), so a large count need not read them all.
    if (position == file.size() && i > 0 && names.back().Length() == 0) {
      names.resize(static_cast<size_t>(count), StringValue(u""));
      break;
    }
    names.push_back(pelmorand::ReadTokenFrom(nextByte, u'#'));
    nameCharacters += names.back().Length();
  }
  const StringValue list = pelmorand::JoinCityNames(names);
  const std::u16string_view text = list.View();
  if (count == 0) {
    Check(text.empty(), "no city makes an empty list");
    return;
  }
  Check(text.size() == nameCharacters + 3 * names.size() - 1,
        "each name comes between apostrophes, joined by ','");
  Check(text.starts_with(u"'") && text.ends_with(u"'"),
        "the list neither starts nor ends with ','");

  const StringValue body = pelmorand::ComposeCityUpdateRequest(SomeFacts(), list);
  const std::u16string expectedCityField = u"&jc=111&c=" + std::u16string(text) + u"&os=wincesmart";
  Check(body.View().find(expectedCityField) != std::u16string_view::npos,
        "the list stands whole between the job code and the system field");
  Check(body.View().ends_with(u"&'0'"), "a city update ends with &'0'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pelmorand::fuzz::FuzzInput input(data, size);
  const std::u16string setting = input.TakeText();
  const std::string_view file = input.TakeRest();
  const StringValue updateCity(setting.c_str());

  const std::optional<int32_t> count = pelmorand::CityCount(updateCity);
  Check(count.has_value() == std::u16string_view(setting).ends_with(u"-1"),
        "the file is read exactly when the setting ends in -1");
  if (!count) {
    const StringValue quoted = pelmorand::QuoteCitySelection(updateCity);
    Check(quoted.View() == u"'" + setting + u"'", "any other setting is sent whole in apostrophes");
    return 0;
  }
  Check(*count >= 0 && *count <= pelmorand::kMostCities, "the count lies within 0 and the limit");
  const std::optional<int32_t> byStrtod =
      CountByStrtod(std::u16string_view(setting).substr(0, setting.size() - 1));
  if (byStrtod) {
    Check(*count == *byStrtod, "the count is strtod's number, truncated");
  }
  CheckCityList(file, *count);
  return 0;
}
