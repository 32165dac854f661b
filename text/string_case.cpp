#include <array>
#include <string_view>

#include "text/character_rules.h"
#include "text/string_value.h"

namespace pelmorand {
namespace {

// Words a title keeps in lower case unless they open it or follow '.', '?' or '!'.
constexpr std::array<std::u16string_view, 21> kSmallWords = {
    u"a",  u"an",   u"the", u"and", u"but", u"or",   u"nor", u"at", u"by", u"for", u"from",
    u"in", u"into", u"of",  u"off", u"on",  u"onto", u"out", u"to", u"up", u"with"};

bool IsSmallWord(std::u16string_view lowerCaseWord) {
  for (std::u16string_view small : kSmallWords) {
    if (small == lowerCaseWord) {
      return true;
    }
  }
  return false;
}

bool EndsSentence(char16_t c) {
  return c == u'.' || c == u'?' || c == u'!';
}

}  // namespace

StringValue& StringValue::TrimLeft() {
  uint32_t spaces = 0;
  while (spaces < length && buffer[spaces] == text::kSpace) {
    ++spaces;
  }
  if (spaces > 0) {
    // Assigned rather than moved in, so the buffer keeps its size as assignments do.
    Assign(Mid(spaces));
  }
  return *this;
}

StringValue& StringValue::TrimRight() {
  uint32_t kept = length;
  while (kept > 0 && buffer[kept - 1] == text::kSpace) {
    --kept;
  }
  if (kept < length) {
    Assign(Left(kept));
  }
  return *this;
}

StringValue& StringValue::Trim() {
  TrimLeft();
  return TrimRight();
}

StringValue& StringValue::MakeUpper() {
  for (uint32_t i = 0; i < length; ++i) {
    buffer[i] = text::ToAsciiUpper(buffer[i]);
  }
  return *this;
}

StringValue& StringValue::MakeLower() {
  for (uint32_t i = 0; i < length; ++i) {
    buffer[i] = text::ToAsciiLower(buffer[i]);
  }
  return *this;
}

void StringValue::MakeTitleCase() {
  bool capitaliseNext = true;
  uint32_t index = 0;
  while (index < length) {
    if (!text::IsAsciiLetter(buffer[index])) {
      capitaliseNext = capitaliseNext || EndsSentence(buffer[index]);
      ++index;
      continue;
    }
    uint32_t wordEnd = index;
    while (wordEnd < length && text::IsAsciiLetter(buffer[wordEnd])) {
      buffer[wordEnd] = text::ToAsciiLower(buffer[wordEnd]);
      ++wordEnd;
    }
    std::u16string_view word(buffer + index, wordEnd - index);
    if (capitaliseNext || !IsSmallWord(word)) {
      buffer[index] = text::ToAsciiUpper(buffer[index]);
    }
    capitaliseNext = false;
    index = wordEnd;
  }
}

}  // namespace pelmorand
