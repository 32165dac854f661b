/*
 * Turns the bytes of a regedit file into import steps without touching the registry. The bytes are
 * decoded to UTF-16 and cut into logical lines, and each key or value line becomes one step. A key
 * line sets the section that the value lines after it belong to. The helpers report trouble as an
 * empty optional or a non-empty error text; ReadRegedit adds the line number and drops the steps
 * gathered so far, so a caller gets the whole list or none of it.
 */
#include <charconv>
#include <optional>

#include "platform/registry.h"
#include "tools/pelmorand-reg/regedit_format.h"
#include "tools/pelmorand-reg/unicode_text.h"

namespace pelmorand::registry_tool {
namespace {

// `number` is the first physical line of a joined line, counted from 1, so an error points at
// where the value begins.
struct Line {
  size_t number;
  std::u16string text;
};

// UTF-16 is taken only with its byte-order mark; anything else has to decode as UTF-8. The mark is
// removed, or it would stand before the header and spoil the comparison.
std::optional<std::u16string> DecodeFile(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) {
    bytes.remove_prefix(2);
    // A UTF-16 unit takes two bytes, so an odd count means a cut-off file.
    if (bytes.size() % 2 != 0) {
      return std::nullopt;
    }
    return FromLittleEndianBytes(bytes);
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  return Utf16FromUtf8(bytes);
}

std::u16string_view Trimmed(std::u16string_view text) {
  const size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

// Lines without their line ends and surrounding blanks; a line that ends with "\" goes on in
// the next one, as regedit continues long hex lists.
std::vector<Line> LogicalLines(std::u16string_view text) {
  std::vector<Line> lines;
  bool continues = false;
  for (size_t number = 1; !text.empty() || continues; ++number) {
    const size_t end = text.find(u'\n');
    std::u16string_view raw = text.substr(0, end);
    text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
    if (raw.ends_with(u'\r')) {
      raw.remove_suffix(1);
    }
    std::u16string_view line = Trimmed(raw);
    const bool joined = continues;
    continues =
        line.ends_with(u'\\') && (line.starts_with(u'"') || line.starts_with(u'@') || joined);
    if (continues) {
      line.remove_suffix(1);
    }
    if (joined) {
      lines.back().text += line;
    } else {
      lines.push_back({number, std::u16string(line)});
    }
    // Nothing follows a last line without a line feed, so the loop ends even if that line asked to
    // go on.
    if (end == std::u16string_view::npos) {
      break;
    }
  }
  return lines;
}

// The character an escape stands for: regedit writes \\, \" and line breaks as \n and \r.
std::optional<char16_t> Escaped(char16_t letter) {
  switch (letter) {
    case u'\\':
    case u'"':
      return letter;
    case u'n':
      return u'\n';
    case u'r':
      return u'\r';
    default:
      return std::nullopt;
  }
}

// A quoted text with its escapes, from the opening quote at `*at`; `*at` ends after the closing
// quote.
std::optional<std::u16string> QuotedText(std::u16string_view line, size_t* at) {
  std::u16string text;
  for (size_t i = *at + 1; i < line.size(); ++i) {
    if (line[i] == u'"') {
      *at = i + 1;
      return text;
    }
    if (line[i] != u'\\') {
      text.push_back(line[i]);
      continue;
    }
    // A backslash at the very end has no letter to go with it and fails like an unknown escape.
    const std::optional<char16_t> escaped =
        i + 1 < line.size() ? Escaped(line[i + 1]) : std::nullopt;
    if (!escaped) {
      return std::nullopt;
    }
    text.push_back(*escaped);
    // The letter after the backslash is used up too, so an escaped quote does not end the text.
    ++i;
  }
  return std::nullopt;
}

// Takes bare hex digits, without sign or 0x. The callers allow 2 digits for a byte and 8 for a
// 32-bit number, so the result cannot overflow.
std::optional<uint32_t> HexNumber(std::u16string_view digits, size_t most_digits) {
  if (digits.empty() || digits.size() > most_digits) {
    return std::nullopt;
  }
  std::string narrow;
  for (char16_t unit : digits) {
    // Checked before narrowing, since the cast would turn a unit such as U+0130 into the digit 0.
    if (unit > 0x7F) {
      return std::nullopt;
    }
    narrow.push_back(static_cast<char>(unit));
  }
  uint32_t number = 0;
  const char* end = narrow.data() + narrow.size();
  const auto [stop, error] = std::from_chars(narrow.data(), end, number, 16);
  // Stopping early means a character that is no hex digit, as in "2g".
  if (error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return number;
}

std::optional<std::string> HexList(std::u16string_view list) {
  std::string bytes;
  // An empty list is a value with no bytes, whereas a gap or a trailing comma fails below, because
  // HexNumber refuses empty digits.
  if (Trimmed(list).empty()) {
    return bytes;
  }
  while (true) {
    const size_t comma = list.find(u',');
    const std::optional<uint32_t> byte = HexNumber(Trimmed(list.substr(0, comma)), 2);
    if (!byte) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(*byte));
    if (comma == std::u16string_view::npos) {
      return bytes;
    }
    list.remove_prefix(comma + 1);
  }
}

// The stored form includes the terminating zero, two bytes in UTF-16: "a" becomes 61 00 00 00.
std::string StringBytes(std::u16string_view text) {
  return LittleEndianBytes(text) + std::string(2, '\0');
}

// The data after "=": a quoted text, dword:, hex: or hex(N):; "-" deletes the value.
std::string ReadData(std::u16string_view data, ImportStep* step) {
  namespace registry_type = platform::registry_type;
  step->action = ImportAction::kSetValue;
  if (data == u"-") {
    step->action = ImportAction::kDeleteValue;
    return {};
  }
  if (data.starts_with(u'"')) {
    size_t at = 0;
    const std::optional<std::u16string> text = QuotedText(data, &at);
    // Only blanks may follow the closing quote, where QuotedText left `at`.
    if (!text || !Trimmed(data.substr(at)).empty()) {
      return "a string must be one quoted text, with \\\\, \\\", \\n and \\r as its only escapes";
    }
    step->value.type = registry_type::kString;
    step->value.data = StringBytes(*text);
    return {};
  }
  if (data.starts_with(u"dword:")) {
    const std::optional<uint32_t> number = HexNumber(data.substr(6), 8);
    if (!number) {
      return "dword: needs one to eight hex digits";
    }
    step->value.type = registry_type::kDword;
    // Lowest byte first: dword:0000002a is stored as 2A 00 00 00.
    step->value.data = {static_cast<char>(*number & 0xFF), static_cast<char>(*number >> 8 & 0xFF),
                        static_cast<char>(*number >> 16 & 0xFF),
                        static_cast<char>(*number >> 24 & 0xFF)};
    return {};
  }
  std::u16string_view list;
  if (data.starts_with(u"hex:")) {
    step->value.type = registry_type::kBinary;
    list = data.substr(4);
  } else if (data.starts_with(u"hex(")) {
    // In hex(7):01,00 `close` is 5, so the type is the one digit at position 4 and the list starts
    // at position 7.
    const size_t close = data.find(u"):");
    const std::optional<uint32_t> type =
        close == std::u16string_view::npos ? std::nullopt : HexNumber(data.substr(4, close - 4), 8);
    if (!type) {
      return "hex(N): needs the type as a hex number";
    }
    step->value.type = *type;
    list = data.substr(close + 2);
  } else {
    return "the data must be \"text\", dword:, hex:, hex(N): or -";
  }
  std::optional<std::string> bytes = HexList(list);
  if (!bytes) {
    return "a hex list must be bytes in hex separated by commas";
  }
  step->value.data = std::move(*bytes);
  return {};
}

// Answers an error text, empty on success. A line with @ sets the key's default value, kept as an
// empty name; in both forms `at` ends just past the name.
std::string ReadValueLine(std::u16string_view line, ImportStep* step) {
  size_t at = 1;
  if (line.starts_with(u'@')) {
    step->value.name.clear();
  } else {
    at = 0;
    std::optional<std::u16string> name = QuotedText(line, &at);
    if (!name) {
      return "the value name must be a quoted text, with \\\\, \\\", \\n and \\r as its only "
             "escapes";
    }
    step->value.name = std::move(*name);
  }
  const std::u16string_view rest = Trimmed(line.substr(at));
  if (!rest.starts_with(u'=')) {
    return "expected = after the value name";
  }
  return ReadData(Trimmed(rest.substr(1)), step);
}

std::string ReadKeyLine(std::u16string_view line, ImportStep* step) {
  if (!line.ends_with(u']')) {
    return "a key line must end with ]";
  }
  // The caller saw the [ and the check above the ], so there are at least two characters and the
  // length cannot wrap below zero.
  std::u16string_view path = line.substr(1, line.size() - 2);
  step->action = ImportAction::kCreateKey;
  if (path.starts_with(u'-')) {
    step->action = ImportAction::kDeleteKey;
    path.remove_prefix(1);
  }
  const std::optional<KeyPath> key = ParseKeyPath(path);
  if (!key) {
    return "the key must be under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER";
  }
  if (step->action == ImportAction::kDeleteKey && key->subkey.empty()) {
    return "a root key cannot be deleted";
  }
  step->key = *key;
  return {};
}

}  // namespace

bool ReadRegedit(std::string_view bytes, std::vector<ImportStep>* steps, std::string* problem) {
  steps->clear();
  const std::optional<std::u16string> text = DecodeFile(bytes);
  if (!text) {
    *problem = "the file is neither UTF-8 nor UTF-16LE with a byte-order mark";
    return false;
  }
  bool header_seen = false;
  std::optional<KeyPath> section;
  for (const Line& line : LogicalLines(*text)) {
    std::string error;
    if (line.text.empty() || line.text.starts_with(u';')) {
      continue;
    }
    if (!header_seen) {
      // The header has to match letter for letter, though blank lines and comments may come before
      // it.
      header_seen = line.text == kRegeditHeader;
      error =
          header_seen ? "" : "the file must begin with \"Windows Registry Editor Version 5.00\"";
    } else if (line.text.starts_with(u'[')) {
      ImportStep step;
      error = ReadKeyLine(line.text, &step);
      // A deleted key opens no section, so a value line right after [-KEY] is an error.
      section = step.action == ImportAction::kCreateKey ? std::optional(step.key) : std::nullopt;
      steps->push_back(std::move(step));
    } else if (line.text.starts_with(u'"') || line.text.starts_with(u'@')) {
      ImportStep step;
      error = section ? ReadValueLine(line.text, &step) : "a value must follow a [KEY] line";
      step.key = section.value_or(KeyPath{});
      // A step that failed to parse is added too, but the error check below then clears the list.
      steps->push_back(std::move(step));
    } else {
      error = "expected a [KEY] line or a value";
    }
    if (!error.empty()) {
      *problem = "line " + std::to_string(line.number) + ": " + error;
      steps->clear();
      return false;
    }
  }
  // Reached by an empty file, or one that holds nothing but blank lines and comments.
  if (!header_seen) {
    *problem = "the file must begin with \"Windows Registry Editor Version 5.00\"";
    return false;
  }
  return true;
}

}  // namespace pelmorand::registry_tool
