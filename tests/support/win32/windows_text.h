// Texts as the Windows API takes them, for tests that start programs and read what they print.
#pragma once

#include <string>

namespace pelmorand::test {

std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

// One argument of a command line, quoted so that the C runtime's parser gives it back unchanged.
std::wstring QuotedArgument(const std::wstring& argument);

}  // namespace pelmorand::test
