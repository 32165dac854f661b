// What the tests of the program's state, requests and messages share: a fresh folder for one
// test, removed with everything in it when the test ends, a registry hive of the test's own,
// message boxes recorded instead of shown, a window to own them, and a string's text in a form
// the assertions print.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "platform/posix/message_box_presenter.h"
#include "platform/posix/registry_hive.h"
#include "platform/windows.h"
#include "text/string_value.h"

namespace pelmorand::test_support {

inline std::u16string Text(const StringValue& value) {
  return std::u16string(value.View());
}

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("pelmorand-test-" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

  // The folder as the program names it. Temporary paths are plain ASCII.
  StringValue Folder() const { return Widen(path_.string()); }

  std::filesystem::path File(const std::string& name) const { return path_ / name; }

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
  std::filesystem::path path_;
};

// Points the registry at an empty hive of this test's own for as long as it lives.
class TemporaryHive {
 public:
  TemporaryHive() { platform::UseRegistryHive(folder_.File("registry.db").string()); }
  TemporaryHive(const TemporaryHive&) = delete;
  TemporaryHive& operator=(const TemporaryHive&) = delete;
  ~TemporaryHive() { platform::UseRegistryHive(""); }

 private:
  TemporaryFolder folder_;
};

struct ShownMessageBox {
  platform::WindowHandle owner = nullptr;
  std::u16string text;
  std::u16string caption;
  uint32_t flags = 0;
};

// Records every message box shown while it lives, answering OK at once.
class RecordedMessageBoxes {
 public:
  RecordedMessageBoxes() {
    previous_ = platform::posix::ReplaceMessageBoxPresenter(
        [this](const platform::posix::MessageBoxRequest& request) {
          shown_.push_back({request.owner, std::u16string(request.text),
                            std::u16string(request.caption), request.flags});
          return platform::message_box::kIdOk;
        });
  }
  RecordedMessageBoxes(const RecordedMessageBoxes&) = delete;
  RecordedMessageBoxes& operator=(const RecordedMessageBoxes&) = delete;
  ~RecordedMessageBoxes() { platform::posix::ReplaceMessageBoxPresenter(std::move(previous_)); }

  const std::vector<ShownMessageBox>& shown() const { return shown_; }

 private:
  platform::posix::MessageBoxPresenter previous_;
  std::vector<ShownMessageBox> shown_;
};

// A plain window of the platform's window manager, to own message boxes.
class OwnerWindow {
 public:
  OwnerWindow() {
    static const bool registered = [] {
      platform::WindowClass windowClass;
      windowClass.handler = [](platform::WindowHandle, platform::MessageId, platform::WParam,
                               platform::LParam) { return platform::MessageResult{}; };
      windowClass.className = kClassName;
      return platform::RegisterWindowClass(windowClass);
    }();
    if (registered) {
      handle_ = platform::CreateWindowOfClass(kClassName, u"owner", 0, 0, platform::Rect{}, nullptr,
                                              nullptr, nullptr);
    }
  }
  OwnerWindow(const OwnerWindow&) = delete;
  OwnerWindow& operator=(const OwnerWindow&) = delete;
  ~OwnerWindow() {
    if (handle_ != nullptr) {
      platform::DestroyWindowHandle(handle_);
    }
  }

  platform::WindowHandle handle() const { return handle_; }

 private:
  static constexpr char16_t kClassName[] = u"PelmorandTestOwner";
  platform::WindowHandle handle_ = nullptr;
};

}  // namespace pelmorand::test_support
