/*
 * Carries out a parsed Command on the registry and turns the outcome into an exit code. RunCommand
 * chooses the function by action; results go to `out`, while failures go through Fail to `errors`.
 * The functions use the key, name and data without checking that they are set, so they rely on
 * ParseCommandLine having filled what the action needs.
 */
#include "tools/pelmorand-reg/commands.h"

#include <fstream>
#include <iterator>
#include <string>

#include "platform/error.h"
#include "tools/pelmorand-reg/hive_access.h"
#include "tools/pelmorand-reg/registry_choice.h"
#include "tools/pelmorand-reg/unicode_text.h"

namespace pelmorand::registry_tool {
namespace {

// The registry calls report their results as int32_t, so the codes are cast once here and compared
// without mixing signs.
constexpr int32_t kSuccess = static_cast<int32_t>(platform::error_code::kSuccess);
constexpr int32_t kFileNotFound = static_cast<int32_t>(platform::error_code::kFileNotFound);

// Giving back the exit code lets a caller report and leave in one return statement.
int Fail(std::ostream& errors, const std::string& message) {
  errors << "pelmorand-reg: " << message << "\n";
  return kExitFailure;
}

std::string KeyText(const KeyPath& key) {
  return Utf8FromUtf16(KeyPathText(key));
}

std::string ValueText(const std::u16string& name) {
  return "\"" + Utf8FromUtf16(name) + "\"";
}

// The platform's own text for the number, without its line end, and the number.
std::string Reason(int32_t result) {
  std::string text = Utf8FromUtf16(platform::SystemErrorText(static_cast<uint32_t>(result)));
  // A text ending in CR LF loses both characters, so the number follows on the same line. With no
  // text at all, code 5 reads "failed (error 5)".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return (text.empty() ? "failed" : text) + " (error " + std::to_string(result) + ")";
}

// Use this only where "not found" can mean the key. Get and Delete test for a missing value first,
// since this would blame the key for it.
int FailOnKey(std::ostream& errors, const KeyPath& key, int32_t result) {
  if (result == kFileNotFound) {
    return Fail(errors, "no key " + KeyText(key));
  }
  return Fail(errors, KeyText(key) + ": " + Reason(result));
}

int Set(const Command& command, std::ostream& errors) {
  OpenedKey key;
  // The key is created when missing, and it stays even if writing the value then fails.
  int32_t result = CreateKey(*command.key, &key);
  if (result != kSuccess) {
    return FailOnKey(errors, *command.key, result);
  }
  result = platform::RegistrySetValue(key.get(), command.name->c_str(), command.type,
                                      reinterpret_cast<const uint8_t*>(command.data.data()),
                                      static_cast<uint32_t>(command.data.size()));
  if (result != kSuccess) {
    return Fail(errors,
                KeyText(*command.key) + " " + ValueText(*command.name) + ": " + Reason(result));
  }
  return kExitSuccess;
}

int Get(const Command& command, std::ostream& out, std::ostream& errors) {
  OpenedKey key;
  int32_t result = OpenKey(*command.key, &key);
  if (result != kSuccess) {
    return FailOnKey(errors, *command.key, result);
  }
  Value value;
  result = ReadValue(key.get(), *command.name, &value);
  // The key is already open, so "not found" can only concern the value.
  if (result == kFileNotFound) {
    return Fail(errors, KeyText(*command.key) + " has no value " + ValueText(*command.name));
  }
  if (result != kSuccess) {
    return FailOnKey(errors, *command.key, result);
  }
  out << (command.raw ? HexText(value.data) : DisplayText(value.type, value.data)) << "\n";
  return kExitSuccess;
}

int List(const Command& command, std::ostream& out, std::ostream& errors) {
  OpenedKey key;
  std::vector<Value> values;
  int32_t result = OpenKey(*command.key, &key);
  if (result == kSuccess) {
    // The values are read in full before the first line is printed, so a failed read leaves `out`
    // empty.
    result = ReadValues(key.get(), &values);
  }
  if (result != kSuccess) {
    return FailOnKey(errors, *command.key, result);
  }
  for (const Value& value : values) {
    out << Utf8FromUtf16(value.name) << "\t" << TypeName(value.type) << "\t"
        << DisplayText(value.type, value.data) << "\n";
  }
  return kExitSuccess;
}

int Delete(const Command& command, std::ostream& errors) {
  const KeyPath& path = *command.key;
  // What decides is whether a name is set, not whether it has text: a set but empty name goes on
  // to delete a value and does not remove the tree.
  if (!command.name) {
    const int32_t result = platform::RegistryDeleteTree(path.root, path.subkey.c_str());
    return result == kSuccess ? kExitSuccess : FailOnKey(errors, path, result);
  }
  OpenedKey key;
  int32_t result = OpenKey(path, &key);
  if (result != kSuccess) {
    return FailOnKey(errors, path, result);
  }
  result = platform::RegistryDeleteValue(key.get(), command.name->c_str());
  if (result == kFileNotFound) {
    return Fail(errors, KeyText(path) + " has no value " + ValueText(*command.name));
  }
  return result == kSuccess ? kExitSuccess : FailOnKey(errors, path, result);
}

// A root appears in the file only when it holds values itself; regedit files name keys below.
int Export(const Command& command, std::ostream& out, std::ostream& errors) {
  std::vector<KeyPath> starts;
  if (command.key) {
    starts.push_back(*command.key);
  } else {
    // The local machine is read first, then the current user. A failure on either ends the export
    // before anything is written.
    starts = {KeyPath{platform::RegistryRoot::kLocalMachine, {}},
              KeyPath{platform::RegistryRoot::kCurrentUser, {}}};
  }
  std::vector<RegeditKey> keys;
  for (const KeyPath& start : starts) {
    const int32_t result = ReadTree(start, &keys);
    if (result != kSuccess) {
      return FailOnKey(errors, start, result);
    }
  }
  // Only roots are dropped here; a key below a root stays even when it has no values.
  std::erase_if(keys,
                [](const RegeditKey& key) { return key.key.subkey.empty() && key.values.empty(); });
  std::string bytes;
  std::string problem;
  // The whole output is built in memory first, so a problem leaves `out` untouched.
  if (!WriteRegedit(keys, &bytes, &problem)) {
    return Fail(errors, problem);
  }
  // These are finished UTF-16 bytes with their own line ends, so `out` must pass them on
  // unchanged; a stream that translates newlines would break them.
  out << bytes;
  return kExitSuccess;
}

int Import(const Command& command, std::ostream& errors) {
  // Binary mode keeps the byte order mark and the CR LF pairs as they are in the file for
  // ReadRegedit.
  std::ifstream file(command.file, std::ios::binary);
  if (!file) {
    return Fail(errors, "cannot open " + command.file);
  }
  // With parentheses in place of the braces, this line could be read as the declaration of a
  // function.
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<ImportStep> steps;
  std::string problem;
  // The whole file is read into steps before the first is applied, so a file that cannot be parsed
  // changes nothing.
  if (!ReadRegedit(bytes, &steps, &problem)) {
    return Fail(errors, command.file + ": " + problem);
  }
  for (const ImportStep& step : steps) {
    const int32_t result = ApplyImportStep(step);
    if (result != kSuccess) {
      // The import stops at the first step that fails. The steps before it stay applied, as
      // nothing is rolled back.
      return FailOnKey(errors, step.key, result);
    }
  }
  return kExitSuccess;
}

}  // namespace

int RunCommand(const Command& command, std::ostream& out, std::ostream& errors) {
  switch (command.action) {
    case Action::kHelp:
      out << kUsageText << kRegistryUsageText;
      return kExitSuccess;
    case Action::kSet:
      return Set(command, errors);
    case Action::kGet:
      return Get(command, out, errors);
    case Action::kList:
      return List(command, out, errors);
    case Action::kDelete:
      return Delete(command, errors);
    case Action::kExport:
      return Export(command, out, errors);
    case Action::kImport:
      return Import(command, errors);
  }
  // Reached only when `action` holds none of the listed values. Without a default case, compilers
  // can warn when a new action is not handled above.
  return kExitUsage;
}

}  // namespace pelmorand::registry_tool
