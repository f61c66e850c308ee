#pragma once
// A place in the main log's text: a line and a UTF-16 offset within it. Both
// are 64-bit, as a history holds as many lines as memory allows.

#include <compare>
#include <cstdint>

namespace korvex::ui {

struct LogPosition {
    std::int64_t line = 0;
    std::int64_t column = 0;

    friend auto operator<=>(const LogPosition&, const LogPosition&) = default;
};

} // namespace korvex::ui
