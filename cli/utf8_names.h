#pragma once
// File names as UTF-8 throughout: the words of the command line arrive as
// UTF-8 and files open by a path built from UTF-8. On Windows the narrow
// command line and narrow paths go through the console's code page, where a
// name outside it ("записи.csv" under code page 1252) arrives as question
// marks; so there the words come from the wide command line instead, and
// paths are made from UTF-8 rather than from the code page.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::cli {

// The words after the program's name, in UTF-8.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// The file `name` names, `name` being UTF-8.
std::filesystem::path path_from_utf8(std::string_view name);

} // namespace korvex::cli
