#pragma once
// The subcommands: each reads its arguments, asks the engine and prints the
// answer to `out` (JSON with --json, plain words otherwise). Bad input
// throws TUsageError.

#include "cli/arguments.h"

#include <ostream>
#include <string_view>

namespace korvex::cli {

struct TCommand {
    std::string_view name;
    std::string_view summary; // one line for the overall help
    std::string_view help;    // the subcommand's --help
    int (*run)(std::span<const std::string_view> words, std::ostream& out);
};

int run_odds(std::span<const std::string_view> words, std::ostream& out);
int run_race(std::span<const std::string_view> words, std::ostream& out);
int run_simulate(std::span<const std::string_view> words, std::ostream& out);
int run_check(std::span<const std::string_view> words, std::ostream& out);

std::span<const TCommand> commands();

} // namespace korvex::cli
