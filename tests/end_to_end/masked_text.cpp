/*
 * Replaces values that differ between machines or runs with fixed marks, but only once their form
 * has been checked, so that a malformed value survives to fail the comparison. A body field is cut
 * out between its marker and the next `&` and handed to a form check; message text is worked
 * through line by line. The number checks rest on one digit scan, which returns the position where
 * the digits stop.
 */
#include "tests/end_to_end/masked_text.h"

#include <algorithm>
#include <cctype>

namespace pelmorand::test {
namespace {

bool IsDigit(char ch) {
  // `isdigit` is undefined for negative values other than EOF, and a plain char may be negative;
  // hence the cast.
  return std::isdigit(static_cast<unsigned char>(ch)) != 0;
}

size_t SkipDigits(const std::string& text, size_t position) {
  while (position < text.size() && IsDigit(text[position])) {
    ++position;
  }
  return position;
}

// "major.minor"
bool IsVersion(const std::string& value) {
  const size_t dot = SkipDigits(value, 0);
  // "5.2" has its dot at 1 and its digits end at 3, the size. "5.", ".2" and "5.2.1" fail.
  return dot > 0 && dot < value.size() && value[dot] == '.' &&
         SkipDigits(value, dot + 1) == value.size() && dot + 1 < value.size();
}

// Name's first character, at most one OEM character, digits, name's last character, at most
// one OEM character.
bool IsDeviceGid(const std::string& value) {
  if (value.empty() || value[0] != 'A') {
    return false;
  }
  size_t digits = 1;
  if (digits < value.size() && !IsDigit(value[digits])) {
    ++digits;
  }
  const size_t end = SkipDigits(value, digits);
  // "A12n" passes with `digits` 1 and `end` 3. Without a digit the two are equal and the value
  // fails; the last test allows one character after the `n`.
  return end > digits && end < value.size() && value[end] == 'n' && value.size() - end <= 2;
}

std::string MaskField(const std::string& body, const std::string& marker,
                      bool (*hasForm)(const std::string&), const std::string& mask) {
  const size_t start = body.find(marker);
  if (start == std::string::npos) {
    return body;
  }
  const size_t valueStart = start + marker.size();
  // The last field has no `&` after it; the minimum turns npos into the end of the body.
  const size_t valueEnd = std::min(body.find('&', valueStart), body.size());
  if (!hasForm(body.substr(valueStart, valueEnd - valueStart))) {
    return body;
  }
  return body.substr(0, valueStart) + mask + body.substr(valueEnd);
}

}  // namespace

std::string MaskMachineFields(const std::string& body) {
  return MaskField(MaskField(body, "&os=wincesmart", &IsVersion, "{version}"),
                   "&gid=", &IsDeviceGid, "{gid}");
}

std::string MaskMessageNumbers(const std::string& text) {
  std::string masked;
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    std::string line = text.substr(lineStart, lineEnd - lineStart);
    // The last ": " counts, so earlier numbers stay. In "X: -5\n" the colon is at 1, the digits
    // run from 4 to 5, and the result is "X: {n}\n".
    const size_t colon = line.rfind(": ");
    const size_t numberEnd = line.back() == '\n' ? line.size() - 1 : line.size();
    if (colon != std::string::npos) {
      size_t numberStart = colon + 2;
      if (numberStart < numberEnd && line[numberStart] == '-') {
        ++numberStart;
      }
      if (numberStart < numberEnd && SkipDigits(line, numberStart) == numberEnd) {
        line = line.substr(0, colon + 2) + "{n}" + line.substr(numberEnd);
      }
    }
    masked += line;
    lineStart = lineEnd;
  }
  return masked;
}

bool IsReferenceSessionIdentifier(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char ch) {
           return IsDigit(ch) || (ch >= 'a' && ch <= 'f');
         });
}

}  // namespace pelmorand::test
