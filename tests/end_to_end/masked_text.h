// Texts of a run with the parts that depend on the machine or the moment masked, so that the
// rest can be compared exactly.
#pragma once

#include <string>

namespace pelmorand::test {

// The body with the system version after "&os=wincesmart" replaced by "{version}" and the
// device identifier of owner "Alex Morgan" after "&gid=" by "{gid}"; a value that does not have
// its form stays as it is, so that the comparison shows it.
std::string MaskMachineFields(const std::string& body);

// Message lines ending in ": " and a signed decimal number (the last error of the moment) with
// that number replaced by "{n}".
std::string MaskMessageNumbers(const std::string& text);

// 32 lower-case hex digits, as the reference server makes its session identifiers.
bool IsReferenceSessionIdentifier(const std::string& text);

}  // namespace pelmorand::test
