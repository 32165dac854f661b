#include "exchange/response_queries.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "exchange/header_field.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/heap.h"

namespace pelmorand {
namespace {

constexpr uint32_t kStatusTextCharacters = 80;
constexpr uint32_t kBodyReadSize = 256000;
constexpr std::u16string_view kLocationName = u"Location";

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
  size_t start = FindFieldValue(headers, kLocationName);
  if (start == std::u16string_view::npos) {
    return std::nullopt;
  }
  // The whitespace HTTP allows before a field's value, however much there is (none included),
  // belongs to the name's side; the value then runs to the end of the line, unchanged.
  while (start < headers.size() && (headers[start] == u' ' || headers[start] == u'\t')) {
    ++start;
  }
  const size_t end = std::min(headers.find_first_of(u"\r\n", start), headers.size());
  return rawHeaders.Mid(static_cast<uint32_t>(start), static_cast<uint32_t>(end - start));
}

namespace {

// Room for `count` items in whole large pages, as the system hands it over: a page is taken only
// when first written, in one step, so a body that never comes costs nothing and a large one a
// fault or two instead of one for every small page.
template <typename T>
class LargeRoom {
 public:
  explicit LargeRoom(size_t count)
      : count_(count), items_(static_cast<T*>(platform::AllocateLargeBlock(count * sizeof(T)))) {}
  LargeRoom(const LargeRoom&) = delete;
  LargeRoom& operator=(const LargeRoom&) = delete;
  ~LargeRoom() { platform::FreeLargeBlock(items_, count_ * sizeof(T)); }

  T* get() const { return items_; }

 private:
  size_t count_;
  T* items_;
};

}  // namespace

bool ReadResponseBody(platform::InternetHandle request, const BodyTextReceiver& receive) {
  const LargeRoom<char> bytes(kBodyReadSize);
  const LargeRoom<char16_t> text(kBodyReadSize);
  if (bytes.get() == nullptr || text.get() == nullptr) {
    platform::SetLastError(platform::error_code::kNotEnoughMemory);
    return false;
  }
  for (;;) {
    uint32_t bytesRead = 0;
    if (!platform::ReadHttpResponse(request, bytes.get(), kBodyReadSize, &bytesRead)) {
      return false;
    }
    if (bytesRead == 0) {
      return true;
    }
    const uint32_t widened = platform::AnsiToWide(bytes.get(), bytesRead, text.get(), bytesRead);
    receive(std::u16string_view(text.get(), widened));
  }
}

}  // namespace pelmorand
