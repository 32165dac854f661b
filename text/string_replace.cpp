#include <string_view>

#include "text/character_rules.h"
#include "text/string_value.h"
#include "text/text_length.h"

namespace pelmorand {

uint32_t StringValue::Replace(const char16_t* search, const char16_t* replacement) {
  if (search == nullptr || buffer == nullptr) {
    return 0;
  }
  // Held apart from this string, which they may point into.
  const StringValue searchText(search);
  const StringValue replacementText(replacement == nullptr ? u"" : replacement);
  // A replacement holding the search text could be searched again; the empty search text is
  // held by every replacement.
  if (replacementText.Find(searchText.Buffer(), 0) >= 0) {
    return 0;
  }
  // Each search goes on right after the inserted text, so every occurrence lies in the part not
  // yet searched, and the pieces between them can be joined in one pass.
  std::u16string_view source = View();
  const std::u16string_view wanted = searchText.View();
  StringValue result(u"");
  uint32_t count = 0;
  size_t from = 0;
  for (size_t found = source.find(wanted); found != std::u16string_view::npos;
       found = source.find(wanted, from)) {
    result.AppendPiece(source.data() + from, static_cast<uint32_t>(found - from));
    result.Append(replacementText.Buffer());
    from = found + wanted.size();
    ++count;
    // The rest after an occurrence is kept as a text, so a zero in it ends the string there.
    source =
        source.substr(0, from + text::LengthWithin(source.data() + from,
                                                   static_cast<uint32_t>(source.size() - from)));
  }
  if (count > 0) {
    result.AppendPiece(source.data() + from, static_cast<uint32_t>(source.size() - from));
    Assign(result);
  }
  return count;
}

StringValue StringValue::Quote(const char16_t* text, char16_t quote) {
  StringValue body(text);
  body.Replace(u"\"", u"%22");
  StringValue result;
  result.AppendChar(quote);
  result.Append(body.Buffer());
  result.AppendChar(quote);
  return result;
}

StringValue StringValue::Unquote(const char16_t* text) {
  StringValue result(text);
  if (result.length >= 2) {
    if (result.buffer[0] == text::kDoubleQuote &&
        result.buffer[result.length - 1] == text::kDoubleQuote) {
      result.Assign(result.Mid(1, result.length - 2));
    }
    result.Replace(u"%22", u"\"");
  }
  return result;
}

int32_t StringValue::DecodeHtml(StringValue source) {
  source.Replace(u"&quot;", u"\"");
  source.Replace(u"&gt;", u">");
  source.Replace(u"&lt;", u"<");
  Assign(source);
  return 1;
}

}  // namespace pelmorand
