/*
 * Takes apart the body of a posted form and the quoted city list, both by cutting at a separator
 * without any unescaping.
 */
#include "tools/reference-server/form_body.h"

namespace pelmorand::reference_server {
namespace {

// Splits at every `separator`; an empty text gives no piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  if (text.empty()) {
    return pieces;
  }
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    // Adjacent or closing separators give empty pieces: "a,,b" makes three.
    pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) {
      return pieces;
    }
    start = end + 1;
  }
}

}  // namespace

FormFields ParseFormBody(std::string_view body) {
  FormFields fields;
  for (std::string_view field : Split(body, '&')) {
    const size_t equals = field.find('=');
    // Without "=" the position is npos, and substr then takes the whole field as the name.
    const std::string_view name = field.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
    // emplace leaves an existing entry alone, so the first of two fields with the same name wins.
    fields.emplace(std::string(name), std::string(value));
  }
  return fields;
}

std::vector<std::string> ParseCityList(std::string_view list) {
  std::vector<std::string> names;
  for (std::string_view entry : Split(list, ',')) {
    // The length check keeps a single apostrophe from counting as both ends.
    if (entry.size() >= 2 && entry.front() == '\'' && entry.back() == '\'') {
      entry = entry.substr(1, entry.size() - 2);
    }
    if (!entry.empty()) {
      names.emplace_back(entry);
    }
  }
  return names;
}

}  // namespace pelmorand::reference_server
