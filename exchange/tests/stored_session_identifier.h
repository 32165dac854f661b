// A registry hive of its own for one test, in a fresh temporary folder, with helpers that read
// and write the session identifier's value byte for byte.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pelmorand::test {

class TemporaryHive {
 public:
  TemporaryHive();
  ~TemporaryHive();
  TemporaryHive(const TemporaryHive&) = delete;
  TemporaryHive& operator=(const TemporaryHive&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

  // "TOKV" as stored: its UTF-16 units, a terminator included when the writer stored one;
  // nothing when the value is absent.
  static std::optional<std::u16string> StoredSessionIdentifier();
  static void SetStoredSessionIdentifier(const std::u16string& units);

 private:
  std::filesystem::path folder_;
};

}  // namespace pelmorand::test
