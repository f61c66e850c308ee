// The odds in the window's words: presses, chances, and the race's shares,
// whose shown figures add to exactly 100 %.

#include "engine/odds/odds_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace korvex {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(OddsText, Presses)
{
    struct Row {
        double value;
        const char16_t* text;
    };
    // The value is rounded before the form is chosen: 9'999'999.94 stays plain, while 9'999'999.96
    // would round to 10000000.0 and so turns into a power of ten. The mantissa's rounding carries
    // too: 9.96 becomes 10.0, shown as 1.0 with the exponent raised from 9 to 10.
    for (const Row& row :
         {Row{41.634, u"41.6"}, Row{30, u"30"}, Row{0, u"0"}, Row{9'999'999, u"9999999"},
          Row{1e7, u"\u2248 1.0 \u00d7 10^7"}, Row{3.2e45, u"\u2248 3.2 \u00d7 10^45"},
          Row{9.96e9, u"\u2248 1.0 \u00d7 10^10"}, Row{inf, u"never"},
          // Rounded to one decimal, then judged whole or not, small or large.
          Row{41.96, u"42"}, Row{41.94, u"41.9"}, Row{0.04, u"0"}, Row{9'999'999.94, u"9999999.9"},
          Row{9'999'999.96, u"\u2248 1.0 \u00d7 10^7"},
          Row{std::numeric_limits<double>::quiet_NaN(), u"\u2013"}, Row{-3, u"\u2013"}})
        EXPECT_EQ(format_presses(row.value), row.text) << row.value;
    struct LogRow {
        double value_log10;
        const char16_t* text;
    };
    // The argument is a base-10 logarithm, so counts too large for a double still have a text:
    // 2996.3 splits into the exponent 2996 and 10^0.3, about 2.0. An exponent as long as 1e30 is
    // itself put in scientific form.
    for (const LogRow& row :
         {LogRow{2996.3, u"\u2248 2.0 \u00d7 10^2996"}, LogRow{inf, u"never"}, LogRow{1.5, u"31.6"},
          LogRow{-inf, u"0"}, LogRow{999'999'999'999.0, u"\u2248 1.0 \u00d7 10^999999999999"},
          LogRow{1e30, u"\u2248 10^(1.0 \u00d7 10^30)"},
          LogRow{std::numeric_limits<double>::max(), u"\u2248 10^(1.8 \u00d7 10^308)"}})
        EXPECT_EQ(format_presses_log10(row.value_log10), row.text) << row.value_log10;
}

TEST(OddsText, Percent)
{
    struct Row {
        double chance;
        const char16_t* text;
    };
    // An exact 0 or 1 gets the bare figure; 1e-7 and 0.99999 become bounds, so a rare outcome does
    // not read as impossible, nor a likely one as sure.
    for (const Row& row :
         {Row{0.3434, u"34.34 %"}, Row{0, u"0 %"}, Row{1, u"100 %"}, Row{1e-7, u"< 0.01 %"},
          Row{0.99999, u"> 99.99 %"}, Row{0.5, u"50.00 %"}})
        EXPECT_EQ(format_percent(row.chance), row.text) << row.chance;
}

TEST(OddsText, SharesAddToAWhole)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        std::array<double, 3> shares;
        std::array<const char16_t*, 3> texts;
    };
    // In hundredths of a percent the first row is 4997.6, 4997.6 and 4.8, which round to 4998,
    // 4998 and 5, one too many; the second share gives it up. Three thirds round to 3333 each, one
    // short, and the first gains it.
    for (const auto& [shares, texts] : {
             // Each rounded alone, these read 49.98 %, 49.98 % and 0.05 %.
             Row{{0.49976, 0.49976, 0.00048}, {u"49.98 %", u"49.97 %", u"0.05 %"}},
             Row{{1.0 / 3, 1.0 / 3, 1.0 / 3}, {u"33.34 %", u"33.33 %", u"33.33 %"}},
             Row{{0.6, 0.39997, 0.00003}, {u"60.00 %", u"40.00 %", u"< 0.01 %"}},
             // A small share rounds to the nearest hundredth like any other.
             Row{{0.00008, 0.6, 0.39992}, {u"0.01 %", u"60.00 %", u"39.99 %"}},
             Row{{0.99999, 0.00001, 0}, {u"> 99.99 %", u"< 0.01 %", u"0 %"}},
             Row{{1, 0, 0}, {u"100 %", u"0 %", u"0 %"}},
             Row{{0, 0, 1}, {u"0 %", u"0 %", u"100 %"}},
             Row{{0.25, 0.75, 0}, {u"25.00 %", u"75.00 %", u"0 %"}},
             Row{{0.29, 0.71, 0}, {u"29.00 %", u"71.00 %", u"0 %"}},
             Row{{nan, 0.5, 0.5}, {u"\u2013", u"\u2013", u"\u2013"}},
         }) {
        const std::vector<std::u16string> got = format_shares(shares);
        ASSERT_EQ(got.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(got[i], texts[i]) << shares[0] << " " << shares[1] << " " << shares[2];
    }
}

// Whatever the shares of one whole, the figures shown add to 100.00, "<
// 0.01 %" read as 0 and "> 99.99 %" as 100.
TEST(OddsText, SharesShownAlwaysAddTo100)
{
    std::uint64_t seed = 12345;
    // The generator relies on unsigned arithmetic wrapping at 2^64. The top 53 bits, scaled by
    // 2^-53, give a double in [0, 1).
    auto uniform = [&seed] {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(seed >> 11) * 0x1p-53;
    };
    for (int i = 0; i < 2000; ++i) {
        // Some shares tiny, as the same press mostly is.
        const double a = uniform(), same = i % 3 == 0 ? uniform() * 1e-3 : uniform() * (1 - a);
        // The three add to 1 up to rounding: a and 1 - a split what same leaves over.
        const std::array<double, 3> shares{a * (1 - same), (1 - a) * (1 - same), same};
        long hundredths = 0;
        for (const std::u16string& text : format_shares(shares)) {
            const std::string ascii(text.begin(), text.end());
            // The bounds are matched first because std::stod throws on a leading < or >. A plain
            // figure parses up to the space, and std::lround makes it an exact integer.
            if (ascii == "> 99.99 %" || ascii == "100 %")
                hundredths += 10000;
            else if (ascii != "< 0.01 %" && ascii != "0 %")
                hundredths += std::lround(std::stod(ascii) * 100);
        }
        EXPECT_EQ(hundredths, 10000) << shares[0] << " " << shares[1] << " " << shares[2];
    }
}

} // namespace
} // namespace korvex
