#include "engine/odds/odds_text.h"

#include "engine/press/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>

namespace korvex {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

std::u16string ascii(const char* text)
{
    std::u16string out;
    for (const char* c = text; *c; ++c)
        out.push_back(static_cast<char16_t>(*c));
    return out;
}

} // namespace

std::u16string format_presses_log10(double value_log10)
{
    if (value_log10 == inf)
        return u"never";
    if (std::isnan(value_log10))
        return u"\u2013";
    if (value_log10 < 7)
        return format_presses(std::pow(10.0, value_log10));
    // Past this a double keeps too few digits of the fraction for the
    // mantissa: only the exponent is known, and it is written the same way.
    if (value_log10 >= 1e12)
        return u"\u2248 10^(" + format_presses_log10(std::log10(value_log10)).substr(2) + u")";
    double exponent = std::floor(value_log10);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", std::pow(10.0, value_log10 - exponent));
    if (buffer[0] == '1' && buffer[1] == '0') { // 9.96 reads 10.0: carry
        exponent += 1;
        std::snprintf(buffer, sizeof buffer, "1.0");
    }
    std::u16string out = u"\u2248 ";
    out += ascii(buffer);
    out += u" \u00d7 10^";
    append_decimal(out, static_cast<std::uint64_t>(exponent));
    return out;
}

std::u16string format_presses(double value)
{
    if (value == inf)
        return u"never";
    if (std::isnan(value) || value < 0)
        return u"\u2013";
    value += 0.0; // -0 reads 0
    // Rounded to one decimal first, then judged: 41.96 is "42", and
    // 9,999,999.96 is ten million, so it takes the other form.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    const std::string_view text(buffer);
    if (value >= 1e7 || text.size() > 9)
        return format_presses_log10(std::log10(std::max(value, 1e7)));
    return ascii(text.ends_with(".0") ? std::string(text.substr(0, text.size() - 2)).c_str()
                                      : buffer);
}

std::u16string format_percent(double chance)
{
    if (std::isnan(chance))
        return u"\u2013";
    if (chance <= 0)
        return u"0 %";
    if (chance >= 1)
        return u"100 %";
    if (chance < 0.0001)
        return u"< 0.01 %";
    if (chance > 0.9999)
        return u"> 99.99 %";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f %%", chance * 100);
    return ascii(buffer);
}

std::vector<std::u16string> format_shares(std::span<const double> shares)
{
    const std::size_t n = shares.size();
    if (std::any_of(shares.begin(), shares.end(), [](double share) { return std::isnan(share); }))
        return std::vector<std::u16string>(n, u"\u2013");
    // In hundredths of a percent: each share's whole ones, and what
    // rounding down cut off. (A share a rounding error below a whole one,
    // 0.29 * 10^4 = 2899.9999999999995, counts as that whole one.)
    constexpr double whole = 10'000;
    std::vector<double> units(n), cut(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double scaled = std::clamp(shares[i], 0.0, 1.0) * whole;
        units[i] = std::floor(scaled + 1e-9 * whole);
        cut[i] = scaled - units[i];
    }
    // Shares ranked by what was cut, the most first (the earliest of equals
    // first): the hundredths missing from the whole go to the first, those
    // too many come off the last. An exact 0 never gains one, an exact 1
    // never loses one.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cut[a] > cut[b]; });
    double missing = whole - std::accumulate(units.begin(), units.end(), 0.0);
    for (std::size_t k = 0; missing > 0 && k < n; ++k)
        if (shares[order[k]] > 0)
            units[order[k]] += 1, missing -= 1;
    for (std::size_t k = n; missing < 0 && k-- > 0;)
        if (units[order[k]] > 0 && shares[order[k]] < 1)
            units[order[k]] -= 1, missing += 1;

    std::vector<std::u16string> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double share = shares[i];
        if (share <= 0)
            out.push_back(u"0 %");
        else if (share >= 1)
            out.push_back(u"100 %");
        else if (units[i] <= 0)
            out.push_back(u"< 0.01 %");
        else if (units[i] >= whole)
            out.push_back(u"> 99.99 %");
        else {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.2f %%", units[i] / 100);
            out.push_back(ascii(buffer));
        }
    }
    return out;
}

} // namespace korvex
