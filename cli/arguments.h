#pragma once
// A subcommand's command line: options as "--name value" or "--name=value",
// flags as "--name", everything else in order as operands. Anything the
// subcommand doesn't know, or a value that doesn't read, is bad input:
// TUsageError, whose text goes to stderr with exit status 2.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::cli {

class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TArguments {
public:
    // "--json" and "--help" are flags of every subcommand.
    TArguments(std::span<const std::string_view> words,
               std::initializer_list<std::string_view> options,
               std::initializer_list<std::string_view> flags = {});

    bool flag(std::string_view name) const { return flags_.contains(std::string(name)); }
    bool has(std::string_view name) const { return values_.contains(std::string(name)); }
    std::optional<std::string> text(std::string_view name) const;
    const std::vector<std::string>& operands() const { return operands_; }

    // A whole number from `low` to `high`, or `fallback` where not given.
    std::uint64_t whole(std::string_view name, std::uint64_t low, std::uint64_t high,
                        std::uint64_t fallback) const;
    std::optional<std::uint64_t> whole(std::string_view name, std::uint64_t low,
                                       std::uint64_t high) const;
    // A finite number at least `low`.
    std::optional<double> real(std::string_view name, double low) const;

private:
    std::map<std::string, std::string, std::less<>> values_;
    std::set<std::string, std::less<>> flags_;
    std::vector<std::string> operands_;
};

} // namespace korvex::cli
