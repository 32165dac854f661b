// What the tests of the program's state, requests and messages share: a fresh folder for one
// test, removed with everything in it when the test ends, the program's registry keys empty for
// the test, message boxes recorded and answered, a window to own them, and a string's text in a
// form the assertions print.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/message_box_recorder.h"
#include "tests/support/owner_window.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_registry.h"
#include "text/string_value.h"

namespace pelmorand::test_support {

inline std::u16string Text(const StringValue& value) {
  return std::u16string(value.View());
}

// The shared scratch folder, with what these suites read and write in it.
class TemporaryFolder {
 public:
  const std::filesystem::path& path() const { return scratch_.path(); }

  // The folder as the program names it, with the platform's separator. Temporary paths are plain
  // ASCII.
  StringValue Folder() const {
    return Widen(std::filesystem::path(path()).make_preferred().string());
  }

  std::filesystem::path File(const std::string& name) const { return path() / name; }

  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary | std::ios::trunc) << bytes;
  }

  std::vector<uint8_t> ReadBytes(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static StringValue Widen(const std::string& ascii) {
    const std::u16string wide(ascii.begin(), ascii.end());
    return StringValue(wide.c_str());
  }

 private:
  test::ScratchFolder scratch_;
};

// The shared seams under the names the suites of the state, request and exchange use.
using TemporaryHive = test::TestRegistry;
using RecordedMessageBoxes = test::MessageBoxRecorder;
using ShownMessageBox = test::ShownMessageBox;
using OwnerWindow = test::OwnerWindow;

}  // namespace pelmorand::test_support
