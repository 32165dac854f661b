// The data file: the text of the last exchange that returned some, for the main application.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/files.h"
#include "text/string_value.h"

namespace pelmorand {

// A new data file, written as its text arrives, so that an answer of any size never has to be
// held whole: UTF-16LE, no byte-order mark, no terminator, the text up to its first zero
// character. Nothing is written before the first character; the data file itself changes only in
// Commit(), and a reader sees the old file or the new one, never a part. The new file is this
// writer's own until then, so that runs that overlap each leave the old file or one whole text.
// A data file the user may not write (read-only) counts as one that cannot be created: it is
// left alone, and nothing is written.
class DataFileWriter {
 public:
  // The data file in `folder`, the program's folder when none is given. What earlier runs that
  // were killed left of their new files goes now, whatever this run brings.
  DataFileWriter();
  explicit DataFileWriter(const StringValue& folder);
  // A new file that was never committed goes.
  ~DataFileWriter();
  DataFileWriter(const DataFileWriter&) = delete;
  DataFileWriter& operator=(const DataFileWriter&) = delete;

  // Adds the next piece of the text; from its first zero character on, nothing more is kept.
  void Append(std::u16string_view text);
  // The characters of the text so far, up to its first zero, whether or not they could be
  // written.
  uint64_t Length() const { return length_; }

  // Puts the text in the data file's place, on disk. False, with the old file left as it was,
  // when any part of the new one could not be written.
  bool Commit();

 private:
  bool Open();
  void Abandon();

  StringValue path_;
  platform::FileHandle file_ = platform::kInvalidFileHandle;
  uint64_t length_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace pelmorand
