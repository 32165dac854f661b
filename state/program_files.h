// Where the program's files lie: beside the running executable. File names are written as the
// program has always named them, with a leading "\", and turned into the platform's form here.
#pragma once

#include "platform/files.h"
#include "text/string_value.h"

namespace pelmorand {

// Server host and path, each followed by "*" (single-byte text, read only).
inline constexpr char16_t kServerAddressFile[] = u"\\adrs.cfg";
// City names, each followed by "#" (single-byte text, read only).
inline constexpr char16_t kCityListFile[] = u"\\updc.lst";
// The data of the last exchange that returned some (UTF-16LE, no byte-order mark).
inline constexpr char16_t kDataFile[] = u"\\updc.dat";

// Room for a full path, the terminating zero included.
inline constexpr uint32_t kPathRoom = 1024;

// The folder of `modulePath`: the path cut at its last separator, which is removed. A string
// without a buffer when the path holds no separator.
StringValue FolderOfPath(const StringValue& modulePath);

// The folder of the running executable; a string without a buffer when its path cannot be had
// whole. An executable in the root folder has the empty text as its folder.
StringValue ProgramFolder();

// `folder` followed by `fileName`, whose leading "\" becomes the platform's separator. A string
// without a buffer when the folder is unknown or the path does not fit kPathRoom.
StringValue ProgramFilePathIn(const StringValue& folder, const char16_t* fileName);
StringValue ProgramFilePath(const char16_t* fileName);

// Opens the file for reading (others may read it meanwhile, not write it); the invalid handle
// when it cannot be opened. The caller closes it.
platform::FileHandle OpenProgramFileIn(const StringValue& folder, const char16_t* fileName);
platform::FileHandle OpenProgramFile(const char16_t* fileName);

}  // namespace pelmorand
