#pragma once
// Between the main log's top line, 64-bit, and a scroll bar's value, which
// Qt keeps in an int. While the lines fit, the value is the top line itself;
// past that, each step of the bar stands for a power of two of lines, so the
// two ends map exactly and a value maps to a line and back unchanged.

#include <cstdint>
#include <limits>

namespace korvex::ui {

class ScrollBarMap {
public:
    // `last_top`: the top line with the view scrolled to the end.
    explicit constexpr ScrollBarMap(std::int64_t last_top = 0)
        : last_top_(last_top < 0 ? 0 : last_top)
    {
        while (ceil_shift(last_top_) > limit)
            ++shift_;
    }

    constexpr int maximum() const { return static_cast<int>(ceil_shift(last_top_)); }
    constexpr int value_of(std::int64_t top) const
    {
        top = top < 0 ? 0 : top > last_top_ ? last_top_ : top;
        return static_cast<int>(ceil_shift(top));
    }
    constexpr std::int64_t top_of(int value) const
    {
        if (value <= 0)
            return 0;
        if (value >= maximum())
            return last_top_;
        return std::int64_t{value} << shift_;
    }
    // How many steps of the bar `lines` lines take, at least one: a page.
    constexpr int steps_for(std::int64_t lines) const
    {
        const std::int64_t steps = ceil_shift(lines < 1 ? 1 : lines);
        return static_cast<int>(steps > limit ? limit : steps);
    }
    // Whether a step of the bar is one line.
    constexpr bool exact() const { return shift_ == 0; }

private:
    static constexpr std::int64_t limit = std::numeric_limits<int>::max();

    constexpr std::int64_t ceil_shift(std::int64_t lines) const
    {
        return (lines >> shift_) + ((lines & ((std::int64_t{1} << shift_) - 1)) != 0 ? 1 : 0);
    }

    std::int64_t last_top_;
    int shift_ = 0;
};

} // namespace korvex::ui
