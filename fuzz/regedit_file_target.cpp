// ReadRegedit on arbitrary bytes: a file it accepts, written again by WriteRegedit, reads back as
// the same keys and values, and the written file is regedit's UTF-16LE with its byte-order mark.
//
// Input: the file's bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/pelmorand-reg/regedit_format.h"

namespace {

using namespace pelmorand::registry_tool;
using pelmorand::fuzz::Check;

// The keys and values the steps set, each set value as a key of its own line, in step order.
std::vector<RegeditKey> SetValues(const std::vector<ImportStep>& steps) {
  std::vector<RegeditKey> keys;
  for (const ImportStep& step : steps) {
    if (step.action == ImportAction::kSetValue) {
      keys.push_back({step.key, {step.value}});
    }
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ImportStep> steps;
  std::string problem;
  if (!ReadRegedit({reinterpret_cast<const char*>(data), size}, &steps, &problem)) {
    Check(steps.empty(), "a refused file yields no steps");
    Check(problem.starts_with("line ") || problem.starts_with("the file "),
          "a refusal names its line or the whole file");
    return 0;
  }
  const std::vector<RegeditKey> keys = SetValues(steps);
  std::string written;
  if (!WriteRegedit(keys, &written, &problem)) {
    return 0;
  }
  Check(written.starts_with("\xFF\xFE") && written.size() % 2 == 0,
        "the written file is UTF-16LE with its byte-order mark");
  std::vector<ImportStep> read_back;
  Check(ReadRegedit(written, &read_back, &problem), "the written file reads back");
  std::vector<ImportStep> expected;
  for (const RegeditKey& key : keys) {
    expected.push_back({ImportAction::kCreateKey, key.key, {}});
    expected.push_back({ImportAction::kSetValue, key.key, key.values.front()});
  }
  Check(read_back == expected, "every value reads back as it was written");
  return 0;
}
