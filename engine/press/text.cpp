#include "engine/press/text.h"

#include <array>

namespace korvex {

void append_decimal(std::u16string& out, std::uint64_t value)
{
    std::array<char16_t, 20> digits{};
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out.push_back(digits[--n]);
}

std::u16string decimal(std::uint64_t value)
{
    std::u16string out;
    append_decimal(out, value);
    return out;
}

std::optional<std::int32_t> read_decimal(std::u16string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace korvex
