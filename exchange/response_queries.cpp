#include "exchange/response_queries.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/heap.h"

namespace pelmorand {
namespace {

constexpr uint32_t kStatusTextCharacters = 80;
// Ten digits hold any length a text can have; a longer text is not taken as a length.
constexpr size_t kMostLengthDigits = 10;
constexpr uint32_t kLengthTextCharacters = 16;
constexpr uint32_t kBodyReadSize = 256000;
constexpr std::u16string_view kLocationMarker = u"Location: ";

int32_t ParseDecimal(std::u16string_view text) {
  size_t position = 0;
  while (position < text.size() && (text[position] == u' ' || text[position] == u'\t')) {
    ++position;
  }
  bool negative = false;
  if (position < text.size() && (text[position] == u'-' || text[position] == u'+')) {
    negative = text[position] == u'-';
    ++position;
  }
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; position < text.size() && text[position] >= u'0' && text[position] <= u'9'; ++position) {
    value = std::min(value * 10 + (text[position] - u'0'), kLimit);
  }
  value = negative ? -value : std::min<int64_t>(value, std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(value);
}

// The first line that begins with `marker`: another header whose name merely ends in the
// marker's text, such as "Content-Location: ", is not that line.
size_t FindAtLineStart(std::u16string_view text, std::u16string_view marker) {
  for (size_t found = text.find(marker); found != std::u16string_view::npos;
       found = text.find(marker, found + 1)) {
    if (found == 0 || text[found - 1] == u'\n') {
      return found;
    }
  }
  return std::u16string_view::npos;
}

}  // namespace

int32_t QueryStatusCode(platform::InternetHandle request) {
  char16_t text[kStatusTextCharacters] = {};
  uint32_t size = sizeof(text);
  if (!platform::QueryHttpInfo(request, platform::internet::kQueryStatusCode, text, &size,
                               nullptr)) {
    return 0;
  }
  const size_t characters = std::min<size_t>(size / sizeof(char16_t), kStatusTextCharacters);
  return ParseDecimal(std::u16string_view(text, characters));
}

StringValue QueryRawHeaders(platform::InternetHandle request) {
  uint32_t size = 0;
  if (platform::QueryHttpInfo(request, platform::internet::kQueryRawHeadersCrlf, nullptr, &size,
                              nullptr)) {
    return {};
  }
  StringValue headers;
  // Zero-filled room a little beyond the size reported, so the text always ends in a zero.
  char16_t* room = headers.GetBuffer(size / sizeof(char16_t));
  if (room == nullptr || !platform::QueryHttpInfo(request, platform::internet::kQueryRawHeadersCrlf,
                                                  room, &size, nullptr)) {
    return {};
  }
  headers.ReleaseBuffer();
  return headers;
}

std::optional<StringValue> FindRedirectLocation(const StringValue& rawHeaders) {
  const std::u16string_view headers = rawHeaders.View();
  const size_t marker = FindAtLineStart(headers, kLocationMarker);
  if (marker == std::u16string_view::npos) {
    return std::nullopt;
  }
  const size_t start = marker + kLocationMarker.size();
  const size_t end = std::min(headers.find_first_of(u"\r\n", start), headers.size());
  return rawHeaders.Mid(static_cast<uint32_t>(start), static_cast<uint32_t>(end - start));
}

std::optional<uint64_t> ParseContentLength(std::u16string_view text) {
  if (text.empty() || text.size() > kMostLengthDigits ||
      !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    return std::nullopt;
  }
  uint64_t length = 0;
  for (const char16_t digit : text) {
    length = length * 10 + static_cast<uint64_t>(digit - u'0');
  }
  if (length > ResponseText::kLargestBody) {
    return std::nullopt;
  }
  return length;
}

std::optional<uint64_t> QueryContentLength(platform::InternetHandle request) {
  char16_t text[kLengthTextCharacters] = {};
  uint32_t size = sizeof(text);
  if (!platform::QueryHttpInfo(request, platform::internet::kQueryContentLength, text, &size,
                               nullptr)) {
    return std::nullopt;
  }
  return ParseContentLength(
      std::u16string_view(text, std::min<size_t>(size / sizeof(char16_t), kLengthTextCharacters)));
}

bool ReadResponseBody(platform::InternetHandle request, ResponseText& body) {
  std::vector<char, platform::LargeBlockAllocator<char>> buffer(kBodyReadSize);
  for (;;) {
    uint32_t bytesRead = 0;
    if (!platform::ReadHttpResponse(request, buffer.data(), kBodyReadSize, &bytesRead)) {
      return false;
    }
    if (bytesRead == 0) {
      return true;
    }
    if (!body.Append(buffer.data(), bytesRead)) {
      platform::SetLastError(platform::error_code::kNotEnoughMemory);
      return false;
    }
  }
}

}  // namespace pelmorand
