// The one Cookie line of a request: the caller's own cookies, then the stored ones that may join
// them, as both layers compose it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::http {

// The longest Cookie line, "Cookie: " included: what common servers take in one header line
// (Apache's default field limit).
inline constexpr size_t kLongestCookieLine = 8190;

// "Cookie: " with the cookies of the caller's lines (`callerValues`, each the text after
// "Cookie:"), then each stored "name=value" whose name the caller's cookies do not hold and that
// still fits the line; empty when there is no cookie to send. A stored cookie that could break
// the line stays out.
std::string CookieLine(const std::vector<std::string>& callerValues,
                       const std::vector<std::string>& stored);

}  // namespace platform::http
