#pragma once
// Reading a file the user named on the command line, whole: a records file
// or a rulebook. "-" reads standard input where the caller allows it.

#include <string>

namespace korvex::cli {

// The bytes of `path` (UTF-8); TUsageError where it can't be read.
std::string read_input(const std::string& path, bool dash_is_stdin);

} // namespace korvex::cli
