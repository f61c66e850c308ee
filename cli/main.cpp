// korvex-cli: the engine's answers without a window. Links the engine only,
// so it starts in milliseconds and runs where no display is.

#include "cli/commands.h"
#include "cli/utf8_names.h"
#include "korvex/version.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::string_view overview =
    "usage: korvex-cli COMMAND [OPTIONS] [--json]\n"
    "\n"
    "Korvex's odds, races, simulations and fairness checks from the command line.\n"
    "Every command takes --json for one JSON object instead of words, and --help.\n"
    "Exit status: 0 on success, 2 on bad input (the reason on standard error).\n"
    "\n"
    "commands:\n";

} // namespace

// Runs the subcommand named by the first word and turns its result into the exit status.
int main(int argc, char** argv)
{
    using namespace korvex::cli;
    const std::vector<std::string> arguments = utf8_arguments(argc, argv);
    // The views point into arguments, which must stay unchanged while words is used.
    std::vector<std::string_view> words(arguments.begin(), arguments.end());
    const auto usage = [] {
        std::ostringstream text;
        text << overview;
        // Pads names to ten columns: "simulate" gets two spaces. The subtraction is unsigned, so a
        // name longer than ten would wrap to a huge count.
        for (const TCommand& command : commands())
            text << "  " << command.name << std::string(10 - command.name.size(), ' ')
                 << command.summary << "\n";
        return text.str();
    };
    // The same text as for --help, but as an error: standard error and status 2.
    if (words.empty()) {
        std::cerr << usage();
        return 2;
    }
    if (words.front() == "--help" || words.front() == "help") {
        std::cout << usage();
        return 0;
    }
    if (words.front() == "--version") {
        std::cout << "korvex-cli " KORVEX_VERSION_SHORT "\n";
        return 0;
    }
    for (const TCommand& command : commands()) {
        if (command.name != words.front())
            continue;
        const std::span<const std::string_view> rest(words.data() + 1, words.size() - 1);
        // --help anywhere after the command wins, before any option is parsed.
        for (const std::string_view word : rest)
            if (word == "--help") {
                std::cout << command.help;
                return 0;
            }
        try {
            // The answer is collected first, so a TUsageError thrown midway prints none of what
            // was written to out.
            std::ostringstream out;
            const int status = command.run(rest, out);
            std::cout << out.str() << std::flush;
            // The flush comes first so that a failed write, such as to a full disk, shows in the
            // stream's state and gives 1.
            return std::cout ? status : 1;
        } catch (const TUsageError& error) {
            std::cerr << "korvex-cli " << command.name << ": " << error.what() << "\n";
            return 2;
        }
    }
    std::cerr << "korvex-cli: unknown command \"" << words.front() << "\"\n\n" << usage();
    return 2;
}
