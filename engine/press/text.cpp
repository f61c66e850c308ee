/*
 * Turns numbers into UTF-16 decimals and back, and UTF-8 into UTF-16. Reading takes the whole text
 * or nothing, while the UTF-8 conversion carries on past bad bytes and marks them.
 */
#include "engine/press/text.h"

#include <array>

namespace korvex {

void append_decimal(std::u16string& out, std::uint64_t value)
{
    // The largest 64-bit value has 20 digits, so the buffer cannot overrun.
    std::array<char16_t, 20> digits{};
    std::size_t n = 0;
    // Digits come out last first, 205 as 5, 0, 2, and are then copied backwards. Testing after the
    // step lets 0 still write one digit.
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
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // Leading zeros pass: "007" reads as 7.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::u16string utf16_of_utf8(std::string_view utf8)
{
    constexpr char32_t replacement = 0xFFFD;
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Counts the bytes that should follow the lead; -1 marks a byte that cannot start a
        // character.
        const int extra = lead >= 0xF0 && lead < 0xF8   ? 3
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xC2 && lead < 0xE0 ? 1
                          : lead < 0x80                 ? 0
                                                        : -1;
        char32_t c = replacement;
        // A failed sequence uses up only its lead byte, and the next one is read afresh: C3 41
        // gives U+FFFD, then "A".
        std::size_t used = 1;
        if (extra == 0) {
            c = lead;
        } else if (extra > 0 && i + static_cast<std::size_t>(extra) < utf8.size()) {
            char32_t value = lead & (0x3Fu >> extra);
            bool ok = true;
            for (int k = 1; k <= extra; ++k) {
                const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
                ok = ok && (next & 0xC0) == 0x80;
                value = value << 6 | (next & 0x3Fu);
            }
            // Overlong forms, surrogates and values past Unicode are malformed.
            constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
            if (ok && value >= least[extra] && value <= 0x10FFFF &&
                (value < 0xD800 || value > 0xDFFF)) {
                c = value;
                used = static_cast<std::size_t>(extra) + 1;
            }
        }
        i += used;
        // Past 16 bits a character takes a surrogate pair: U+1F600 leaves 0xF600, split into D83D
        // and DE00.
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

} // namespace korvex
