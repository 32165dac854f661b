/*
 * Turns the arguments into a Command or a one-line usage error. ParseCommandLine takes the options
 * before the command word, finds the word in kRules and passes the remaining arguments to
 * ReadCommand, which checks their number before it converts key, name and data. The Command is
 * handed on by value, so a --hive path read at the start travels with it. The first problem ends
 * the parse.
 */
#include "tools/pelmorand-reg/command_line.h"

#include "platform/registry.h"
#include "tools/pelmorand-reg/unicode_text.h"
#include "tools/pelmorand-reg/value_data.h"

namespace pelmorand::registry_tool {

const char kUsageText[] =
    "usage: pelmorand-reg [--hive PATH] COMMAND\n"
    "  set KEY NAME sz TEXT        store a string (UTF-16LE with a terminating zero)\n"
    "  set KEY NAME dword N        store a 32-bit number (decimal or 0x-hex)\n"
    "  set KEY NAME binary HEX     store bytes given as hex digits\n"
    "  get [--raw] KEY NAME        print a value (--raw: its bytes in hex)\n"
    "  list KEY                    print NAME<TAB>TYPE<TAB>DATA for each value\n"
    "  delete KEY [NAME]           delete a value, or the key with all below it\n"
    "  export [KEY]                write keys as regedit does, UTF-16LE with BOM and CR LF\n"
    "                              (default: the whole hive)\n"
    "  import FILE                 apply a regedit file (UTF-16LE with BOM, or UTF-8)\n"
    "KEY is HKLM\\path or HKCU\\path (or HKEY_LOCAL_MACHINE\\..., HKEY_CURRENT_USER\\...).\n";

namespace {

// `least` and `most` bound the arguments after the command word, with --raw already taken out.
// `shape` is what the user is shown when the number is wrong.
struct Rule {
  std::string_view name;
  Action action;
  size_t least;
  size_t most;
  std::string_view shape;
};

// ReadCommand indexes its arguments and reads the key of `delete` on the strength of these counts,
// so lowering a `least` here needs a matching check there.
constexpr Rule kRules[] = {
    {"set", Action::kSet, 4, 4, "set KEY NAME sz|dword|binary VALUE"},
    {"get", Action::kGet, 2, 2, "get [--raw] KEY NAME"},
    {"list", Action::kList, 1, 1, "list KEY"},
    {"delete", Action::kDelete, 1, 2, "delete KEY [NAME]"},
    {"export", Action::kExport, 0, 1, "export [KEY]"},
    {"import", Action::kImport, 1, 1, "import FILE"},
};

CommandLine UsageError(std::string message) {
  return {std::nullopt, std::move(message)};
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The typed value of `set`; an empty text names the problem.
std::string ReadSetData(std::string_view type, std::string_view value, Command* command) {
  std::optional<std::string> data;
  if (type == "sz") {
    command->type = platform::registry_type::kString;
    data = StringData(value);
    if (!data) {
      return "the text is not UTF-8";
    }
  } else if (type == "dword") {
    command->type = platform::registry_type::kDword;
    data = DwordData(value);
    if (!data) {
      return Quoted(value) + " is not a number from 0 to 4294967295 (decimal or 0x-hex)";
    }
  } else if (type == "binary") {
    command->type = platform::registry_type::kBinary;
    data = BinaryData(value);
    if (!data) {
      return Quoted(value) + " is not pairs of hex digits";
    }
  } else {
    return "unknown type " + Quoted(type) + " (use sz, dword or binary)";
  }
  // The branches that failed to convert have returned by now, so `data` holds a value.
  command->data = std::move(*data);
  // ReadCommand takes an empty text as success and reports any other as a usage error.
  return {};
}

CommandLine ReadCommand(const Rule& rule, std::vector<std::string_view> rest, Command command) {
  command.action = rule.action;
  // --raw is recognised only directly after `get`, and it goes before the count so that `get --raw
  // KEY NAME` still has two arguments. In `get KEY --raw` it is read as the value's name.
  if (rule.action == Action::kGet && !rest.empty() && rest.front() == "--raw") {
    command.raw = true;
    rest.erase(rest.begin());
  }
  if (rest.size() < rule.least || rest.size() > rule.most) {
    return UsageError("wrong number of arguments; expected: " + std::string(rule.shape));
  }
  // The argument is a file path, so this has to return before the first argument is read as a key.
  if (rule.action == Action::kImport) {
    command.file = rest[0];
    return {std::move(command), {}};
  }
  // Only `export` may come here without arguments. Its key then stays unset, which Export takes as
  // both roots.
  if (!rest.empty()) {
    const std::optional<std::u16string> key_text = Utf16FromUtf8(rest[0]);
    // Text that is not UTF-8 and text that is not a key path both end as an unset key and share
    // one message.
    command.key = key_text ? ParseKeyPath(*key_text) : std::nullopt;
    if (!command.key) {
      return UsageError(Quoted(rest[0]) + " is not a key (use HKLM\\path or HKCU\\path)");
    }
  }
  if (rest.size() > 1) {
    command.name = Utf16FromUtf8(rest[1]);
    if (!command.name) {
      return UsageError("the value name is not UTF-8");
    }
  }
  if (rule.action == Action::kSet) {
    std::string problem = ReadSetData(rest[2], rest[3], &command);
    if (!problem.empty()) {
      return UsageError(std::move(problem));
    }
  }
  // Without a name, `delete` removes a whole tree, so a bare root is refused. With a name it
  // removes one value, and a root is accepted.
  if (rule.action == Action::kDelete && !command.name && command.key->subkey.empty()) {
    return UsageError("a root key cannot be deleted");
  }
  return {std::move(command), {}};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
  Command command;
  size_t next = 0;
  // Options end at the first argument without a dash; what follows the command word goes to
  // ReadCommand. A repeated --hive overrides the earlier one.
  while (next < arguments.size() && arguments[next].starts_with("-")) {
    const std::string_view option = arguments[next];
    if (option == "--help" || option == "-h") {
      // The action is still kHelp from its default, and the arguments after --help are not looked
      // at.
      return {command, {}};
    }
    if (option != "--hive") {
      return UsageError("unknown option " + Quoted(option) + " (try --help)");
    }
    // An empty path is refused because an empty `hive` means that none was given.
    if (next + 1 >= arguments.size() || arguments[next + 1].empty()) {
      return UsageError("--hive needs a file path");
    }
    command.hive = arguments[next + 1];
    next += 2;
  }
  if (next == arguments.size()) {
    return UsageError("missing command (try --help)");
  }
  const std::string_view name = arguments[next];
  if (name == "help") {
    return {command, {}};
  }
  for (const Rule& rule : kRules) {
    if (rule.name == name) {
      return ReadCommand(rule, {arguments.begin() + next + 1, arguments.end()}, std::move(command));
    }
  }
  return UsageError("unknown command " + Quoted(name) + " (try --help)");
}

}  // namespace pelmorand::registry_tool
