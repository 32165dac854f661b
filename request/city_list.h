// The cities a city update asks for, from the "updcity" setting and the city list file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "text/string_value.h"

namespace pelmorand {

// More names than any travel guide offers for one update; a larger count takes this many, so
// that a stray number cannot make the request unbounded.
inline constexpr int32_t kMostCities = 10000;

// When the setting ends in "-1": how many names to read from the city list file, the decimal
// number in front of the final "1" (white space skipped, optional sign, fraction and exponent)
// truncated toward zero, 0 when there is no number or it is not positive, at most
// kMostCities. Without that ending: nothing, since the setting names the cities itself.
std::optional<int32_t> CityCount(const StringValue& updateCity);

// A setting that names the cities itself, sent whole between apostrophes.
StringValue QuoteCitySelection(const StringValue& updateCity);

// Each name between apostrophes, joined by ",".
StringValue JoinCityNames(std::span<const StringValue> names);

}  // namespace pelmorand
