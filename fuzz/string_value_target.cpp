// StringValue's transformations on arbitrary texts: the quote-aware tokenizer, hexadecimal
// decoding, replacement, percent escaping, title case and quoting, each held to what its result
// must look like, and against a plain model where the rule is short enough to state as one.
//
// Input: three texts, separated by zero bytes; what each operation takes from them is below.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "text/string_value.h"

namespace {

using pelmorand::StringValue;
using pelmorand::fuzz::Check;

bool IsLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
}

void CheckTokenizer(const std::u16string& sourceText, const std::u16string& delimiterText) {
  StringValue source(sourceText.c_str());
  const StringValue delimiters(delimiterText.c_str());
  StringValue token;
  // Every call that gives a token shortens the source, so there is at most one per character.
  size_t calls = 0;
  while (token.NextToken(source, delimiters) == 1) {
    Check(++calls <= sourceText.size(), "each token shortens the source");
    Check(!token.View().starts_with(u" ") && !token.View().ends_with(u" "), "a token is trimmed");
  }
  Check(source.Length() == 0, "the tokenizer stops only when the source holds no more");

  // The token, the source and the delimiters may all be one string.
  StringValue self(sourceText.c_str());
  self.NextToken(self, self);
}

void CheckHexDecoding(const std::u16string& text) {
  const StringValue decoded = StringValue::HexDecode(text.c_str());
  if (text.size() % 2 != 0) {
    Check(decoded.Length() == 0, "an odd number of digits decodes to nothing");
  }
  Check(decoded.Length() <= text.size() / 2, "each pair of digits gives at most one character");

  // Encoding keeps the low byte of each unit, and decoding gives it back, up to a zero byte.
  std::u16string lowBytes;
  for (char16_t unit : text) {
    if ((unit & 0xFF) == 0) {
      break;
    }
    lowBytes += static_cast<char16_t>(unit & 0xFF);
  }
  const StringValue encoded = StringValue::HexEncode(text.c_str());
  Check(encoded.Length() == 2 * text.size(), "two digits for every unit");
  Check(StringValue::HexDecode(encoded.Buffer()).View() == lowBytes,
        "decoding the encoding gives the low bytes back");
}

// Every occurrence, left to right, none overlapping: the search goes on after each insertion.
std::u16string ReplacedByModel(const std::u16string& text, const std::u16string& search,
                               const std::u16string& replacement, uint32_t& count) {
  count = 0;
  if (replacement.find(search) != std::u16string::npos) {
    return text;
  }
  std::u16string result;
  size_t from = 0;
  for (size_t found = text.find(search); found != std::u16string::npos;
       found = text.find(search, from)) {
    result.append(text, from, found - from).append(replacement);
    from = found + search.size();
    ++count;
  }
  return result.append(text, from);
}

void CheckReplace(const std::u16string& text, const std::u16string& search,
                  const std::u16string& replacement) {
  StringValue value(text.c_str());
  const uint32_t count = value.Replace(search.c_str(), replacement.c_str());
  uint32_t expectedCount = 0;
  const std::u16string expected = ReplacedByModel(text, search, replacement, expectedCount);
  Check(count == expectedCount, "Replace counts every occurrence");
  Check(value.View() == expected, "Replace replaces every occurrence");

  // A string replacing within its own text.
  StringValue self(text.c_str());
  self.Replace(self.Buffer(), replacement.c_str());
}

void CheckUrlEscape(const std::u16string& text) {
  std::u16string expected;
  for (char16_t unit : text) {
    if (IsLetter(unit) || IsDigit(unit)) {
      expected += unit;
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof(escape), "%%%02x", static_cast<unsigned>(unit));
    expected.append(escape, escape + std::string_view(escape).size());
  }
  const StringValue value(text.c_str());
  Check(value.UrlEscape().View() == expected, "every unit but letters and digits is %-escaped");
}

bool IsSmallWord(std::u16string_view lowerCaseWord) {
  for (std::u16string_view small :
       {u"a",  u"an",   u"the", u"and", u"but", u"or",   u"nor", u"at", u"by", u"for", u"from",
        u"in", u"into", u"of",  u"off", u"on",  u"onto", u"out", u"to", u"up", u"with"}) {
    if (small == lowerCaseWord) {
      return true;
    }
  }
  return false;
}

void CheckTitleCase(const std::u16string& text) {
  StringValue value(text.c_str());
  value.MakeTitleCase();
  const std::u16string_view titled = value.View();
  Check(titled.size() == text.size(), "title case keeps the length");
  bool capitaliseNext = true;
  for (size_t index = 0; index < text.size();) {
    if (!IsLetter(text[index])) {
      Check(titled[index] == text[index], "title case leaves other characters alone");
      const char16_t c = text[index++];
      capitaliseNext = capitaliseNext || c == u'.' || c == u'?' || c == u'!';
      continue;
    }
    std::u16string word;
    size_t end = index;
    for (; end < text.size() && IsLetter(text[end]); ++end) {
      word += Lower(text[end]);
    }
    if (capitaliseNext || !IsSmallWord(word)) {
      word[0] = static_cast<char16_t>(word[0] - 0x20);
    }
    Check(titled.substr(index, word.size()) == word, "each word is titled by the rule");
    capitaliseNext = false;
    index = end;
  }
}

void CheckQuoting(const std::u16string& text, char16_t quote) {
  size_t doubleQuotes = 0;
  for (char16_t unit : text) {
    doubleQuotes += unit == u'"' ? 1 : 0;
  }
  const StringValue quoted = StringValue::Quote(text.c_str(), quote);
  Check(quoted.Length() == text.size() + 2 + 2 * doubleQuotes,
        "quoting adds the quotes and turns each double quote into %22");
  Check(quoted.View().front() == quote && quoted.View().back() == quote,
        "the text stands between the quotes");
  if (text.find(u"%22") == std::u16string::npos) {
    const StringValue inDoubleQuotes = StringValue::Quote(text.c_str(), u'"');
    Check(StringValue::Unquote(inDoubleQuotes.Buffer()).View() == text, "unquoting undoes quoting");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pelmorand::fuzz::FuzzInput input(data, size);
  const std::u16string first = input.TakeText();
  const std::u16string second = input.TakeText();
  const std::u16string third = input.TakeText();

  CheckTokenizer(first, second);
  CheckHexDecoding(first);
  CheckReplace(first, second, third);
  CheckUrlEscape(first);
  CheckTitleCase(first);
  CheckQuoting(first, third.empty() ? u'\'' : third[0]);
  return 0;
}
