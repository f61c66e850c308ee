/*
 * Supplies the command-line words and file paths as UTF-8, using the Windows wide-character calls
 * where that platform needs them.
 */
#include "cli/utf8_names.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX // MinGW's C++ headers define it already
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#endif

namespace korvex::cli {

#ifdef _WIN32
namespace {

std::string utf8(const wchar_t* wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminating zero, so 1 means an empty string and 0 a failed conversion.
    // For "é" it is 3, and dropping the zero leaves 2 bytes.
    if (size <= 1)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back(); // the terminating zero
    return bytes;
}

} // namespace
#endif

std::vector<std::string> utf8_arguments(int argc, char** argv)
{
#ifdef _WIN32
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> words;
        for (int i = 1; i < count; ++i)
            words.push_back(utf8(wide[i]));
        LocalFree(wide);
        return words;
    }
#endif
    // Reached on Windows only if the wide command line could not be split. The check on argc keeps
    // the range valid when there is not even a program name.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::filesystem::path path_from_utf8(std::string_view name)
{
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

} // namespace korvex::cli
