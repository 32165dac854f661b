// The text format of regedit ("Windows Registry Editor Version 5.00"): keys in square brackets,
// each followed by its values, "name"="text", "name"=dword:0000002a, "name"=hex:01,02 and
// "name"=hex(N):.. for other types; [-KEY] and "name"=- delete.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/pelmorand-reg/key_path.h"
#include "tools/pelmorand-reg/value_data.h"

namespace pelmorand::registry_tool {

inline constexpr std::u16string_view kRegeditHeader = u"Windows Registry Editor Version 5.00";

struct RegeditKey {
  KeyPath key;
  std::vector<Value> values;
};

// The file's bytes as regedit writes them: UTF-16LE with a byte-order mark, CRLF line ends, a
// blank line before each key, hex lists continued over lines. Names and texts escape \, ", and
// line breaks as \n and \r. A string value is written as "text" when it is exactly a text and its
// terminating zero, otherwise as hex(1) so that its bytes come back unchanged. False, with
// `problem` set, for a key name with a line break, which the format cannot carry.
bool WriteRegedit(const std::vector<RegeditKey>& keys, std::string* bytes, std::string* problem);

enum class ImportAction { kCreateKey, kDeleteKey, kSetValue, kDeleteValue };

struct ImportStep {
  ImportAction action = ImportAction::kCreateKey;
  KeyPath key;
  Value value;

  bool operator==(const ImportStep&) const = default;
};

// The steps a file asks for, in file order. The file is UTF-16LE with its byte-order mark, or
// UTF-8 with or without one; lines end with CR LF or LF. False, with `problem` naming the line,
// for a file that is not entirely well-formed; then nothing should be applied.
bool ReadRegedit(std::string_view bytes, std::vector<ImportStep>* steps, std::string* problem);

}  // namespace pelmorand::registry_tool
