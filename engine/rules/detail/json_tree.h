#pragma once
// A small JSON reader for the rulebook file: a tree whose every value knows
// the line it starts on, so a fault in a field can be named by its line.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex::detail {

struct TJsonMember;

struct TJsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    std::size_t line = 1;
    bool boolean = false;
    double number = 0;
    bool number_in_range = true; // false when the digits overflow a double
    std::string text;            // a string's value, UTF-8
    std::vector<TJsonValue> items;
    // A struct of its own rather than a pair: a pair of a type not yet
    // complete is refused by clang with libstdc++.
    std::vector<TJsonMember> members; // in the file's order
};

struct TJsonMember {
    std::string key;
    TJsonValue value;
};

struct TJsonParse {
    TJsonValue root;
    std::string error; // "line 3: ..." when the text is no JSON; empty otherwise
};

TJsonParse parse_json(std::string_view text);

} // namespace korvex::detail
