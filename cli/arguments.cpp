/*
 * Sorts a command's words once, in the constructor, into operands, flags and option values,
 * throwing TUsageError for a word that breaks the rules. Values stay as text until a typed reader
 * asks for them: whole() and real() both fetch through text(), so an option that wasn't given
 * comes back empty, while a malformed one throws only when it is read.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace korvex::cli {

TArguments::TArguments(std::span<const std::string_view> words,
                       std::initializer_list<std::string_view> options,
                       std::initializer_list<std::string_view> flags)
{
    const auto among = [](std::initializer_list<std::string_view> names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // A bare "--" is kept as an operand and doesn't end the options; a word with one dash,
        // such as "-5", is an operand too.
        if (!word.starts_with("--") || word == "--") {
            operands_.emplace_back(word);
            continue;
        }
        const auto equals = word.find('=');
        // For "--rate=40" the sign is at 6, so 4 characters from position 2 give "rate".
        const std::string_view name =
            word.substr(2, equals == std::string_view::npos ? word.npos : equals - 2);
        if (name == "json" || name == "help" || among(flags, name)) {
            if (equals != std::string_view::npos)
                throw TUsageError(std::string("--") + std::string(name) + " takes no value");
            flags_.emplace(name);
        } else if (among(options, name)) {
            // The next word is taken as the value even if it starts with "--", and ++i keeps it
            // from being sorted again. A repeated option keeps its last value.
            if (equals != std::string_view::npos)
                values_[std::string(name)] = std::string(word.substr(equals + 1));
            else if (i + 1 < words.size())
                values_[std::string(name)] = std::string(words[++i]);
            else
                throw TUsageError(std::string("--") + std::string(name) + " needs a value");
        } else {
            throw TUsageError(std::string("unknown option --") + std::string(name));
        }
    }
}

std::optional<std::string> TArguments::text(std::string_view name) const
{
    const auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::uint64_t> TArguments::whole(std::string_view name, std::uint64_t low,
                                               std::uint64_t high) const
{
    const auto given = text(name);
    if (!given)
        return std::nullopt;
    std::uint64_t value = 0;
    const char* end = given->data() + given->size();
    const auto [stop, failure] = std::from_chars(given->data(), end, value);
    // Parsing must reach the end, so "12x" is refused, as are a minus sign and a number too big
    // for 64 bits. Both bounds are allowed values.
    if (failure != std::errc{} || stop != end || given->empty() || value < low || value > high)
        throw TUsageError(std::string("--") + std::string(name) + " must be a whole number from " +
                          std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
                          *given + "\"");
    return value;
}

std::uint64_t TArguments::whole(std::string_view name, std::uint64_t low, std::uint64_t high,
                                std::uint64_t fallback) const
{
    // The fallback isn't held to the range.
    return whole(name, low, high).value_or(fallback);
}

std::optional<double> TArguments::real(std::string_view name, double low) const
{
    const auto given = text(name);
    if (!given)
        return std::nullopt;
    double value = 0;
    const char* end = given->data() + given->size();
    const auto [stop, failure] = std::from_chars(given->data(), end, value);
    // from_chars reads "inf" and "nan" as numbers, and a NaN would pass the comparison with low,
    // hence the finite check.
    if (failure != std::errc{} || stop != end || given->empty() || !std::isfinite(value) ||
        value < low)
        throw TUsageError(std::string("--") + std::string(name) + " must be a number of at least " +
                          std::to_string(static_cast<long long>(low)) + ", not \"" + *given + "\"");
    return value;
}

} // namespace korvex::cli
