/*
 * Reads a file or standard input whole into one string.
 */
#include "cli/input_file.h"

#include "cli/arguments.h"
#include "cli/utf8_names.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace korvex::cli {

std::string read_input(const std::string& path, bool dash_is_stdin)
{
    if (dash_is_stdin && path == "-")
        return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    // Binary mode keeps Windows from changing line ends.
    std::ifstream file(path_from_utf8(path), std::ios::binary);
    if (!file)
        throw TUsageError("cannot read " + path);
    std::ostringstream text;
    // An empty file sets failbit on text, and the result is simply an empty string.
    text << file.rdbuf();
    return text.str();
}

} // namespace korvex::cli
