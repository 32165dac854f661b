#include "request/city_list.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmorand {
namespace {

// Beyond this the exponent only says "far too large" or "far too small".
constexpr int64_t kExponentLimit = 1'000'000'000'000'000;

// The most digits a count can have before the point and still be below 10^5.
constexpr int64_t kCountDigits = 5;

struct DecimalNumber {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  int64_t exponent = 0;
};

bool IsSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

std::string ReadDigits(std::u16string_view text, size_t& at) {
  std::string digits;
  while (at < text.size() && IsDigit(text[at])) {
    digits += static_cast<char>(text[at++]);
  }
  return digits;
}

// The longest decimal number at the start of `text`, as the C library's text-to-double
// conversion reads it (decimal form only); nothing when the text does not start with one.
std::optional<DecimalNumber> ReadLeadingDecimal(std::u16string_view text) {
  DecimalNumber number;
  size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) {
    ++at;
  }
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
    number.negative = text[at++] == u'-';
  }
  number.integerDigits = ReadDigits(text, at);
  if (at < text.size() && text[at] == u'.') {
    ++at;
    number.fractionDigits = ReadDigits(text, at);
  }
  if (number.integerDigits.empty() && number.fractionDigits.empty()) {
    return std::nullopt;
  }
  // An exponent counts only with at least one digit; otherwise the "e" ends the number.
  size_t exponentAt = at;
  if (exponentAt < text.size() && (text[exponentAt] == u'e' || text[exponentAt] == u'E')) {
    ++exponentAt;
    bool negativeExponent = false;
    if (exponentAt < text.size() && (text[exponentAt] == u'+' || text[exponentAt] == u'-')) {
      negativeExponent = text[exponentAt++] == u'-';
    }
    for (; exponentAt < text.size() && IsDigit(text[exponentAt]); ++exponentAt) {
      if (number.exponent < kExponentLimit) {
        number.exponent = number.exponent * 10 + (text[exponentAt] - u'0');
      }
    }
    if (negativeExponent) {
      number.exponent = -number.exponent;
    }
  }
  return number;
}

// How many digits the number has before its point once the exponent is applied; 0 or less for
// a number below 1. Nothing for zero.
std::optional<int64_t> DigitsBeforePoint(const DecimalNumber& number) {
  const size_t significant = number.integerDigits.find_first_not_of('0');
  if (significant != std::string::npos) {
    return static_cast<int64_t>(number.integerDigits.size() - significant) + number.exponent;
  }
  const size_t firstFraction = number.fractionDigits.find_first_not_of('0');
  if (firstFraction == std::string::npos) {
    return std::nullopt;
  }
  return number.exponent - static_cast<int64_t>(firstFraction);
}

int32_t TruncatedCount(const DecimalNumber& number) {
  const std::optional<int64_t> digits = DigitsBeforePoint(number);
  // A number with no digit before its point may still round up to 1 in the conversion
  // (0.99999999999999999999 does), so only a smaller one is known to give 0.
  if (number.negative || !digits || *digits < 0) {
    return 0;
  }
  if (*digits > kCountDigits) {
    return kMostCities;
  }
  // Below 10^5 and at least 0.1 now, so the conversion neither overflows nor underflows.
  const std::string text = (number.integerDigits.empty() ? "0" : number.integerDigits) + "." +
                           number.fractionDigits + "e" + std::to_string(number.exponent);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  const auto count = static_cast<int32_t>(value);
  return count < kMostCities ? count : kMostCities;
}

}  // namespace

std::optional<int32_t> CityCount(const StringValue& updateCity) {
  const std::u16string_view value = updateCity.View();
  if (!value.ends_with(u"-1")) {
    return std::nullopt;
  }
  const std::optional<DecimalNumber> number = ReadLeadingDecimal(value.substr(0, value.size() - 1));
  return number ? TruncatedCount(*number) : 0;
}

StringValue QuoteCitySelection(const StringValue& updateCity) {
  std::u16string list = u"'";
  list += updateCity.View();
  list += u"'";
  return StringValue(list.c_str());
}

StringValue JoinCityNames(std::span<const StringValue> names) {
  std::u16string list;
  for (const StringValue& name : names) {
    if (!list.empty()) {
      list += u',';
    }
    list += u'\'';
    list += name.View();
    list += u'\'';
  }
  return StringValue(list.c_str());
}

}  // namespace pelmorand
